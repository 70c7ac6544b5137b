// The reference count of the objects that the application holds as handles.
#pragma once

#include <cstdint>

#include "base/handle.h"
#include "base/lock.h"

/**
 * Created with one reference, owned by whoever created it. Each holder that takes a reference with `AddRef` gives
 * it back with `ReleaseRef`; the last one deletes the object. Always create such objects with `new`.
 *
 * Each object is born with its handle, the value that the application is given for it and that the registry maps
 * back to it; no later object of the process has the same one (see issueHandle).
 */
class CRefObject {
public:
    CRefObject() = default;
    virtual ~CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;

    /** The object's handle, fixed for its life. */
    void* handle() const noexcept { return m_pvHandle; }

    void AddRef();
    /** Gives one reference back and deletes the object when it was the last; the object may be gone afterwards. */
    void ReleaseRef();

private:
    void* const m_pvHandle = ns_OstrelDEV::issueHandle();
    CRWLock m_oRefLock;
    std::int32_t m_iRefCount = 1;
};
