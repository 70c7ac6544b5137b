// Reaching cloud devices: NAT type, DDNS, NAT information, connections, live IDs, pull streams and keep-alive.

#include <cstring>
#include <map>
#include <string>

#include "base/bp_log.h"
#include "platform/cloud/client.h"

using namespace ns_OstrelDEV;

namespace {

const CCirraField gastNatFields[] = {
    CIRRA_TEXT(tagCIRRALoginNatInfo, szDevUserName, "devUserName"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szDevName, "name"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szDevModel, "model"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szNatIP, "natIp"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwHttpPort, "httpPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwHttpsPort, "httpsPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwSdkPort, "sdkPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwRtspPort, "rtspPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwOnvifPort, "onvifPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwRtmpPort, "rtmpPort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwLivePort, "livePort"),
    CIRRA_INT(tagCIRRALoginNatInfo, dwNatType, "natType"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szLoginUserName, "loginUser"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szAccessKey, "accessKey"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szDevSerialNum, "serial"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szEncryptKey, "encryptKey"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szCloudTime, "cloudTime"),
    CIRRA_TEXT(tagCIRRALoginNatInfo, szEncryptType, "encryptType"),
};

const CCirraField gastNetWorkFields[] = {
    CIRRA_TEXT(tagCIRRADeviceNetWork, szIPAddr, "ip"),
    CIRRA_TEXT(tagCIRRADeviceNetWork, szCloudSvrIP, "cloudIp"),
    CIRRA_INT(tagCIRRADeviceNetWork, dwNetWorkMode, "mode"),
    CIRRA_INT(tagCIRRADeviceNetWork, dwDevPort, "port"),
    CIRRA_INT(tagCIRRADeviceNetWork, dwRtspPort, "rtspPort"),
};

const CCirraField gastDistributeFields[] = {
    CIRRA_INT(tagCIRRADistributeInfo, dwState, "state"),
    CIRRA_INT(tagCIRRADistributeInfo, dwMaxStreams, "maxStreams"),
    CIRRA_INT(tagCIRRADistributeInfo, dwCurStreams, "curStreams"),
    CIRRA_TEXT(tagCIRRADistributeInfo, szServer, "server"),
};

/** Reads the whole reply into a zeroed copy and hands it out only when everything fits. */
template <typename Record, std::size_t N>
int readReply(const CCirraReply& reply, CCirraFields<N> fields, Record* pstOut)
{
    Record record;
    std::memset(&record, 0, sizeof record);
    if (const int iCode = cirraRead(reply.pRoot.get(), &record, fields))
        return cirraFail(iCode);
    *pstOut = record;
    return 1;
}

/** Copies the reply's text member into the caller's buffer of iSize bytes. */
int readText(const CCirraReply& reply, const char* pszKey, char* pszOut, int32_t iSize)
{
    const cJSON* pItem = reply.item(pszKey);
    if (!cJSON_IsString(pItem))
        return cirraFail(CIRRA_ERR_REPLY);
    if (const int iCode = cirraCopyText(pItem->valuestring, pszOut, static_cast<std::size_t>(iSize)))
        return cirraFail(iCode);
    return 1;
}

int readNumber(const CCirraReply& reply, const char* pszKey, int32_t* pdwOut)
{
    const cJSON* pItem = reply.item(pszKey);
    if (!cJSON_IsNumber(pItem))
        return cirraFail(CIRRA_ERR_REPLY);
    *pdwOut = pItem->valueint;
    return 1;
}

} // namespace

int CIRRA_GetNATType(const char* pszSrvUrl, int32_t* pdwNatType)
{
    std::string strSrvUrl;
    if (!cirraServerUrl(pszSrvUrl, strSrvUrl) || !pdwNatType)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (const int iCode = cirraPost(strSrvUrl, nullptr, "nat/type", nullptr, reply))
        return cirraFail(iCode);
    return readNumber(reply, "natType", pdwNatType);
}

