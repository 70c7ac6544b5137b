// The device's user accounts: a new password of the session's own user, given with the current one, becomes the
// session's.
#include <cstring>

#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::modifyUser(const tagTAVRINUserModifyDetailInfo& stInfo)
{
    const int iRet = m_oHylaPlus.modifyUser(stInfo);
    // Only a change that proved the current password moves the session to the new one.
    if (iRet != 0 || stInfo.bModifyPassword != 1 || stInfo.bOmitCurrentPassword != 0)
        return iRet;
    // Another user's new password leaves the session's credentials alone.
    const std::string strUser(stInfo.stUserDetailInfo.szUserName,
                              strnlen(stInfo.stUserDetailInfo.szUserName, sizeof stInfo.stUserDetailInfo.szUserName));
    if (strUser == m_oHylaPlus.loginInfo().m_strUserName)
        setPasswd(std::string(stInfo.szNewPassword, strnlen(stInfo.szNewPassword, sizeof stInfo.szNewPassword)));
    return 0;
}

} // namespace ns_OstrelDEV
