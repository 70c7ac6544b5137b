#include "base/ref_object.h"

void CRefObject::AddRef()
{
    JWriteAutoLock guard(m_oRefLock);
    ++m_iRefCount;
}

void CRefObject::ReleaseRef()
{
    bool bLast = false;
    {
        JWriteAutoLock guard(m_oRefLock);
        bLast = --m_iRefCount == 0;
    }
    // Outside the lock, which goes with the object.
    if (bLast)
        delete this;
}
