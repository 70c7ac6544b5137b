// A recorder's storage.

#include "base/bp_log.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::SetFullStrategy(std::uint32_t udwStrategy)
{
    const int iRet = m_oHylaPlus.setFullStrategy(udwStrategy);
    if (iRet != 0)
        TLOG(4, "Set Full Strategy fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::GetFullStrategy(std::uint32_t& udwStrategy)
{
    const int iRet = m_oHylaPlus.getFullStrategy(udwStrategy);
    if (iRet != 0)
        TLOG(4, "Get Full Strategy fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::GetCapacity(tagTAVRINCIGetQuotainolist& stList)
{
    const int iRet = m_oHylaPlus.getCapacity(stList);
    if (iRet != 0)
        TLOG(4, "Get Capacity fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

int CVavUzeice::SetCapacity(const tagTAVRINCISetQuotaInfo& stInfo)
{
    const int iRet = m_oHylaPlus.setCapacity(stInfo);
    if (iRet != 0)
        TLOG(4, "Set Capacity fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
    return iRet;
}

} // namespace ns_OstrelDEV