int CIRRA_GetDDNSInfo(const char* pszSrvUrl, const char* pszDevName, const char* pszPassword, char* pszAddr,
                      int32_t iAddrSize, uint16_t* pusPort)
{
    std::string strSrvUrl;
    if (!cirraServerUrl(pszSrvUrl, strSrvUrl) || !pszDevName || !pszPassword || !pszAddr || iAddrSize < 1 || !pusPort)
        return cirraFail(CIRRA_ERR_PARAM);
    // The DDNS address names its own path; the request goes to it as it stands.
    const std::size_t uPath = strSrvUrl.find('/', strSrvUrl.find("://") + 3);
    const std::string strBase = uPath == std::string::npos ? strSrvUrl : strSrvUrl.substr(0, uPath);
    const std::string strPath = uPath == std::string::npos ? std::string("/") : strSrvUrl.substr(uPath);
    int iCode = 0;
    cJSON* pBody = cirraBody({{"name", pszDevName}, {"password", pszPassword}}, iCode);
    if (!pBody)
        return cirraFail(iCode);
    CCirraReply reply;
    if ((iCode = cirraPost(strBase, nullptr, strPath.c_str(), pBody, reply)))
        return cirraFail(iCode);
    int32_t dwPort = 0;
    const cJSON* pAddr = reply.item("ip");
    if (!readNumber(reply, "port", &dwPort))
        return 0;
    if (!cJSON_IsString(pAddr) || !*pAddr->valuestring || dwPort < 1 || dwPort > 65535)
        return cirraFail(CIRRA_ERR_DDNS);
    if ((iCode = cirraCopyText(pAddr->valuestring, pszAddr, static_cast<std::size_t>(iAddrSize))))
        return cirraFail(iCode);
    *pusPort = static_cast<uint16_t>(dwPort);
    return 1;
}

int CIRRA_GetDeviceNatInfo(void* pAccount, const char* pszDevUserName, tagCIRRALoginNatInfo* pstNatInfo)
{
    if (!pstNatInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "device/nat", {{"devUserName", pszDevUserName}}, &reply))
        return 0;
    return readReply(reply, gastNatFields, pstNatInfo);
}

void* CIRRA_Connect(void* pAccount, const char* pszDevUserName, int32_t dwMode, const tagCIRRALoginNatInfo* pstNatInfo,
                    tagCIRRADeviceNetWork* pstNetWork)
{
    (void)pstNatInfo; // the service keeps what it needs of the device; nothing of the record travels
    if (!pstNetWork || dwMode < 1 || dwMode > 5)
        return cirraFailHandle(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "device/connect",
                   {{"devUserName", pszDevUserName}, {"mode", dwMode}, {"payload", cirraPayLoad()}}, &reply))
        return nullptr;
    const cJSON* pID = reply.item("connection");
    if (!cJSON_IsString(pID) || !*pID->valuestring)
        return cirraFailHandle(CIRRA_ERR_REPLY);
    tagCIRRADeviceNetWork netWork;
    if (!readReply(reply, gastNetWorkFields, &netWork))
        return nullptr;
    void* pConnection = cirraAddConnection(pAccount, pID->valuestring);
    if (!pConnection)
        return nullptr; // the account logged out meanwhile; its connections ended with it
    *pstNetWork = netWork;
    TLOG(4, "Cloud connect, device user name : %s, mode : %d, address : %s, port : %d", pszDevUserName, dwMode,
         netWork.szIPAddr, netWork.dwDevPort);
    return pConnection;
}

int CIRRA_Disconnect(void* pConnection)
{
    std::uintptr_t uAccount = 0;
    std::string strConnectionID;
    if (!cirraTakeConnection(pConnection, uAccount, strConnectionID))
        return cirraFail(CIRRA_ERR_HANDLE);
    std::string strSrvUrl;
    std::string strToken;
    if (!cirraAccountSession(uAccount, strSrvUrl, strToken))
        return 1;
    int iCode = 0;
    cJSON* pBody = cirraBody({{"connection", strConnectionID.c_str()}}, iCode);
    CCirraReply reply;
    if (!pBody || (iCode = cirraPost(strSrvUrl, strToken.c_str(), "device/disconnect", pBody, reply)))
        return cirraFail(iCode); // the handle is closed all the same
    return 1;
}

int CIRRA_GetLiveID(void* pAccount, int32_t dwChannel, int32_t dwStreamType, int32_t dwConnMode, int32_t dwStreamMode,
                    const char* pszDevUserName, char* pszLiveID, int32_t iLiveIDSize, int32_t* pdwLiveType)
{
    if (!pszLiveID || iLiveIDSize < 1 || !pdwLiveType)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "live/id",
                   {{"devUserName", pszDevUserName},
                    {"channel", dwChannel},
                    {"stream", dwStreamType},
                    {"connMode", dwConnMode},
                    {"streamMode", dwStreamMode},
                    {"liveType", *pdwLiveType}},
                   &reply))
        return 0;
    int32_t dwLiveType = *pdwLiveType;
    const cJSON* pType = reply.item("liveType");
    if (pType && !readNumber(reply, "liveType", &dwLiveType))
        return 0;
    if (!readText(reply, "liveId", pszLiveID, iLiveIDSize))
        return 0;
    *pdwLiveType = dwLiveType;
    return 1;
}

