// Channel audio: the inputs' capabilities, the device's audio-input settings, and the streams that decode audio.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kEntries = 16; // inputs and formats of a list
constexpr int kValues = 8;   // modes or sample rates of an entry
constexpr int kDecodeStreams = 3;
constexpr char kInputPath[] = "/HYLA/V1.0/Media/Audio/Input";

std::string decodePath(int iChannel)
{
    return "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Media/Video/Streams/AudioDecodeStatuses";
}

/** The first values of the inner list into `audwValues`: 0, or 40 when the list is missing or empty. */
int readValues(const Reply& oReply, const cJSON* pItem, const char* pszKey, std::uint32_t udwCount,
               std::uint32_t (&audwValues)[kValues], const char* pszMissing, const char* pszEmpty)
{
    const cJSON* pList = nullptr;
    const int iLength = CJsonFunc::GetArray(pItem, pszKey, pList);
    if (iLength < 0 && udwCount != 0)
        return oReply.fail(40, pszMissing);
    if (iLength <= 0)
        return oReply.fail(40, pszEmpty);
    int i = 0;
    for (const cJSON* pValue = pList->child; pValue && i < kValues; pValue = pValue->next)
        audwValues[i++] = CJsonFunc::GetUIntFromJson(pValue);
    return 0;
}

struct ListTexts {
    const char* pszMissing;
    const char* pszEmpty;
};

/**
 * The entries of a list, each read by `fnEntry(pItem, entry)`, which gives 0 or the code that ends the read; 40 when
 * the list is missing or empty.
 */
template <typename Entry, typename ReadEntry>
int readEntries(const Reply& oReply, const char* pszKey, Entry (&astEntries)[kEntries], ListTexts stTexts,
                ReadEntry fnEntry)
{
    const cJSON* pList = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), pszKey, pList);
    if (iLength < 0)
        return oReply.fail(40, stTexts.pszMissing);
    if (iLength == 0)
        return oReply.fail(40, stTexts.pszEmpty);
    int i = 0;
    for (const cJSON* pItem = pList->child; pItem && i < kEntries; pItem = pItem->next, ++i)
        if (const int iResult = fnEntry(pItem, astEntries[i]))
            return iResult;
    return 0;
}

/** The entries of a mode list; 40 when it or an entry's "ModeList" is missing or empty. */
int readModes(const Reply& oReply, const char* pszKey, tagTAVRINAudioModeInfo (&astModes)[kEntries], ListTexts stTexts)
{
    return readEntries(oReply, pszKey, astModes, stTexts, [&](const cJSON* pItem, tagTAVRINAudioModeInfo& stMode) {
        CJsonFunc::GetINT32(pItem, "Channel", stMode.iChannel);
        CJsonFunc::GetUINT32(pItem, "ModeNum", stMode.udwModeNum);
        return readValues(oReply, pItem, "ModeList", stMode.udwModeNum, stMode.audwModeList,
                          "Get Mode list, url : %s, response : %s",
                          "Get pJsModeList size is 0, url : %s, response : %s");
    });
}

/** The entries of an encode-format list; 40 when it or an entry's "SampleList" is missing or empty. */
int readFormats(const Reply& oReply, const char* pszKey, tagTAVRINAudioEncodeFormatInfo (&astFormats)[kEntries],
                ListTexts stTexts)
{
    return readEntries(oReply, pszKey, astFormats, stTexts,
                       [&](const cJSON* pItem, tagTAVRINAudioEncodeFormatInfo& stFormat) {
                           CJsonFunc::GetUINT32(pItem, "Type", stFormat.udwType);
                           CJsonFunc::GetUINT32(pItem, "Num", stFormat.udwNum);
                           return readValues(oReply, pItem, "SampleList", stFormat.udwNum, stFormat.audwSampleList,
                                             "Get Sample list, url : %s, response : %s",
                                             "Get pJsSampleList size is 0, url : %s, response : %s");
                       });
}

/** The entries of an input list; 40 when it is empty, `iMissingCode` when it is missing. */
int readInputs(const Reply& oReply, const char* pszKey, tagTAVRINAudioInputInfo (&astInputs)[kEntries],
               int iMissingCode, const char* pszMissing)
{
    const cJSON* pList = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), pszKey, pList);
    if (iLength < 0)
        return oReply.fail(iMissingCode, pszMissing);
    if (iLength == 0)
        return oReply.fail(40, "Get pJsAudioInInfoList, url : %s, response : %s");
    int i = 0;
    for (const cJSON* pItem = pList->child; pItem && i < kEntries; pItem = pItem->next, ++i) {
        CJsonFunc::GetINT32(pItem, "ID", astInputs[i].iID);
        CJsonFunc::GetUINT32(pItem, "Enabled", astInputs[i].udwEnabled);
        CJsonFunc::GetUINT32(pItem, "Mode", astInputs[i].udwMode);
    }
    return 0;
}

