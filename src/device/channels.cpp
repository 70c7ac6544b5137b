// The channel and token tables: channel numbers and stream types as the application names them, and the device's
// tokens behind them.

#include <cstring>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The view modes in which a fish-eye camera shows one channel per video source configuration.
bool isMultiView(const std::string& strViewMode)
{
    return strViewMode == "Fisheye" || strViewMode == "Quad" || strViewMode == "180Panorama" ||
           strViewMode == "360Panorama";
}

bool isRecorder(int iDevType)
{
    return iDevType == TAVRIN_DEVICE_NVR || iDevType == TAVRIN_DEVICE_HYLA_NVR;
}

CVideoIn newVideoIn(int iChannel)
{
    CVideoIn oVideoIn;
    oVideoIn.m_iChannelID = iChannel;
    oVideoIn.m_iKey = iChannel;
    return oVideoIn;
}

CVideoInParam paramOf(const COnvifMediaProfile& oProfile, int iStreamType)
{
    CVideoInParam oParam;
    oParam.m_strProfileToken = oProfile.m_strToken;
    oParam.m_strVideoSourceCfgToken = oProfile.m_oVideoSourceCfg.m_strToken;
    oParam.m_iStreamType = iStreamType;
    oParam.m_oVideoEncodeCfg = oProfile.m_oVideoEncodeCfg;
    oParam.m_oAudioEncoderCfg = oProfile.m_oAudioEncoderCfg;
    oParam.m_oPTZCfg = oProfile.m_oPTZCfg;
    oParam.m_oVideoAnalyticsCfg = oProfile.m_oVideoAnalyticsCfg;
    return oParam;
}

// The name category of the ONVIF scopes.
constexpr const char* kNameScope = "onvif://www.onvif.org/name/";

} // namespace

void CVavUzeice::setScopes(std::vector<std::string> vecScopes)
{
    JWriteAutoLock guard(m_oScopesLock);
    m_vecScopes = std::move(vecScopes);
}

