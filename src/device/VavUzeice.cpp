#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

CVavUzeice::~CVavUzeice()
{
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
    JWriteAutoLock guard(m_oPasswdLock);
    m_strPasswd = strPasswd;
}

} // namespace ns_OstrelDEV