void writeInputs(JsonBody& oBody, const char* pszKey, int iCount, const tagTAVRINAudioInputInfo (&astInputs)[kEntries])
{
    cJSON* pList = oBody.array(oBody.root(), pszKey);
    for (int i = 0; i < iCount && i < kEntries; ++i) {
        cJSON* pInput = oBody.object(pList);
        oBody.number(pInput, "ID", astInputs[i].iID);
        oBody.number(pInput, "Enabled", astInputs[i].udwEnabled);
        oBody.number(pInput, "Mode", astInputs[i].udwMode);
    }
}

} // namespace

int CHYLAPlus::getChnAudioCap(int iChannel, tagTAVRINAudioCapInfo& stCap)
{
    // The channel goes as the application gives it.
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Channels/" + std::to_string(iChannel) + "/Media/Audio/Capabilities";
    stCall.pszFirstFail = "HTTP Get channel audio cap fail, retcode: %d, url: %s, response: %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();

    if (CJsonFunc::GetINT32(pData, "AudioInNum", stCap.iAudioInNum) != 0)
        return oReply.fail(40, "Parse AudioInNum fail, retcode : %d, url : %s, response : %s");
    if (stCap.iAudioInNum > 0)
        if (const int iResult = readModes(oReply, "AudioInModeInfoList", stCap.astAudioInModeInfo,
                                          {"AudioInModeInfoList Data is NULL, url : %s, response : %s",
                                           "Get pJsAudioInModeInfoList, url : %s, response : %s"}))
            return iResult;
    if (CJsonFunc::GetINT32(pData, "AudioInEncodeFormatNum", stCap.iAudioInEncodeFormatNum) != 0)
        return oReply.fail(40, "Parse AudioInEncodeFormatNum fail, retcode : %d, url : %s, response : %s");
    if (stCap.iAudioInEncodeFormatNum > 0)
        if (const int iResult = readFormats(oReply, "AudioInEncodeFormatInfoList", stCap.astAudioInEncodeFormat,
                                            {"AudioInEncodeFormatInfoList Data is NULL, url : %s, response : %s",
                                             "AudioInEncodeFormatInfoList Data is NULL, url : %s, response : %s"}))
            return iResult;
    if (CJsonFunc::GetINT32(pData, "SerialInNum", stCap.iSerialInNum) != 0)
        return oReply.fail(40, "Parse SerialInNum fail, retcode : %d, url : %s, response : %s");
    if (stCap.iSerialInNum > 0)
        if (const int iResult = readModes(oReply, "SerialInModeInfoList", stCap.astSerialInModeInfo,
                                          {"AudioInModeInfoList Data is NULL, url : %s, response : %s",
                                           "Get pJsSerialInModeInfoList list, url : %s, response : %s"}))
            return iResult;
    // Some devices send the key with a trailing blank.
    if (CJsonFunc::GetINT32(pData, "SerialInEncodeFormatNum", stCap.iSerialInEncodeFormatNum) != 0 &&
        CJsonFunc::GetINT32(pData, "SerialInEncodeFormatNum ", stCap.iSerialInEncodeFormatNum) != 0)
        return oReply.fail(40, "Parse SerialInEncodeFormatNum fail, retcode : %d, url : %s, response : %s");
    if (stCap.iSerialInEncodeFormatNum > 0)
        if (const int iResult = readFormats(oReply, "SerialInEncodeFormatInfoList", stCap.astSerialInEncodeFormat,
                                            {"SerialInEncodeFormatInfoList Data is NULL, url : %s, response : %s",
                                             "AudioInEncodeFormatInfoList Data is NULL, url : %s, response : %s"}))
            return iResult;
    return 0;
}

