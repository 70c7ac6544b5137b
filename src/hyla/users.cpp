// The device's user accounts. Passwords travel only encrypted with the device's RSA key, beside that key.
#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kKeyRequired = 60068; // the device wants the passwords encrypted with its current key
constexpr std::uint32_t kMaxPermissions = 512;
constexpr std::uint32_t kMaxUsers = 64;
constexpr char kUserPath[] = "/HYLA/V1.0/System/Security/User";

struct JsonDelete {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDelete>;

template <std::size_t N>
std::string textOf(const char (&szText)[N])
{
    return std::string(szText, strnlen(szText, N));
}

std::string encoded(std::string strText)
{
    CHttp::httpGetEncode(strText);
    return strText;
}

// "level", "UserName", "BasePermission", "Num" and the first permissions, in that order.
JsonPtr userObject(const tagTAVRINUserDetailInfo& stInfo)
{
    JsonPtr pRoot(cJSON_CreateObject());
    if (!pRoot || !cJSON_AddNumberToObject(pRoot.get(), "level", stInfo.udwLevel) ||
        !cJSON_AddStringToObject(pRoot.get(), "UserName", textOf(stInfo.szUserName).c_str()) ||
        !cJSON_AddNumberToObject(pRoot.get(), "BasePermission", stInfo.udwBasePermission) ||
        !cJSON_AddNumberToObject(pRoot.get(), "Num", stInfo.udwNum))
        return nullptr;
    cJSON* pList = cJSON_AddArrayToObject(pRoot.get(), "ChannelPermissionList");
    if (!pList)
        return nullptr;
    const std::uint32_t uiCount = std::min(stInfo.udwNum, kMaxPermissions);
    for (std::uint32_t i = 0; i < uiCount; ++i) {
        cJSON* pItem = cJSON_CreateObject();
        if (!pItem || !cJSON_AddItemToArray(pList, pItem) ||
            !cJSON_AddNumberToObject(pItem, "ID", stInfo.astChnPermission[i].iChannelID) ||
            !cJSON_AddNumberToObject(pItem, "Permission", stInfo.astChnPermission[i].iPermission))
            return nullptr;
    }
    return pRoot;
}

// "Num" capped at 512, then at the array's length when the reply has one; the entries that count.
void readPermissions(const cJSON* pUser, tagTAVRINUserDetailInfo& stInfo, const Reply& oReply, const char* pszNoItem)
{
    std::uint32_t uiCount = 0;
    CJsonFunc::GetUINT32(pUser, "Num", uiCount);
    stInfo.udwNum = std::min(uiCount, kMaxPermissions);
    const cJSON* pList = cJSON_GetObjectItem(pUser, "ChannelPermissionList");
    if (!pList)
        return;
    stInfo.udwNum = std::min(stInfo.udwNum, static_cast<std::uint32_t>(cJSON_GetArraySize(pList)));
    const cJSON* pItem = pList->child;
    for (std::uint32_t i = 0; i < stInfo.udwNum; ++i, pItem = pItem ? pItem->next : nullptr) {
        if (!pItem) {
            oReply.fail(0, pszNoItem);
            return;
        }
        CJsonFunc::GetINT32(pItem, "ID", stInfo.astChnPermission[i].iChannelID);
        CJsonFunc::GetINT32(pItem, "Permission", stInfo.astChnPermission[i].iPermission);
    }
}

void readUser(const cJSON* pUser, tagTAVRINUserDetailInfo& stInfo)
{
    CJsonFunc::GetUINT32(pUser, "level", stInfo.udwLevel);
    CJsonFunc::GetString(pUser, "UserName", stInfo.szUserName, sizeof stInfo.szUserName);
    CJsonFunc::GetUINT32(pUser, "BasePermission", stInfo.udwBasePermission);
}

} // namespace

/** A password item of a request body: its member name and the password it encrypts. */
struct CHYLAPlus::Secret {
    const char* pszName;
    std::string strPassword;
};

