// The credentials of video sources and the device's RSA key: how a user name and password travel to a device
// that logs in to another one on our behalf.
#include "base/bp_log.h"
#include "base/common_func.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kKeyRequired = 60068;        // the device wants the password encrypted with its own key
constexpr std::size_t kMaxScrambled = 192; // the longest credential that peers unscramble
// The credential modes; a mode of another value sends both texts empty.
constexpr int kRSA = 0;
constexpr int kScrambled = 1;

bool addText(cJSON* pObject, const char* pszName, const std::string& strValue)
{
    return cJSON_AddStringToObject(pObject, pszName, strValue.c_str()) != nullptr;
}

} // namespace

int CHYLAPlus::getRSAPublicKey(const std::string& strDeviceIP, std::int16_t sPort, const std::string& strUserName,
                               const std::string& strPassword)
{
    CLoginInfoHYLAEx stLogin;
    stLogin.m_strDeviceIP = strDeviceIP;
    stLogin.m_usPort = static_cast<std::uint16_t>(sPort);
    stLogin.m_strUserName = strUserName;
    stLogin.m_strPassword = strPassword;
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/System/Security/RSA";
    stCall.pszFirstFail = "Http Get RSA Public Key,url : %s";
    stCall.pszRepeatFail = "Http Get RSA Public Key, url : %s";
    const Reply oReply = request(stCall, stLogin);
    if (!oReply.ok())
        return oReply.code();

    // A key is taken whole or not at all: half a key would switch the adapter to a mode it cannot serve.
    std::string strE;
    std::string strN;
    if (CJsonFunc::GetStdString(oReply.data(), "RSAPublicKeyE", strE) != 0 ||
        CJsonFunc::GetStdString(oReply.data(), "RSAPublicKeyN", strN) != 0)
        return oReply.fail(-1, "Get RSA Public Key fail, no key in data, url : %s, response : %s");
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    m_strRSAPublicKeyE = std::move(strE);
    m_strRSAPublicKeyN = std::move(strN);
    m_bStringEncode = 0;
    return 0;
}

CHYLAPlus::KeyState CHYLAPlus::keyState() const
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    return {m_bStringEncode, m_strRSAPublicKeyE, m_strRSAPublicKeyN};
}

int CHYLAPlus::credentialMode() const
{
    return keyState().iCredentialMode;
}

void CHYLAPlus::setCredentialMode(int iCredentialMode)
{
    const std::lock_guard<std::mutex> guard(m_oStateLock);
    m_bStringEncode = iCredentialMode;
}

// "LoginName" and "PIN" by the key's mode, then "RSAPublicKey", so that PIN and key always belong together.
int CHYLAPlus::putCredentials(cJSON* pSource, const KeyState& stKey, const std::string& strUserName,
                              const std::string& strPassword) const
{
    if (const int iResult = putLogin(pSource, stKey, strUserName, strPassword))
        return iResult;
    return putKey(pSource, stKey);
}

int CHYLAPlus::putLogin(cJSON* pSource, const KeyState& stKey, const std::string& strUserName,
                        const std::string& strPassword) const
{
    std::string strLoginName;
    std::string strPin;
    if (stKey.iCredentialMode == kScrambled) {
        if (strUserName.size() > kMaxScrambled || strPassword.size() > kMaxScrambled) {
            TLOG(4, "Encode credentials. Invalid param, name length : %zu, password length : %zu", strUserName.size(),
                 strPassword.size());
            return 5;
        }
        CCommonFuncDEV::StringEncode(strUserName, strLoginName);
        CCommonFuncDEV::StringEncode(strPassword, strPin);
    } else if (stKey.iCredentialMode == kRSA) {
        strLoginName = strUserName;
        // Without a key the PIN stays empty: the device answers that with 60068 and a key fetch follows.
        if (!stKey.strE.empty() && !stKey.strN.empty()) {
            const int iResult = CCommonFuncDEV::RSAEncode(stKey.strE, stKey.strN, strPassword, strPin);
            if (iResult != 0) {
                TLOG(4, "Encode credentials. RSA encode fail, retcode : %d, password length : %zu", iResult,
                     strPassword.size());
                return 17;
            }
        }
    }
    if (!addText(pSource, "LoginName", strLoginName) || !addText(pSource, "PIN", strPin))
        return 7;
    return 0;
}

int CHYLAPlus::putKey(cJSON* pSource, const KeyState& stKey)
{
    cJSON* pKey = cJSON_AddObjectToObject(pSource, "RSAPublicKey");
    if (!pKey || !addText(pKey, "RSAPublicKeyE", stKey.strE) || !addText(pKey, "RSAPublicKeyN", stKey.strN)) {
        TLOG(5, "malloc memory failed");
        return 7;
    }
    return 0;
}

int CHYLAPlus::addCredentials(cJSON* pSource, const std::string& strUserName, const std::string& strPassword,
                              bool bWithLogin) const
{
    if (!pSource)
        return 5;
    const KeyState stKey = keyState();
    return bWithLogin ? putCredentials(pSource, stKey, strUserName, strPassword) : putKey(pSource, stKey);
}

Reply CHYLAPlus::requestWithKey(HylaCall stCall, cJSON* pRoot, cJSON* pSource, const std::string& strUserName,
                                const std::string& strPassword)
{
    stCall.pJson = pRoot;
    Reply oReply = request(stCall);
    if (oReply.code() != kKeyRequired)
        return oReply;

    const CLoginInfoHYLAEx stLogin = loginInfo();
    const int iFetch = getRSAPublicKey(stLogin.m_strDeviceIP, static_cast<std::int16_t>(stLogin.m_usPort),
                                       stLogin.m_strUserName, stLogin.m_strPassword);
    if (iFetch != 0) {
        TLOG(4, "Get RSA Public Key faild");
        return Reply(iFetch, oReply.url(), {});
    }
    // The resend always carries the credentials, encrypted with the key just fetched, at the end of the source.
    KeyState stKey = keyState();
    stKey.iCredentialMode = kRSA;
    cJSON_DeleteItemFromObject(pSource, "LoginName");
    cJSON_DeleteItemFromObject(pSource, "PIN");
    cJSON_DeleteItemFromObject(pSource, "RSAPublicKey");
    const int iPut = putCredentials(pSource, stKey, strUserName, strPassword);
    if (iPut != 0)
        return Reply(iPut, oReply.url(), {});
    return request(stCall);
}

} // namespace ns_OstrelDEV
