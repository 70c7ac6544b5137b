// Firmware upgrade: whether a newer firmware exists, the upgrade request, the image upload and the progress.
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr char kUpdateFail[] = "Http update device fail, retcode: %d, url: %s";
constexpr long kUploadTimeout = 300;

struct JsonDelete {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDelete>;

const HylaField<tagTAVRINUpgradeStatus> kStatusFields[] = {
    field<&tagTAVRINUpgradeStatus::iStatus>("Status"),
    field<&tagTAVRINUpgradeStatus::iPercent>("Percent"),
};

const HylaField<tagTAVRINUpgradeStatus> kChannelStatusFields[] = {
    field<&tagTAVRINUpgradeStatus::iChannelID>("ID"),
    field<&tagTAVRINUpgradeStatus::iStatus>("Status"),
    field<&tagTAVRINUpgradeStatus::iPercent>("Percent"),
};

HylaCall putJson(const char* pszPath, const cJSON* pBody)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = pszPath;
    stCall.eBody = HylaBody::Compact;
    stCall.pJson = pBody;
    stCall.pszFirstFail = kUpdateFail;
    return stCall;
}

} // namespace

int CHYLAPlus::getUpgradeInfo(tagTAVRINUpgradeInfo& stInfo)
{
    const Reply oReply =
        get("/HYLA/V1.0/System/UpgradeInfo", "Http get device Upgrade info fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetBool(oReply.data(), "HasNewVersion", stInfo.bHasNewVersion);
    std::string strVersion;
    CJsonFunc::GetStdString(oReply.data(), "NewFirmwareVersion", strVersion);
    // Bounded like a fixed-size copy: zero bytes after the text, the field's last byte never written.
    const std::size_t uiRoom = sizeof stInfo.szNewFirmwareVersion - 1;
    const std::size_t uiLength = std::min(strVersion.size(), uiRoom);
    std::memcpy(stInfo.szNewFirmwareVersion, strVersion.data(), uiLength);
    std::memset(stInfo.szNewFirmwareVersion + uiLength, 0, uiRoom - uiLength);
    return 0;
}

int CHYLAPlus::upgradeDevice(const tagTAVRINUpgradeDevice& stUpgrade)
{
    const JsonPtr pBody(cJSON_CreateObject());
    if (!pBody || !cJSON_AddNumberToObject(pBody.get(), "UpgradeType", stUpgrade.iUpgradeType))
        return 7;
    return request(putJson("/HYLA/V1.0/System/Upgrade", pBody.get())).code();
}

int CHYLAPlus::upgradeDevChl(const tagTAVRINUpgradeDevice& stUpgrade, std::string& strTaskID)
{
    if (stUpgrade.iChannelNum < 0 || stUpgrade.iChannelNum > 64)
        return 5;
    const JsonPtr pBody(cJSON_CreateObject());
    cJSON* pChannels = pBody ? cJSON_AddArrayToObject(pBody.get(), "Channels") : nullptr;
    if (!pChannels)
        return 7;
    for (int i = 0; i < stUpgrade.iChannelNum; ++i) {
        cJSON* pID = cJSON_CreateNumber(stUpgrade.aiChannelIDs[i]);
        if (!pID || !cJSON_AddItemToArray(pChannels, pID)) {
            cJSON_Delete(pID);
            return 7;
        }
    }
    if (!cJSON_AddNumberToObject(pBody.get(), "UpgradeType", stUpgrade.iUpgradeType))
        return 7;
    const Reply oReply = request(putJson("/HYLA/V1.0/Channels/System/Upgrade", pBody.get()));
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pTask = cJSON_GetObjectItem(oReply.data(), "UpgradeTaskID");
    if (cJSON_IsString(pTask))
        strTaskID = pTask->valuestring;
    return 0;
}

namespace {

HylaCall firmwareUpload(std::string strPath, const std::string& strFilePath)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = std::move(strPath);
    stCall.pszFormFile = strFilePath.c_str();
    stCall.bUploadResult = true;
    stCall.lConnectTimeout = 0;
    stCall.lTimeout = kUploadTimeout;
    stCall.pszFirstFail = "Http post upgrade firmware by task num fail, retcode: %d, url: %s";
    return stCall;
}

} // namespace

int CHYLAPlus::uploadFirmware(const std::string& strFilePath)
{
    return request(firmwareUpload("/HYLA/V1.0/System/UploadFirmware", strFilePath)).code();
}

int CHYLAPlus::uploadFirmwareChl(const std::string& strFilePath, const std::string& strTaskID)
{
    return request(firmwareUpload("/HYLA/V1.0/Channels/System/UploadFirmware?UpdateTaskID=" + strTaskID, strFilePath))
        .code();
}

int CHYLAPlus::uploadFirmwareChlEx(const std::string& strFilePath, const std::string& strTaskID)
{
    return request(firmwareUpload("/HYLA/V1.0/Channels/System/UploadFirmware?UpgradeTaskID=" + strTaskID, strFilePath))
        .code();
}

int CHYLAPlus::getUpgradeStatus(tagTAVRINUpgradeStatus& stStatus)
{
    const Reply oReply = get("/HYLA/V1.0/System/UpgradeStatus", "Http Get upgrade status fail, retcode: %d, url: %s");
    return oReply.ok() ? oReply.read(stStatus, kStatusFields) : oReply.code();
}

int CHYLAPlus::getUpgradeStatuses(CUpgradeStatusQryList& oList)
{
    const Reply oReply = get("/HYLA/V1.0/Channels/System/UpgradeStatuses",
                             "Http Get upgrade status by task num fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();
    return oReply.readList("UpgradeStatuses", oList, kChannelStatusFields, -1,
                           "Upgrade Status Data is NULL, url : %s, response : %s",
                           "Get empty list, url : %s, response : %s");
}

} // namespace ns_OstrelDEV
