// Device maintenance: user channel permissions, the cloud distribution trigger, the customisation file, the
// clearing of the configuration and the face-feature galleries of a channel.
#include <algorithm>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINChnPermissionInfo> kPermissionFields[] = {
    field<&tagTAVRINChnPermissionInfo::iChannelID>("ID"),
    field<&tagTAVRINChnPermissionInfo::iPermission>("Permission"),
};

const HylaField<tagTAVRINFaceGalleyInfo> kGalleyFields[] = {
    field<&tagTAVRINFaceGalleyInfo::szGalleyID>("GalleyID"),
    field<&tagTAVRINFaceGalleyInfo::udwGalleyType>("GalleyType"),
    field<&tagTAVRINFaceGalleyInfo::udwFeatureFileDataLength>("FeatureFileDataLength"),
    field<&tagTAVRINFaceGalleyInfo::szFeatureVersion>("FeatureVersion"),
    field<&tagTAVRINFaceGalleyInfo::szFeatureFileDataMD5>("FeatureFileDataMD5"),
};

std::string encoded(std::string strText)
{
    CHttp::httpGetEncode(strText);
    return strText;
}

std::string galleyFilePath(int iChannel)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Smart/FaceRecognition/FeatureGalleyFile";
}

} // namespace

int CHYLAPlus::getChannelPermission(const std::string& strUserName, CChnPermissionQueryList& oList)
{
    const Reply oReply = get("/HYLA/V1.0/System/Security/User/ChannelPermission?UserName=" + encoded(strUserName),
                             "Http get channel permission fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();
    std::int32_t iCount = 0;
    CJsonFunc::GetINT32(oReply.data(), "Num", iCount);
    if (iCount == 0)
        return oReply.fail(41, "Channel Num : 0, url : %s, response : %s");
    const cJSON* pArray = cJSON_GetObjectItem(oReply.data(), "ChannelPermissionList");
    if (!pArray)
        return oReply.fail(40, "Channel Permission List is NULL, url : %s, response : %s");
    const int iTaken = std::min(iCount, cJSON_GetArraySize(pArray));
    for (int i = 0; i < iTaken; ++i) {
        tagTAVRINChnPermissionInfo stInfo{};
        readFields(cJSON_GetArrayItem(pArray, i), stInfo, kPermissionFields);
        oList.push(stInfo);
    }
    return 0;
}

int CHYLAPlus::triggerCloudDistribute()
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = "/HYLA/V1.0/Network/Cloud/Distribution/Trigger";
    stCall.pszFirstFail = "Http put trigger cloud distribution fail, retcode: %d, url: %s";
    return request(stCall).code();
}

int CHYLAPlus::uploadCustomFile(const std::string& strFilePath, const std::string& strMd5)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = "/HYLA/V1.0/System/Private/CustomizeCfg?Md5Data=" + encoded(strMd5);
    stCall.pszFormFile = strFilePath.c_str();
    stCall.lConnectTimeout = 0;
    stCall.lTimeout = 300;
    stCall.pszFirstFail = "Http post upload custom file fail, retcode: %d, url: %s";
    return request(stCall).code();
}

int CHYLAPlus::cleanDevConfig()
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = "/HYLA/V1.0/System/Private/CleanInformation";
    stCall.eBody = HylaBody::Empty;
    stCall.pszFirstFail = "Http clean device config fail,url : %s";
    return request(stCall).code();
}

int CHYLAPlus::getFaceFeatureList(CFaceFeatureQryList& oList, int iChannel, std::uint32_t& uiCount)
{
    // The device's own path ends in a blank, which no HTTP client sends; the path without it is what it answers.
    const Reply oReply = get("/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Smart/FaceRecognition/FeatureInfo",
                             "Http Get Face Feature List fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "GalleyNum", uiCount);
    if (uiCount == 0)
        return oReply.fail(41, "GalleyNum is NULL, url : %s, response : %s");
    const cJSON* pArray = cJSON_GetObjectItem(oReply.data(), "Galley");
    if (!pArray)
        return oReply.fail(41, "GalleyInfo is NULL, url : %s, response : %s");
    const std::uint32_t uiTaken = std::min(uiCount, static_cast<std::uint32_t>(cJSON_GetArraySize(pArray)));
    const cJSON* pItem = pArray->child;
    for (std::uint32_t i = 0; i < uiTaken && pItem; ++i, pItem = pItem->next) {
        tagTAVRINFaceGalleyInfo stInfo{};
        readFields(pItem, stInfo, kGalleyFields);
        oList.push(stInfo);
    }
    return 0;
}

int CHYLAPlus::setFaceFeatureFile(int iChannel, const char* pszFilePath)
{
    if (!pszFilePath) {
        TLOG(4, "Set Face Feature File fail, pcFilePath is NULL");
        return 5;
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = galleyFilePath(iChannel);
    stCall.pszFormFile = pszFilePath;
    stCall.pszFormPart = "filename";
    stCall.pszFirstFail = "Http set face feature file post, retcode: %d, url: %s";
    TLOG(2, "Http set face feature file post, url: %s, filePath: %s", urlOf(loginInfo(), stCall.strPath).c_str(),
         pszFilePath);
    return request(stCall).code();
}

int CHYLAPlus::deleteFaceFeatureFile(int iChannel)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Delete;
    stCall.strPath = galleyFilePath(iChannel);
    stCall.eBody = HylaBody::Empty;
    stCall.pszFirstFail = "Http Delete Face Feature File fail, retcode: %d, url: %s, response: %s";
    return request(stCall).code();
}

} // namespace ns_OstrelDEV