// Puts the encrypted items and the key at the end of the body, replacing earlier ones, so that a resend has the
// members of the first in the same order.
int CHYLAPlus::sendWithPasswords(HylaCall stCall, cJSON* pRoot, const Secret* pstSecrets, std::size_t uiSecrets,
                                 const char* pszResendFail)
{
    const auto encrypt = [&](const KeyState& stKey) -> int {
        for (std::size_t i = 0; i < uiSecrets; ++i) {
            std::string strPin;
            if (CCommonFuncDEV::RSAEncode(stKey.strE, stKey.strN, pstSecrets[i].strPassword, strPin) != 0) {
                TLOG(4, "Encode password. RSA encode fail, retcode : %d, password length : %zu", 17,
                     pstSecrets[i].strPassword.size());
                return 17;
            }
            cJSON_DeleteItemFromObject(pRoot, pstSecrets[i].pszName);
            if (!cJSON_AddStringToObject(pRoot, pstSecrets[i].pszName, strPin.c_str()))
                return 7;
        }
        cJSON_DeleteItemFromObject(pRoot, "RSAPublicKey");
        return putKey(pRoot, stKey);
    };
    const auto fetchKey = [&]() {
        const CLoginInfoHYLAEx stLogin = loginInfo();
        return getRSAPublicKey(stLogin.m_strDeviceIP, static_cast<std::int16_t>(stLogin.m_usPort),
                               stLogin.m_strUserName, stLogin.m_strPassword);
    };

    KeyState stKey = keyState();
    if (uiSecrets != 0 && (stKey.strE.empty() || stKey.strN.empty())) {
        const int iFetch = fetchKey();
        if (iFetch != 0) {
            TLOG(4, "Get RSA Public Key faild");
            return iFetch;
        }
        stKey = keyState();
    }
    int iRet = encrypt(stKey);
    if (iRet != 0)
        return iRet;
    stCall.pJson = pRoot;
    stCall.eBody = HylaBody::Formatted;
    const Reply oFirst = request(stCall);
    if (oFirst.code() != kKeyRequired)
        return oFirst.code();

    iRet = fetchKey();
    if (iRet != 0) {
        TLOG(4, "Get RSA Public Key faild");
        return iRet;
    }
    iRet = encrypt(keyState());
    if (iRet != 0)
        return iRet;
    stCall.pszFirstFail = pszResendFail;
    stCall.pszRepeatFail = nullptr;
    return request(stCall).code();
}

int CHYLAPlus::getUserDetailInfo(tagTAVRINUserDetailInfo& stInfo)
{
    const Reply oReply = get(std::string(kUserPath) + "?UserName=" + encoded(textOf(stInfo.szUserName)),
                             "Http getUserDetailInfo fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    readUser(oReply.data(), stInfo);
    CJsonFunc::GetString(oReply.data(), "PIN", stInfo.szPassword, sizeof stInfo.szPassword);
    readPermissions(oReply.data(), stInfo, oReply,
                    "get User Detail Info Item is null, retcode: %d, url : %s, response : %s");
    return 0;
}

int CHYLAPlus::getUserDetailList(tagTAVRINUserDetailList& stList)
{
    const Reply oReply = get(kUserPath, "Http findUserList fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    std::uint32_t uiCount = 0;
    CJsonFunc::GetUINT32(oReply.data(), "Num", uiCount);
    if (uiCount == 0)
        return oReply.fail(41, "findUserList Num is NULL, url : %s, response : %s");
    const cJSON* pUsers = cJSON_GetObjectItem(oReply.data(), "UserDetailInfoList");
    if (!pUsers)
        return oReply.fail(-1, "findUserList is NULL, url : %s, response : %s");
    stList.udwNum = std::min({uiCount, kMaxUsers, static_cast<std::uint32_t>(cJSON_GetArraySize(pUsers))});
    const cJSON* pUser = pUsers->child;
    for (std::uint32_t i = 0; i < stList.udwNum && pUser; ++i, pUser = pUser->next) {
        readUser(pUser, stList.astUserDetailInfo[i]);
        readPermissions(pUser, stList.astUserDetailInfo[i], oReply,
                        "findUserList Item is null, retcode: %d, url : %s, response : %s");
    }
    return 0;
}

int CHYLAPlus::addUser(const tagTAVRINUserDetailInfo& stInfo)
{
    const JsonPtr pRoot = userObject(stInfo);
    if (!pRoot)
        return 7;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = kUserPath;
    stCall.pszFirstFail = "HTTP addUser fail, retcode: %d, url: %s";
    const Secret astSecrets[] = {{"PIN", textOf(stInfo.szPassword)}};
    return sendWithPasswords(stCall, pRoot.get(), astSecrets, 1, "Http addUser fail,url : %s");
}

int CHYLAPlus::modifyUser(const tagTAVRINUserModifyDetailInfo& stInfo)
{
    const JsonPtr pRoot = userObject(stInfo.stUserDetailInfo);
    if (!pRoot)
        return 7;
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = std::string(kUserPath) + "?UserName=" + encoded(textOf(stInfo.stUserDetailInfo.szUserName));
    stCall.pszFirstFail = "HTTP modifyUser fail, retcode: %d, url: %s";
    Secret astSecrets[2];
    std::size_t uiSecrets = 0;
    if (stInfo.bModifyPassword != 0)
        astSecrets[uiSecrets++] = {"NewPIN", textOf(stInfo.szNewPassword)};
    if (stInfo.bOmitCurrentPassword == 0)
        astSecrets[uiSecrets++] = {"CurrentPIN", textOf(stInfo.szCurrentPassword)};
    return sendWithPasswords(stCall, pRoot.get(), astSecrets, uiSecrets, "Http modifyUser fail,url : %s");
}

int CHYLAPlus::deleteUser(const std::string& strUserName)
{
    JsonBody oBody;
    oBody.string(oBody.root(), "UserName", strUserName.c_str());
    return send(HttpRequest::Method::Delete, kUserPath, oBody, "Http deleteUser fail,url : %s", true).code();
}

} // namespace ns_OstrelDEV
