#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

CVavUzeice::~CVavUzeice()
{
    // Its pushes read this object: the connection's reader ends before anything else goes.
    m_oWanAlarm.close();
    for (const auto& entry : closeFindLists())
        delete entry.second;
}

std::string CVavUzeice::getPasswd() const
{
    JReadAutoLock guard(m_oPasswdLock);
    return m_strPasswd;
}

void CVavUzeice::setPasswd(const std::string& strPasswd)
{
    // Under the one lock, so that no reader sees the session and its adapters disagree.
    JWriteAutoLock guard(m_oPasswdLock);
    m_strPasswd = strPasswd;
    m_oOnvif.setLoginInfo(m_strUsername, strPasswd);
    const CLoginInfoHYLAEx stHyla = m_oHylaPlus.loginInfo();
    m_oHylaPlus.setlogininfo(stHyla.m_strDeviceIP, stHyla.m_usPort, stHyla.m_strUserName, strPasswd,
                             stHyla.m_eDeviceType);
    std::string strIP;
    std::uint16_t usPort = 0;
    std::string strUserName;
    std::string strOld;
    m_oWanAlarm.getLoginInfo(nullptr, strIP, usPort, strUserName, strOld);
    m_oWanAlarm.setLoginInfo(this, strIP, usPort, strUserName, strPasswd);
}

} // namespace ns_OstrelDEV
