#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

bool CVavUzeice::addFindList(const void* pvHandle, CBaseQuery* pList)
{
    JWriteAutoLock guard(m_oFindListLock);
    if (m_bFindListsClosed)
        return false;
    m_mapFindList[pvHandle] = pList;
    return true;
}

bool CVavUzeice::useFindList(const void* pvHandle, const std::function<void(CBaseQuery&)>& fnUse)
{
    JWriteAutoLock guard(m_oFindListLock);
    const auto found = m_mapFindList.find(pvHandle);
    if (found == m_mapFindList.end())
        return false;
    fnUse(*found->second);
    return true;
}

FindTake CVavUzeice::takeFindList(const void* pvHandle, const std::function<bool(const CBaseQuery&)>& fnOfKind,
                                  CBaseQuery*& pList)
{
    JWriteAutoLock guard(m_oFindListLock);
    const auto found = m_mapFindList.find(pvHandle);
    if (found == m_mapFindList.end())
        return FindTake::Absent;
    if (!fnOfKind(*found->second))
        return FindTake::Foreign;
    pList = found->second;
    m_mapFindList.erase(found);
    return FindTake::Taken;
}

std::map<const void*, CBaseQuery*> CVavUzeice::closeFindLists() noexcept
{
    std::map<const void*, CBaseQuery*> lists;
    JWriteAutoLock guard(m_oFindListLock);
    m_bFindListsClosed = true;
    lists.swap(m_mapFindList);
    return lists;
}

} // namespace ns_OstrelDEV