int CIRRA_GetDistributeInfo(void* pAccount, const char* pszDevUserName, tagCIRRADistributeInfo* pstInfo)
{
    if (!pstInfo)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "live/distribute", {{"devUserName", pszDevUserName}}, &reply))
        return 0;
    return readReply(reply, gastDistributeFields, pstInfo);
}

int CIRRA_StartPullStream(void* pAccount, const char* pszLiveID, const char* pszClientID, char* pszRequestID,
                          int32_t iRequestIDSize)
{
    if (!pszRequestID || iRequestIDSize < 1)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "pull/start", {{"liveId", pszLiveID}, {"client", pszClientID}}, &reply))
        return 0;
    return readText(reply, "requestId", pszRequestID, iRequestIDSize);
}

int CIRRA_StopPullStream(void* pAccount, const char* pszLiveID, const char* pszRequestID)
{
    return cirraCall(pAccount, "pull/stop", {{"liveId", pszLiveID}, {"requestId", pszRequestID}});
}

int CIRRA_GetRtmpUrl(void* pAccount, const char* pszLiveID, int32_t dwUrlType, char* pszUrl, int32_t iUrlSize)
{
    if (!pszUrl || iUrlSize < 1)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "live/rtmp", {{"liveId", pszLiveID}, {"type", dwUrlType}}, &reply))
        return 0;
    return readText(reply, "url", pszUrl, iUrlSize);
}

int CIRRA_GetPushStreamStatus(void* pAccount, const char* pszLiveID, int32_t* pdwStatus)
{
    if (!pdwStatus)
        return cirraFail(CIRRA_ERR_PARAM);
    CCirraReply reply;
    if (!cirraCall(pAccount, "live/status", {{"liveId", pszLiveID}}, &reply))
        return 0;
    return readNumber(reply, "status", pdwStatus);
}

int CIRRA_AddKeepAlivePullStreamParam(void* pAccount, const char* pszRequestID, const char* pszLiveID)
{
    if (!pszRequestID || !*pszRequestID || !pszLiveID)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraEditPullStreams(pAccount, [&](std::map<std::string, std::string>& streams) {
        streams[pszRequestID] = pszLiveID;
        return 0;
    });
}

int CIRRA_DeleteKeepAlivePullStreamParam(void* pAccount, const char* pszRequestID)
{
    if (!pszRequestID)
        return cirraFail(CIRRA_ERR_PARAM);
    return cirraEditPullStreams(pAccount, [&](std::map<std::string, std::string>& streams) {
        return streams.erase(pszRequestID) ? 0 : static_cast<int>(CIRRA_ERR_NOT_FOUND);
    });
}

int CIRRA_CleanKeepAlivePullStreamParam(void* pAccount)
{
    return cirraEditPullStreams(pAccount, [](std::map<std::string, std::string>& streams) {
        streams.clear();
        return 0;
    });
}

int CIRRA_KeepAlivePullStream(void* pAccount, const char* pszClientID, int32_t* pdwInterval)
{
    if (!pszClientID || !pdwInterval)
        return cirraFail(CIRRA_ERR_PARAM);
    std::map<std::string, std::string> mapStreams;
    if (!cirraPullStreams(pAccount, mapStreams))
        return 0;
    CJsonPtr pBody(cJSON_CreateObject());
    cJSON* pStreams = pBody ? cJSON_AddArrayToObject(pBody.get(), "streams") : nullptr;
    if (!pStreams || !cJSON_AddStringToObject(pBody.get(), "client", pszClientID))
        return cirraFail(CIRRA_ERR_MEMORY);
    for (const auto& stream : mapStreams) {
        int iCode = 0;
        cJSON* pItem = cirraBody({{"requestId", stream.first.c_str()}, {"liveId", stream.second.c_str()}}, iCode);
        if (!pItem || !cJSON_AddItemToArray(pStreams, pItem)) {
            cJSON_Delete(pItem);
            return cirraFail(CIRRA_ERR_MEMORY);
        }
    }
    CCirraReply reply;
    if (const int iCode = cirraAccountPost(pAccount, "pull/keepalive", pBody.release(), reply))
        return cirraFail(iCode);
    int32_t dwInterval = 0;
    if (!readNumber(reply, "interval", &dwInterval))
        return 0;
    if (dwInterval < 1)
        return cirraFail(CIRRA_ERR_REPLY);
    *pdwInterval = dwInterval;
    return 1;
}
