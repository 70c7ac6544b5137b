#include "session/find_index.h"

#include "base/handle.h"

using ns_OstrelDEV::CVavUzeice;
using ns_OstrelDEV::FindTake;

void* CFindIndex::add(CVavUzeice& device, CBaseQuery* pList)
{
    void* pvHandle = ns_OstrelDEV::issueHandle();
    JWriteAutoLock guard(m_oLock);
    // Made first, so that a full index leaves the device's map untouched.
    auto& owner = m_mapOwner[pvHandle];
    if (!device.addFindList(pvHandle, pList)) {
        m_mapOwner.erase(pvHandle);
        return nullptr;
    }
    owner = &device;
    return pvHandle;
}

bool CFindIndex::use(const void* pvHandle, const std::function<void(CBaseQuery&)>& fnUse)
{
    // Read side: lists of different devices are used at once; the device's own lock orders the users of one list.
    JReadAutoLock guard(m_oLock);
    const auto found = m_mapOwner.find(pvHandle);
    return found != m_mapOwner.end() && found->second->useFindList(pvHandle, fnUse);
}

FindTake CFindIndex::take(const void* pvHandle, const std::function<bool(const CBaseQuery&)>& fnOfKind,
                          CBaseQuery*& pList)
{
    JWriteAutoLock guard(m_oLock);
    const auto found = m_mapOwner.find(pvHandle);
    if (found == m_mapOwner.end())
        return FindTake::Absent;
    const FindTake result = found->second->takeFindList(pvHandle, fnOfKind, pList);
    if (result == FindTake::Taken)
        m_mapOwner.erase(found);
    return result;
}

std::map<const void*, CBaseQuery*> CFindIndex::drop(CVavUzeice& device) noexcept
{
    JWriteAutoLock guard(m_oLock);
    std::map<const void*, CBaseQuery*> lists = device.closeFindLists();
    for (const auto& entry : lists)
        m_mapOwner.erase(entry.first);
    return lists;
}