int CVavUzeice::getSourceChnInfo()
{
    // Every read runs before the table is locked, so a rebuild holds readers up only for the work in memory.
    std::vector<std::string> vecVideoSources;
    int iRet = m_oOnvif.getVideoSources(vecVideoSources);
    if (iRet != 0) {
        TLOG(4, "Get video source fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    std::vector<std::string> vecAudioSources;
    iRet = m_oOnvif.getAudioSources(vecAudioSources);
    if (iRet != 0) {
        TLOG(4, "Get audio source fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        vecAudioSources.clear();
    }
    std::vector<COnvifMediaProfile> vecProfiles;
    if (m_iDevType != TAVRIN_DEVICE_DMC) {
        iRet = m_oOnvif.getProfiles(vecProfiles);
        if (iRet != 0) {
            TLOG(4, "Get profiles fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
            return iRet;
        }
    }
    std::vector<tagTAVRINFishEyeInfo> vecConfigurations;
    std::string strViewMode;
    if (m_iDevType == TAVRIN_DEVICE_FISHEYE_IPC) {
        iRet = m_oOnvif.getVideoSourceConfigurations(vecConfigurations);
        if (iRet != 0) {
            TLOG(4, "Get video source Configuration fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
                 handle());
            return iRet;
        }
        if (!vecConfigurations.empty())
            strViewMode = vecConfigurations.front().strViewMode;
    }
    if (isMultiView(strViewMode))
        saveVideoConfigurationInToken(vecAudioSources, vecConfigurations, vecProfiles);
    else
        saveVideoInToken(vecAudioSources, vecVideoSources, vecProfiles);
    return 0;
}

namespace {

// The builders' common steps after the video channels are in: the audio sources, then the profiles.
// `bByConfiguration` ties profiles by their source configuration's token instead of their source's.
void tieAudioAndProfiles(std::map<int, CVideoIn>& mapVideoIn, int iDevType, int iManufacturer,
                         std::size_t uiVideoChannels, const std::vector<std::string>& vecAudioSources,
                         const std::vector<COnvifMediaProfile>& vecProfiles, bool bByConfiguration)
{
    // A recorder of the maker that lists more audio than video sources has an audio input of its own first.
    int iAudio = isRecorder(iDevType) && iManufacturer == 1 && vecAudioSources.size() > uiVideoChannels ? 0 : 1;
    for (const std::string& strAudio : vecAudioSources) {
        const auto found = mapVideoIn.find(iAudio);
        if (found != mapVideoIn.end()) {
            found->second.m_strAudioSourceToken = strAudio;
        } else if (isRecorder(iDevType)) {
            CVideoIn oVideoIn = newVideoIn(iAudio);
            oVideoIn.m_strAudioSourceToken = strAudio;
            mapVideoIn.emplace(iAudio, oVideoIn);
        }
        ++iAudio;
    }
    for (const COnvifMediaProfile& oProfile : vecProfiles) {
        const std::string& strVideo =
            bByConfiguration ? oProfile.m_oVideoSourceCfg.m_strToken : oProfile.m_oVideoSourceCfg.m_strSourceToken;
        for (auto& entry : mapVideoIn) {
            CVideoIn& oVideoIn = entry.second;
            const std::string& strOwn =
                bByConfiguration ? oVideoIn.m_strVideoSourceCfgToken : oVideoIn.m_strVideoSourceToken;
            const bool bAudioOnly =
                strOwn.empty() && oVideoIn.m_strAudioSourceToken == oProfile.m_oAudioSourceCfg.m_strSourceToken;
            if (strOwn != strVideo && !bAudioOnly)
                continue;
            const int iStreamType = static_cast<int>(oVideoIn.m_vecVideoInParam.size());
            oVideoIn.m_vecVideoInParam.push_back(paramOf(oProfile, iStreamType));
            oVideoIn.m_iStatus = 1;
            oVideoIn.m_bPtzSupport = 0;
            break;
        }
    }
}

} // namespace

void CVavUzeice::saveVideoInToken(const std::vector<std::string>& vecAudioSources,
                                  const std::vector<std::string>& vecVideoSources,
                                  const std::vector<COnvifMediaProfile>& vecProfiles)
{
    JWriteAutoLock guard(m_oVideoInLock);
    m_mapVideoIn.clear();
    int iChannel = 1;
    for (const std::string& strVideo : vecVideoSources) {
        CVideoIn oVideoIn = newVideoIn(iChannel);
        oVideoIn.m_strVideoSourceToken = strVideo;
        m_mapVideoIn.emplace(iChannel++, oVideoIn);
    }
    if (m_iVideoInNum < 1)
        m_iVideoInNum = static_cast<int>(m_mapVideoIn.size());
    tieAudioAndProfiles(m_mapVideoIn, m_iDevType, m_iManufacturer, vecVideoSources.size(), vecAudioSources, vecProfiles,
                        false);
}

void CVavUzeice::saveVideoConfigurationInToken(const std::vector<std::string>& vecAudioSources,
                                               const std::vector<tagTAVRINFishEyeInfo>& vecConfigurations,
                                               const std::vector<COnvifMediaProfile>& vecProfiles)
{
    JWriteAutoLock guard(m_oVideoInLock);
    m_mapVideoIn.clear();
    int iChannel = 1;
    for (const tagTAVRINFishEyeInfo& stView : vecConfigurations) {
        CVideoIn oVideoIn = newVideoIn(iChannel);
        oVideoIn.m_strVideoSourceToken = stView.strSourceToken;
        oVideoIn.m_strVideoSourceCfgToken = stView.strToken;
        m_mapVideoIn.emplace(iChannel++, oVideoIn);
    }
    if (m_iVideoInNum < 1)
        m_iVideoInNum = static_cast<int>(m_mapVideoIn.size());
    tieAudioAndProfiles(m_mapVideoIn, m_iDevType, m_iManufacturer, vecConfigurations.size(), vecAudioSources,
                        vecProfiles, true);
}

void CVavUzeice::saveVideoOutToken(const std::vector<std::string>& vecOutputs)
{
    for (const std::string& strToken : vecOutputs) {
        JWriteAutoLock guard(m_oVideoOutLock);
        CVideoOut oOutput;
        oOutput.m_strToken = strToken;
        m_mapVideoOut.emplace(static_cast<int>(m_mapVideoOut.size()) + 1, oOutput);
    }
}

void CVavUzeice::saveRecordingToken(int iChannel, const std::string& strToken)
{
    JWriteAutoLock guard(m_oRecordingTokenLock);
    CRecordingToken& oToken = m_mapRecordingToken[iChannel];
    oToken.m_strRecordingToken = strToken;
    oToken.m_iChannelID = iChannel;
}

CRecordingToken* CVavUzeice::getChnRecordingToken(int iChannel)
{
    const auto found = m_mapRecordingToken.find(iChannel);
    if (found == m_mapRecordingToken.end()) {
        TLOG(4, "Can not find the recording token in res, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(), iChannel,
             handle());
        return nullptr;
    }
    return &found->second;
}

int CVavUzeice::getProfileToken(int iChannel, int iStreamType, std::string& strToken)
{
    const int iMissing = missingChannelCode();
    JReadAutoLock guard(m_oVideoInLock);
    CVideoIn* pVideoIn = getChnVideoIn(iChannel);
    if (!pVideoIn)
        return iMissing;
    const CVideoInParam* pParam = getVideoInParam(*pVideoIn, iStreamType);
    if (!pParam)
        return iMissing;
    strToken = pParam->m_strProfileToken;
    if (strToken.empty()) {
        TLOG(4, "Can not find the res, profile token is empty, IP : %s, chl : %d, stream type : %d, userID : %p",
             m_strAddr.c_str(), iChannel, iStreamType, handle());
        return iMissing;
    }
    return 0;
}

CVideoIn* CVavUzeice::getChnVideoIn(int iChannel)
{
    const auto found = m_mapVideoIn.find(iChannel);
    if (found == m_mapVideoIn.end()) {
        TLOG(4, "Can not find the video in res, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(), iChannel, handle());
        return nullptr;
    }
    return &found->second;
}

CVideoInParam* CVavUzeice::getVideoInParam(CVideoIn& oVideoIn, int iStreamType)
{
    for (CVideoInParam& oParam : oVideoIn.m_vecVideoInParam) {
        if (oParam.m_iStreamType == iStreamType)
            return &oParam;
    }
    TLOG(4, "Can not find the video in param res, IP : %s, chl : %d, status : %d, stream type : %d, userID : %p",
         m_strAddr.c_str(), oVideoIn.m_iChannelID, oVideoIn.m_iStatus, iStreamType, handle());
    return nullptr;
}

const CVideoOut* CVavUzeice::getChnVideoOut(int iOutput)
{
    const CVideoOut* pOutput = nullptr;
    {
        JReadAutoLock guard(m_oVideoOutLock);
        const auto found = m_mapVideoOut.find(iOutput);
        if (found != m_mapVideoOut.end())
            pOutput = &found->second;
    }
    if (!pOutput)
        TLOG(4, "Can not find the video out res, IP : %s, chl : %d, userID : %p", m_strAddr.c_str(), iOutput, handle());
    return pOutput;
}

namespace {

// The value of a run of decimal digits, 1 to 255; -1 for anything else (an empty run is 0, and so refused).
int channelNumber(const char* pszBegin, const char* pszEnd)
{
    int iValue = 0;
    for (const char* pc = pszBegin; pc != pszEnd; ++pc) {
        if (*pc < '0' || *pc > '9')
            return -1;
        iValue = iValue * 10 + (*pc - '0');
        if (iValue > 255)
            return -1;
    }
    return iValue >= 1 ? iValue : -1;
}

} // namespace

int CVavUzeice::outPutToken2ChannelID(const char* pszRelayOutputToken, int& iChannel)
{
    constexpr std::size_t kMaxToken = 64;
    constexpr const char* kPrefix = "AlarmOutput_";
    const std::size_t uiPrefix = std::strlen(kPrefix);
    char szToken[kMaxToken + 4] = {};
    if (pszRelayOutputToken)
        copyText(szToken, pszRelayOutputToken);
    const std::size_t uiLength = std::strlen(szToken);
    if (uiLength > kMaxToken)
        return TAVRIN_E_INVALID_PARAM;
    if (std::strncmp(szToken, kPrefix, uiPrefix) != 0) {
        TLOG(4, "Output token to channel ID. Input param, pszRelayOutputToken : %p",
             static_cast<const void*>(pszRelayOutputToken));
        return TAVRIN_E_INVALID_PARAM;
    }
    const char* pszRest = szToken + uiPrefix;
    const char* pszEnd = szToken + uiLength;
    if (*pszRest == 'D') {
        const char* pszUnderscore = std::strchr(pszRest, '_');
        if (!pszUnderscore)
            return TAVRIN_E_INVALID_PARAM;
        const int iValue = channelNumber(pszRest + 1, pszUnderscore);
        if (iValue < 0)
            return TAVRIN_E_INVALID_PARAM;
        iChannel = iValue;
        return 0;
    }
    // An output's own number: checked, but it names no channel.
    return channelNumber(pszRest, pszEnd) < 0 ? TAVRIN_E_INVALID_PARAM : 0;
}

int CVavUzeice::getVideoInNum()
{
    JReadAutoLock guard(m_oVideoInLock);
    if (m_iVideoInNum > 0)
        return m_iVideoInNum;
    const int iSize = static_cast<int>(m_mapVideoIn.size());
    m_iVideoInNum = iSize;
    return iSize;
}

int CVavUzeice::getVideoOutNum()
{
    JReadAutoLock guard(m_oVideoOutLock);
    return static_cast<int>(m_mapVideoOut.size());
}

int CVavUzeice::getDevName(std::string& strName)
{
    JReadAutoLock guard(m_oScopesLock);
    if (m_vecScopes.empty()) {
        TLOG(4, "Get device name fail, scopes is empty, IP : %s, userID : %p", m_strAddr.c_str(), handle());
        return TAVRIN_E_FAILED;
    }
    for (const std::string& strScope : m_vecScopes) {
        const std::size_t uiAt = strScope.find(kNameScope);
        if (uiAt != std::string::npos) {
            strName = strScope.substr(uiAt + std::strlen(kNameScope));
            break;
        }
    }
    return 0;
}

} // namespace ns_OstrelDEV
