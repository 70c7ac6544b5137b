// The reference count of the objects that the application holds as handles.
#pragma once

#include <cstdint>

#include "base/lock.h"

/**
 * Created with one reference, owned by whoever created it. Each holder that takes a reference with `AddRef` gives
 * it back with `ReleaseRef`; the last one deletes the object. Always create such objects with `new`.
 */
class CRefObject {
public:
    CRefObject() = default;
    virtual ~CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;

    void AddRef();
    /** Gives one reference back and deletes the object when it was the last; the object may be gone afterwards. */
    void ReleaseRef();

private:
    CRWLock m_oRefLock;
    std::int32_t m_iRefCount = 1;
};
