// Which smart functions a channel supports, and whether the device recognises faces.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::uint32_t kMaxSkills = 16;
constexpr std::uint32_t kMaxTrackModes = 8;
// The tracking mode whose times the device describes.
constexpr std::uint32_t kOverallTrackMode = 1;

/** Stores the list's first values, at most `uiCap`, leaving the entries behind them; the number stored. */
std::uint32_t readValues(const cJSON* pObject, const char* pszKey, std::uint32_t* puiValues, std::uint32_t uiCap)
{
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(pObject, pszKey, pArray) < 0)
        return 0;
    std::uint32_t i = 0;
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem && i < uiCap; pItem = pItem->next)
        puiValues[i++] = CJsonFunc::GetUIntFromJson(pItem);
    return i;
}

// Where a device puts the tracking times: beside the overall mode's object, else inside it.
void readTrackTime(const cJSON* pTrack, const cJSON* pOverAll, const char* pszKey, std::int32_t& iValue)
{
    CJsonFunc::GetINT32(cJSON_GetObjectItem(pTrack, pszKey) ? pTrack : pOverAll, pszKey, iValue);
}

Reply getCapability(const CHYLAPlus& oAdapter, const std::string& strPath, const char* pszHttpFail,
                    const char* pszEnvelopeFail)
{
    HylaCall stCall;
    stCall.strPath = strPath;
    stCall.pszFirstFail = pszHttpFail;
    stCall.pszEnvelopeFail = pszEnvelopeFail;
    return oAdapter.request(stCall);
}

} // namespace

int CHYLAPlus::praseFaceDetection(const cJSON* pFace, tagTAVRINSmartCapInfo* pstInfo)
{
    tagTAVRINFaceDetectionCap& stFace = pstInfo->faceDetection;
    CJsonFunc::GetBool(pFace, "IsSupport", stFace.isSupport);
    CJsonFunc::GetBool(pFace, "QualityAnalysisIsSupport", stFace.qualityAnalysisIsSupport);
    CJsonFunc::GetINT32(pFace, "QualityAnalysisType", stFace.qualityAnalysisType);
    CJsonFunc::GetBool(pFace, "AttributeAnalysisIsSupport", stFace.attributeAnalysisIsSupport);
    if (stFace.attributeAnalysisIsSupport != 0)
        readValues(pFace, "AttributeAnalysisSkills", stFace.attributeAnalysisSkills, kMaxSkills);
    CJsonFunc::GetBool(pFace, "FeaturelIsSupport", stFace.featurelIsSupport);
    CJsonFunc::GetBool(pFace, "RecognitionIsSupport", stFace.recognitionIsSupport);
    CJsonFunc::GetINT32(pFace, "FaceRecognitionType", stFace.faceRecognitionType);
    return 0;
}

int CHYLAPlus::getSmartCapInfo(int iChannel, tagTAVRINSmartCapInfo* pstInfo)
{
    const Reply oReply = getCapability(
        *this, "/HYLA/V1.0/Channels/" + std::to_string(convIPCChannelID(iChannel)) + "/Smart/Capabilities",
        "Http get smart cap info fail, retcode: %d, url: %s, response: %s",
        "Get smart cap info fail, Parse response fail, retcode : %d, url : %s, response : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    tagTAVRINSmartCapInfo& stInfo = *pstInfo;
    // Each test reads the field after its key: a key that the device leaves out lets the caller's value decide.
    if (const cJSON* pFace = cJSON_GetObjectItem(pData, "FaceDetection"))
        praseFaceDetection(pFace, pstInfo);
    if (const cJSON* pIntrusion = cJSON_GetObjectItem(pData, "IntrusionDetection")) {
        tagTAVRINIntrusionDetectionCap& stIntrusion = stInfo.intrusionDetection;
        CJsonFunc::GetBool(pIntrusion, "IsSupport", stIntrusion.isSupport);
        if (stIntrusion.isSupport == 1) {
            CJsonFunc::GetINT32(pIntrusion, "PecentMin", stIntrusion.pecentMin);
            CJsonFunc::GetINT32(pIntrusion, "PecentMax", stIntrusion.pecentMax);
            CJsonFunc::GetINT32(pIntrusion, "ThresholdMin", stIntrusion.thresholdMin);
            CJsonFunc::GetINT32(pIntrusion, "ThresholdMax", stIntrusion.thresholdMax);
        }
    }
    if (const cJSON* pCrossLine = cJSON_GetObjectItem(pData, "CrossLineDetection"))
        CJsonFunc::GetBool(pCrossLine, "IsSupport", stInfo.crossLineDetection.isSupport);
    if (const cJSON* pFlow = cJSON_GetObjectItem(pData, "PassengerFlow"))
        CJsonFunc::GetBool(pFlow, "IsSupport", stInfo.passengerFlow.isSupport);
    if (const cJSON* pAudio = cJSON_GetObjectItem(pData, "AudioDetection")) {
        CJsonFunc::GetBool(pAudio, "IsSupport", stInfo.audioDetection.isSupport);
        if (stInfo.audioDetection.isSupport == 1) {
            CJsonFunc::GetINT32(pAudio, "DiffMin", stInfo.audioDetection.diffMin);
            CJsonFunc::GetINT32(pAudio, "DiffMax", stInfo.audioDetection.diffMax);
        }
    }
    if (const cJSON* pTrack = cJSON_GetObjectItem(pData, "ObjTrack")) {
        tagTAVRINObjTrackCap& stTrack = stInfo.objTrack;
        CJsonFunc::GetBool(pTrack, "IsSupport", stTrack.isSupport);
        if (stTrack.isSupport == 1) {
            const std::uint32_t uiModes = readValues(pTrack, "Mode", stTrack.mode, kMaxTrackModes);
            bool bOverall = false;
            for (std::uint32_t i = 0; i < uiModes; ++i)
                bOverall = bOverall || stTrack.mode[i] == kOverallTrackMode;
            const cJSON* pOverAll = cJSON_GetObjectItem(pTrack, "OverAll");
            if (bOverall && cJSON_IsObject(pOverAll)) {
                readTrackTime(pTrack, pOverAll, "TrackTimeMin", stTrack.trackTimeMin);
                readTrackTime(pTrack, pOverAll, "TrackTimeMax", stTrack.trackTimeMax);
            }
        }
    }
    return 0;
}

int CHYLAPlus::getDevFaceCapInfo(tagTAVRINDevFaceCapInfo* pstInfo)
{
    const Reply oReply =
        getCapability(*this, "/HYLA/V1.0/Smart/FaceRecognition/Capabilities",
                      "Http get Face cap info fail, retcode: %d, url: %s, response: %s",
                      "Get Face cap info fail, Parse response fail, retcode : %d, url : %s, response : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetBool(oReply.data(), "SupportFaceRecognition", pstInfo->supportFaceRecognition);
    return 0;
}

} // namespace ns_OstrelDEV