int CHYLAPlus::getAudioInputCfgInfo(int, tagTAVRINAudioInputCfgInfo& stInfo)
{
    const Reply oReply = get(kInputPath, "HTTP Get audio input config info fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pData = oReply.data();
    CJsonFunc::GetBool(pData, "IsMute", stInfo.bIsMute);
    CJsonFunc::GetUINT32(pData, "Type", stInfo.udwType);
    CJsonFunc::GetUINT32(pData, "EncodeFormat", stInfo.udwEncodeFormat);
    CJsonFunc::GetUINT32(pData, "SampleRate", stInfo.udwSampleRate);
    CJsonFunc::GetUINT32(pData, "InputGain", stInfo.udwInputGain);
    const cJSON* pNoise = cJSON_GetObjectItem(pData, "NoiseReduction");
    if (!cJSON_IsObject(pNoise))
        return oReply.fail(40, "Audio Noise Reduction Data is NULL, retcode: %d, url : %s, response : %s");
    CJsonFunc::GetBool(pNoise, "Enabled", stInfo.bNoiseReduction);
    if (CJsonFunc::GetINT32(pData, "AudioInputNum", stInfo.iAudioInputNum) != 0)
        return oReply.fail(40, "Parse AudioInputNum fail, retcode : %d, url : %s, response : %s");
    if (stInfo.iAudioInputNum > 0 && stInfo.udwType == 0)
        if (const int iResult = readInputs(oReply, "AudioInputList", stInfo.astAudioInput, 40,
                                           "AudioInputList Data is NULL, url : %s, response : %s"))
            return iResult;
    if (CJsonFunc::GetINT32(pData, "SerialInputNum", stInfo.iSerialInputNum) != 0)
        return oReply.fail(40, "Parse SerialInputNum fail, retcode : %d, url : %s, response : %s");
    if (stInfo.iSerialInputNum > 0 && stInfo.udwType == 1)
        if (const int iResult = readInputs(oReply, "SerialInputList", stInfo.astSerialInput, -1,
                                           "SerialInputList Data is NULL, url : %s, response : %s"))
            return iResult;
    return 0;
}

int CHYLAPlus::setAudioInputCfgInfo(int, const tagTAVRINAudioInputCfgInfo& stInfo)
{
    JsonBody oBody;
    cJSON* pRoot = oBody.root();
    oBody.number(pRoot, "IsMute", stInfo.bIsMute);
    oBody.number(pRoot, "Type", stInfo.udwType);
    oBody.number(pRoot, "EncodeFormat", stInfo.udwEncodeFormat);
    oBody.number(pRoot, "SampleRate", stInfo.udwSampleRate);
    oBody.number(pRoot, "InputGain", stInfo.udwInputGain);
    oBody.number(oBody.object(pRoot, "NoiseReduction"), "Enabled", stInfo.bNoiseReduction);
    oBody.number(pRoot, "AudioInputNum", stInfo.iAudioInputNum);
    writeInputs(oBody, "AudioInputList", stInfo.iAudioInputNum, stInfo.astAudioInput);
    oBody.number(pRoot, "SerialInputNum", stInfo.iSerialInputNum);
    writeInputs(oBody, "SerialInputList", stInfo.iSerialInputNum, stInfo.astSerialInput);
    // Devices take these settings formatted.
    return send(HttpRequest::Method::Put, kInputPath, oBody,
                "HTTP PUT set audio input config config fail, retcode: %d, url : %s", true)
        .code();
}

int CHYLAPlus::getChnAudioDecodeStatus(int iChannel, tagTAVRINAudioDecodeStatusList& stList)
{
    const Reply oReply =
        get(decodePath(convIPCChannelID(iChannel)), "HTTP Get channel audio decode status fail, retcode: %d, url : %s");
    if (!oReply.ok())
        return oReply.code();
    const cJSON* pList = nullptr;
    const int iLength = CJsonFunc::GetArray(oReply.data(), "Statuses", pList);
    if (iLength < 0)
        return oReply.fail(-1, "Audio decode status Data is NULL, retcode: %d, url : %s, response : %s");
    if (iLength == 0) {
        stList.iNum = 0;
        return oReply.fail(41, "Audio decode status list is empty, retcode: %d, url : %s, response : %s");
    }
    int i = 0;
    for (const cJSON* pItem = pList->child; pItem && i < kDecodeStreams; pItem = pItem->next, ++i) {
        CJsonFunc::GetINT32(pItem, "StreamID", stList.astStatus[i].iStreamID);
        CJsonFunc::GetBool(pItem, "IsDecodeAudio", stList.astStatus[i].bDecodeAudio);
    }
    stList.iNum = i;
    return 0;
}

int CHYLAPlus::setChnAudioDecodeStatus(int iChannel, const tagTAVRINAudioDecodeStatusList& stList)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "Nums", stList.iNum);
    cJSON* pList = oBody.array(oBody.root(), "Statuses");
    for (int i = 0; i < stList.iNum && i < kDecodeStreams; ++i) {
        cJSON* pStatus = oBody.object(pList);
        oBody.number(pStatus, "StreamID", stList.astStatus[i].iStreamID);
        oBody.number(pStatus, "IsDecodeAudio", stList.astStatus[i].bDecodeAudio);
    }
    return send(HttpRequest::Method::Put, decodePath(convIPCChannelID(iChannel)), oBody,
                "HTTP PUT update device fail, retcode: %d, url : %s")
        .code();
}

} // namespace ns_OstrelDEV
