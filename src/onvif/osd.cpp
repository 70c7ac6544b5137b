// The OSD of a video source configuration over the media service: what it can show, the fixed layout of one time
// OSD, one name OSD and six text overlays, and the flat list of its OSDs.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "gsoap/soapH.h"
#include "onvif/media.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

struct tagOSDFormat {
    std::uint32_t udwNumber;
    const char* pszText;
};

// Time formats: a device text reads as the last row that is a prefix of it; a number writes the last row's text.
const tagOSDFormat gaOSDTimeInfo[] = {
    {1, "h:mm:ss tt"},
    {1, "hh:mm:ss tt"},
    {0, "H:mm:ss"},
    {0, "HH:mm:ss"},
};

// Date formats by number; a device text reads as the first row that is a prefix of it.
const char* const gaOSDDateInfo[] = {
    "M/d/yyyy",   "MM/dd/yyyy",          "dd/MM/yyyy",    "yyyy/MM/dd",
    "yyyy-MM-dd", "dddd, MMMM dd, yyyy", "MMMM dd, yyyy", "dd MMMM, yyyy",
};

constexpr std::uint32_t kDefaultDateFormat = 4;
constexpr std::int32_t kNoTimeOsdPosition = 200;
constexpr std::size_t kMaxTextOverlays = 6;
// Plain-text OSDs taken by the fixed layout: the name and six overlays.
constexpr int kMaxPlainOsds = 7;
constexpr std::size_t kMaxListedOsds = 8;
constexpr std::size_t kMaxSetAsideToken = 63;
constexpr std::size_t kMaxJoinedFormats = 63;
constexpr int kTextLimit = 20;
constexpr float kGridHalf = 5000.0F;

bool startsWith(const std::string& strText, const char* pszPrefix)
{
    return strText.compare(0, std::strlen(pszPrefix), pszPrefix) == 0;
}

bool startsWith(const std::string* pstrText, const char* pszPrefix)
{
    return pstrText && startsWith(*pstrText, pszPrefix);
}

/** The time format number of a device text; -1 when no row is a prefix of it. */
int _getOSDTimeFormat_(const std::string& strText)
{
    int iNumber = -1;
    for (const tagOSDFormat& stRow : gaOSDTimeInfo)
        if (startsWith(strText, stRow.pszText))
            iNumber = static_cast<int>(stRow.udwNumber);
    return iNumber;
}

/** The date format number of a device text; -1 when no row is a prefix of it. */
int _getOSDDateFormat_(const std::string& strText)
{
    for (std::size_t i = 0; i < sizeof gaOSDDateInfo / sizeof gaOSDDateInfo[0]; ++i)
        if (startsWith(strText, gaOSDDateInfo[i]))
            return static_cast<int>(i);
    return -1;
}

const char* timeFormatText(std::uint32_t udwNumber)
{
    const char* pszText = nullptr;
    for (const tagOSDFormat& stRow : gaOSDTimeInfo)
        if (stRow.udwNumber == udwNumber)
            pszText = stRow.pszText;
    return pszText;
}

// ORs the capability bit of a device format text into the mask; 5 when the text matches no row.
int _setOSDTimeFormat_(const std::string& strText, std::int32_t& iMask)
{
    const int iNumber = _getOSDTimeFormat_(strText);
    if (iNumber < 0)
        return TAVRIN_E_INVALID_PARAM;
    iMask |= 1 << iNumber;
    return 0;
}

int _setOSDDateFormat_(const std::string& strText, std::int32_t& iMask)
{
    const int iNumber = _getOSDDateFormat_(strText);
    if (iNumber < 0)
        return TAVRIN_E_INVALID_PARAM;
    iMask |= 1 << iNumber;
    return 0;
}

/** One ONVIF coordinate on the grid: 5000 + 5 * trunc(1000 * v) for x, 5000 - ... for y; false when it overflows. */
bool gridValue(float fValue, bool bUpwards, std::int32_t& iGrid)
{
    const float fScaled = fValue * 1000.0F;
    if (!std::isfinite(fScaled) || fScaled >= 2147483648.0F || fScaled < -2147483648.0F)
        return false;
    const std::int64_t llStep = static_cast<std::int64_t>(static_cast<std::int32_t>(fScaled)) * 5000 / 1000;
    const std::int64_t llGrid = bUpwards ? 5000 - llStep : 5000 + llStep;
    if (llGrid > INT32_MAX || llGrid < INT32_MIN)
        return false;
    iGrid = static_cast<std::int32_t>(llGrid);
    return true;
}

struct tagNamedPosition {
    const char* pszType;
    std::int32_t iX;
    std::int32_t iY;
};

const tagNamedPosition gastNamedPositions[] = {
    {"UpperLeft", 0, 0},
    {"UpperRight", 10000, 0},
    {"LowerLeft", 0, 10000},
    {"LowerRight", 10000, 10000},
};

/** An ONVIF position on the grid; 5 with the values unchanged when there is none or it cannot be read. */
int _getOSDPosition_(const tt__OSDPosConfiguration* pstPosition, std::int32_t& iX, std::int32_t& iY)
{
    if (!pstPosition) {
        TLOG(4, "Invalid OSD position : %p", static_cast<const void*>(pstPosition));
        return TAVRIN_E_INVALID_PARAM;
    }
    if (const tt__Vector* pstPos = pstPosition->Pos) {
        std::int32_t iNewX = iX;
        std::int32_t iNewY = iY;
        // Both coordinates are checked before either is taken.
        if ((pstPos->x && !gridValue(*pstPos->x, false, iNewX)) || (pstPos->y && !gridValue(*pstPos->y, true, iNewY))) {
            TLOG(4, "Invalid OSD position, x : %f, y : %f", pstPos->x ? static_cast<double>(*pstPos->x) : 0.0,
                 pstPos->y ? static_cast<double>(*pstPos->y) : 0.0);
            return TAVRIN_E_INVALID_PARAM;
        }
        iX = iNewX;
        iY = iNewY;
        return 0;
    }
    if (pstPosition->Type) {
        for (const tagNamedPosition& stRow : gastNamedPositions) {
            if (startsWith(*pstPosition->Type, stRow.pszType)) {
                iX = stRow.iX;
                iY = stRow.iY;
                return 0;
            }
        }
    }
    TLOG(4, "Invalid OSD position, position type : %s", pstPosition->Type ? pstPosition->Type->c_str() : "");
    return TAVRIN_E_INVALID_PARAM;
}

/** A grid position as an ONVIF vector. */
void _convertPosition_(std::int32_t iX, std::int32_t iY, tt__Vector& stPos, float& fX, float& fY)
{
    fX = (static_cast<float>(iX) - kGridHalf) / kGridHalf;
    fY = (kGridHalf - static_cast<float>(iY)) / kGridHalf;
    stPos.x = &fX;
    stPos.y = &fY;
}

/** The total number of OSDs of the options, and which of the time and name OSDs there may be. */
int _getMaxNumOfOSDs_(const tt__MaximumNumberOfOSDs& stMax, std::int32_t& iTimeSupport, std::int32_t& iNameSupport)
{
    int iCount = 0;
    int iRest = 0;
    if (stMax.PlainText) {
        iRest = *stMax.PlainText;
        if (iRest > 0) {
            iNameSupport = 1;
            ++iCount;
            iRest = iRest - 1 > static_cast<int>(kMaxTextOverlays) ? static_cast<int>(kMaxTextOverlays) : iRest - 1;
        }
    }
    if (stMax.DateAndTime && *stMax.DateAndTime > 0) {
        iTimeSupport = 1;
        ++iCount;
    }
    return iCount + iRest;
}

/**
 * For a call that makes several requests: logs the failed request's own line with the converted code and clears
 * the context's error, so that the call's result is the step's. Out of memory is left for the frame to report.
 */
int stepFailed(soap* pstSoap, const char* pszWords, const char* pszUrl)
{
    if (pstSoap->error == SOAP_EOM)
        return TAVRIN_E_NO_MEMORY;
    const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
    TLOG(4, "%s, retcode : %d, url : %s", pszWords, iCode, pszUrl);
    pstSoap->error = SOAP_OK;
    return iCode;
}

template <class T>
T* allocated(soap* pstSoap, T* pObject)
{
    if (!pObject)
        pstSoap->error = SOAP_EOM;
    return pObject;
}

enum class OsdKind { Time, Name, Text };

/** One OSD of the fixed layout as the write sees it. */
struct tagOsdWrite {
    OsdKind eKind;
    std::int32_t bEnabled;
    tagTAVRINAreaScope stArea;
    std::uint32_t udwTimeFormat;
    std::uint32_t udwDateFormat;
    std::string strText;
};

tagOsdWrite timeWrite(const tagTAVRINOsdTime& stTime)
{
    return {OsdKind::Time, stTime.bEnabled, stTime.stArea, stTime.udwTimeFormat, stTime.udwDateFormat, {}};
}

tagOsdWrite textWrite(OsdKind eKind, const tagTAVRINOsdTextOverlay& stText)
{
    return {eKind,
            stText.bEnabled,
            stText.stArea,
            0,
            0,
            std::string(stText.szText, strnlen(stText.szText, sizeof stText.szText))};
}

/** The time and date format elements of a time OSD; a number without a row leaves its element. */
void putFormats(soap* pstSoap, const tagOsdWrite& stOsd, tt__OSDTextConfiguration& stText)
{
    if (const char* pszTime = timeFormatText(stOsd.udwTimeFormat))
        stText.TimeFormat = CSoapFunc::NewText(pstSoap, pszTime);
    else
        TLOG(4, "Get OSD TimeFormat error, OSD TimeFormat type : %s",
             stText.TimeFormat ? stText.TimeFormat->c_str() : "");
    if (stOsd.udwDateFormat < sizeof gaOSDDateInfo / sizeof gaOSDDateInfo[0])
        stText.DateFormat = CSoapFunc::NewText(pstSoap, gaOSDDateInfo[stOsd.udwDateFormat]);
    else
        TLOG(4, "Convert DateFormat error, DateFormat type : %d", static_cast<int>(stOsd.udwDateFormat));
}

/** Position "Custom" at the OSD's area, in the context. */
tt__OSDPosConfiguration* customPosition(soap* pstSoap, const tagTAVRINAreaScope& stArea,
                                        tt__OSDPosConfiguration* pstPosition)
{
    tt__Vector* pstPos = allocated(pstSoap, soap_new_tt__Vector(pstSoap));
    float* pfX = allocated(pstSoap, static_cast<float*>(soap_malloc(pstSoap, sizeof(float))));
    float* pfY = allocated(pstSoap, static_cast<float*>(soap_malloc(pstSoap, sizeof(float))));
    std::string* pstrType = allocated(pstSoap, CSoapFunc::NewText(pstSoap, "Custom"));
    if (!pstPosition || !pstPos || !pfX || !pfY || !pstrType)
        return nullptr;
    _convertPosition_(stArea.udwLocateX, stArea.udwLocateY, *pstPos, *pfX, *pfY);
    pstPosition->Type = pstrType;
    pstPosition->Pos = pstPos;
    return pstPosition;
}

const char* textType(OsdKind eKind)
{
    return eKind == OsdKind::Time ? "DateAndTime" : "Plain";
}

/** CreateOSD for one OSD of the fixed layout; on success the token takes the device's new one. */
int _creatOSD_(soap* pstSoap, const char* pszUrl, const std::string& strCfgToken, const tagOsdWrite& stOsd,
               std::string& strToken)
{
    tt__OSDPosConfiguration stPosition;
    tt__OSDTextConfiguration stText;
    std::string strTextType = textType(stOsd.eKind);
    stText.Type = &strTextType;
    std::string strPlain = stOsd.strText;
    if (stOsd.eKind == OsdKind::Time)
        putFormats(pstSoap, stOsd, stText);
    else
        stText.PlainText = &strPlain;
    if (!customPosition(pstSoap, stOsd.stArea, &stPosition))
        return TAVRIN_E_NO_MEMORY;
    std::string strOsdToken = strToken;
    std::string strSourceToken = strCfgToken;
    std::string strType = "Text";
    tt__OSDConfiguration stConfig;
    stConfig.token = &strOsdToken;
    stConfig.VideoSourceConfigurationToken = &strSourceToken;
    stConfig.Type = &strType;
    stConfig.Position = &stPosition;
    stConfig.TextString = &stText;

    if (CSoapClient::resign(pstSoap) != TAVRIN_E_SUCCEED)
        return TAVRIN_E_FAILED;
    _trt__CreateOSD stRequest;
    stRequest.OSD = &stConfig;
    _trt__CreateOSDResponse stResponse;
    if (soap_call___trt__CreateOSD(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
        return stepFailed(pstSoap, "Create OSD fail", pszUrl);
    // A reply without the new token leaves the slot without one.
    strToken = stResponse.OSDToken ? *stResponse.OSDToken : std::string();
    return 0;
}

/** SetOSD with the device's own OSD, changed where the record says and otherwise sent back as it came. */
int _setOSD_(soap* pstSoap, const char* pszUrl, const tagOsdWrite& stOsd, tt__OSDConfiguration& stConfig)
{
    if (!stConfig.Position)
        stConfig.Position = allocated(pstSoap, soap_new_tt__OSDPosConfiguration(pstSoap));
    if (!customPosition(pstSoap, stOsd.stArea, stConfig.Position))
        return TAVRIN_E_NO_MEMORY;
    if (!stConfig.TextString) {
        stConfig.TextString = allocated(pstSoap, soap_new_tt__OSDTextConfiguration(pstSoap));
        if (!stConfig.TextString)
            return TAVRIN_E_NO_MEMORY;
        stConfig.TextString->Type = CSoapFunc::NewText(pstSoap, textType(stOsd.eKind));
    }
    tt__OSDTextConfiguration& stText = *stConfig.TextString;
    if (stOsd.eKind == OsdKind::Time)
        putFormats(pstSoap, stOsd, stText);
    else
        stText.PlainText = CSoapFunc::NewText(pstSoap, stOsd.strText);
    // Font size and colours are the device's to choose.
    stText.FontSize = nullptr;
    stText.FontColor = nullptr;
    stText.BackgroundColor = nullptr;

    if (CSoapClient::resign(pstSoap) != TAVRIN_E_SUCCEED)
        return TAVRIN_E_FAILED;
    _trt__SetOSD stRequest;
    stRequest.OSD = &stConfig;
    _trt__SetOSDResponse stResponse;
    if (soap_call___trt__SetOSD(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
        return stepFailed(pstSoap, "set OSD fail", pszUrl);
    return 0;
}

int _deleteOSD_(soap* pstSoap, const char* pszUrl, const std::string& strToken)
{
    if (CSoapClient::resign(pstSoap) != TAVRIN_E_SUCCEED)
        return TAVRIN_E_FAILED;
    _trt__DeleteOSD stRequest;
    stRequest.OSDToken = strToken;
    _trt__DeleteOSDResponse stResponse;
    if (soap_call___trt__DeleteOSD(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
        return stepFailed(pstSoap, "Delete OSD fail", pszUrl);
    return 0;
}

/**
 * Writes one OSD of the fixed layout: an enabled one is changed where the device has it, else created; a disabled
 * one that has a token is deleted, and keeps the token.
 */
int writeOSD(soap* pstSoap, const char* pszUrl, const std::string& strCfgToken, const tagOsdWrite& stOsd,
             std::string& strToken)
{
    if (stOsd.bEnabled != 1)
        return strToken.empty() ? 0 : _deleteOSD_(pstSoap, pszUrl, strToken);
    _trt__GetOSDResponse stCurrent;
    if (!strToken.empty()) {
        if (CSoapClient::resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        _trt__GetOSD stRequest;
        stRequest.OSDToken = strToken;
        if (soap_call___trt__GetOSD(pstSoap, pszUrl, nullptr, &stRequest, stCurrent) != SOAP_OK) {
            if (pstSoap->error == SOAP_EOM)
                return TAVRIN_E_NO_MEMORY;
            // Only a fault says that the device no longer knows the OSD, which is then created anew; a reply that
            // cannot be read says nothing, and creating would leave the device two of it.
            const bool bFault = soap_soap_error_check(pstSoap->error);
            stepFailed(pstSoap, "Get OSD Info fail", pszUrl);
            if (!bFault)
                return TAVRIN_E_FAILED;
            stCurrent.OSD = nullptr;
        }
    }
    tt__OSDConfiguration* pstConfig = stCurrent.OSD;
    if (pstConfig && stOsd.eKind != OsdKind::Time && !pstConfig->token)
        pstConfig = nullptr;
    return pstConfig ? _setOSD_(pstSoap, pszUrl, stOsd, *pstConfig)
                     : _creatOSD_(pstSoap, pszUrl, strCfgToken, stOsd, strToken);
}

/** The time OSD of a GetOSDs reply, whose text string is of a date-and-time type, into `stTime`. */
void readTimeOsd(const tt__OSDConfiguration& stOsd, tagTAVRINOsdTime& stTime)
{
    stTime.bEnabled = 1;
    _getOSDPosition_(stOsd.Position, stTime.stArea.udwLocateX, stTime.stArea.udwLocateY);
    if (const std::string* pstrTime = stOsd.TextString->TimeFormat) {
        const int iTime = _getOSDTimeFormat_(*pstrTime);
        if (iTime < 0)
            TLOG(4, "Get OSD TimeFormat error, OSD TimeFormat type : %s", pstrTime->c_str());
        stTime.udwTimeFormat = iTime < 0 ? 0 : static_cast<std::uint32_t>(iTime);
    }
    const int iDate = stOsd.TextString->DateFormat ? _getOSDDateFormat_(*stOsd.TextString->DateFormat) : -1;
    stTime.udwDateFormat = iDate < 0 ? kDefaultDateFormat : static_cast<std::uint32_t>(iDate);
}

/** Sorts the OSDs of a GetOSDs reply into the cleared record and token cache. */
int _getOSDCfgs_(const std::vector<tt__OSDConfiguration*>& vecOSDs, tagTAVRINOsdCfgInfo& stInfo,
                 COnvifOSDTokenInfo& oTokens)
{
    bool bTimeSeen = false;
    bool bNameSeen = false;
    int iPlainCount = 0;
    std::size_t uiTextCount = 0;
    tagTAVRINOsdTextOverlay stSetAside{};
    bool bSetAside = false;
    std::string strSetAsideToken;
    const auto fillText = [](const tt__OSDConfiguration& stOsd, tagTAVRINOsdTextOverlay& stText) {
        stText.bEnabled = 1;
        _getOSDPosition_(stOsd.Position, stText.stArea.udwLocateX, stText.stArea.udwLocateY);
        copyText(stText.szText, stOsd.TextString->PlainText ? stOsd.TextString->PlainText->c_str() : "");
    };

    for (const tt__OSDConfiguration* pstOsd : vecOSDs) {
        if (!pstOsd)
            continue;
        if (!pstOsd->token) {
            TLOG(4, "OSD token error.");
            return TAVRIN_E_FAILED;
        }
        const std::string& strToken = *pstOsd->token;
        const bool bText = pstOsd->Type && *pstOsd->Type == "Text" && pstOsd->TextString;
        const std::string* pstrTextType = bText ? pstOsd->TextString->Type : nullptr;
        if (startsWith(pstrTextType, "DateAndTime")) {
            if (bTimeSeen)
                continue;
            bTimeSeen = true;
            readTimeOsd(*pstOsd, stInfo.stTimeOsd);
            oTokens.m_strTimeOsdToken = strToken;
        } else if (startsWith(pstrTextType, "Plain") && iPlainCount < kMaxPlainOsds) {
            if (strToken == "1") {
                // Devices that name the channel's OSD so keep it under this token wherever it stands.
                fillText(*pstOsd, stInfo.stNameOsd);
                oTokens.m_strNameOsdToken = strToken;
            } else if (!bNameSeen) {
                // The first plain text is the name unless the token "1" comes later.
                fillText(*pstOsd, stSetAside);
                strSetAsideToken = strToken.substr(0, kMaxSetAsideToken);
                bSetAside = true;
            } else if (uiTextCount < kMaxTextOverlays) {
                fillText(*pstOsd, stInfo.astTextOverlay[uiTextCount]);
                oTokens.m_astrTextOsdToken[uiTextCount] = strToken;
                ++uiTextCount;
            }
            bNameSeen = true;
            ++iPlainCount;
        } else {
            TLOG(4, "The OSD token error : %s", strToken.c_str());
        }
    }

    if (stInfo.stNameOsd.bEnabled == 0) {
        stInfo.stNameOsd = stSetAside;
        oTokens.m_strNameOsdToken = strSetAsideToken;
    } else if (bSetAside) {
        for (std::size_t i = 0; i < kMaxTextOverlays; ++i) {
            if (stInfo.astTextOverlay[i].bEnabled == 0) {
                stInfo.astTextOverlay[i] = stSetAside;
                oTokens.m_astrTextOsdToken[i] = strSetAsideToken;
                ++uiTextCount;
                break;
            }
        }
    }
    if (stInfo.stTimeOsd.bEnabled != 1) {
        stInfo.stTimeOsd.udwDateFormat = kDefaultDateFormat;
        stInfo.stTimeOsd.udwTimeFormat = 0;
        stInfo.stTimeOsd.stArea.udwLocateX = kNoTimeOsdPosition;
        stInfo.stTimeOsd.stArea.udwLocateY = kNoTimeOsdPosition;
    }
    stInfo.wTextNum = static_cast<std::int16_t>(uiTextCount);
    return 0;
}

/** Clears what a read fills, so that a reused record shows only what the device has; reserved fields stay. */
void clearOsdFields(tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens)
{
    const auto clearText = [](tagTAVRINOsdTextOverlay& stText) {
        stText.bEnabled = 0;
        stText.stArea = {};
        std::memset(stText.szText, 0, sizeof stText.szText);
    };
    stInfo.stTimeOsd.bEnabled = 0;
    stInfo.stTimeOsd.stArea = {};
    stInfo.stTimeOsd.udwTimeFormat = 0;
    stInfo.stTimeOsd.udwDateFormat = 0;
    clearText(stInfo.stNameOsd);
    stInfo.wTextNum = 0;
    for (tagTAVRINOsdTextOverlay& stText : stInfo.astTextOverlay)
        clearText(stText);
    oTokens = COnvifOSDTokenInfo();
}

int _getOSDs_(soap* pstSoap, const char* pszUrl, const std::string& strCfgToken, _trt__GetOSDsResponse& stResponse)
{
    _trt__GetOSDs stRequest;
    std::string strToken = strCfgToken;
    stRequest.ConfigurationToken = &strToken;
    return soap_call___trt__GetOSDs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK ? 0 : TAVRIN_E_FAILED;
}

} // namespace

int CMedia::getOSDCapability(const std::string& strCfgToken, COnvifOSDCap& oCap)
{
    return call("Failed to get OSD options", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trt__GetOSDOptions stRequest;
        stRequest.ConfigurationToken = strCfgToken;
        _trt__GetOSDOptionsResponse stResponse;
        if (soap_call___trt__GetOSDOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__OSDConfigurationOptions* pstOptions = stResponse.OSDOptions;
        if (!pstOptions || !pstOptions->MaximumNumberOfOSDs || pstOptions->Type.empty()) {
            TLOG(4, "Responce get OSD options, url : %s", pszUrl);
            return TAVRIN_E_FAILED;
        }
        oCap.m_iMaxOsdNum =
            _getMaxNumOfOSDs_(*pstOptions->MaximumNumberOfOSDs, oCap.m_iTimeOsdSupport, oCap.m_iNameOsdSupport);
        oCap.m_iFixedValue = kTextLimit;
        if (const tt__OSDTextOptions* pstText = pstOptions->TextOption) {
            for (const std::string& strFormat : pstText->DateFormat)
                if (_setOSDDateFormat_(strFormat, oCap.m_iDateFormatMask) != 0)
                    TLOG(4, "OSD DateFormat is undefined, url : %s", pszUrl);
            for (const std::string& strFormat : pstText->TimeFormat)
                if (_setOSDTimeFormat_(strFormat, oCap.m_iTimeFormatMask) != 0)
                    TLOG(4, "OSD TimeFormat is undefined, url : %s", pszUrl);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getOSDCfg(const std::string& strCfgToken, tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens)
{
    return call(
        "Get OSD cfgs fail ",
        [&](soap* pstSoap, const char* pszUrl) -> int {
            _trt__GetOSDsResponse stResponse;
            if (_getOSDs_(pstSoap, pszUrl, strCfgToken, stResponse) != 0)
                return TAVRIN_E_FAILED;
            clearOsdFields(stInfo, oTokens);
            return _getOSDCfgs_(stResponse.OSDs, stInfo, oTokens);
        },
        CSoapCallOptions().returnOperationResult());
}

int CMedia::setOSDCfgs(const std::string& strCfgToken, const tagTAVRINOsdCfgInfo& stInfo, COnvifOSDTokenInfo& oTokens)
{
    return call("Set OSD cfgs fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trt__GetOSDsResponse stCurrent;
        if (_getOSDs_(pstSoap, pszUrl, strCfgToken, stCurrent) != 0) {
            const int iCode = stepFailed(pstSoap, "Get OSD cfgs fail ", pszUrl);
            return iCode == TAVRIN_E_NO_MEMORY ? iCode : TAVRIN_E_FAILED;
        }
        const auto step = [&](const tagOsdWrite& stOsd, std::string& strToken) {
            const int iRet = writeOSD(pstSoap, pszUrl, strCfgToken, stOsd, strToken);
            return iRet == 0 || iRet == TAVRIN_E_NO_MEMORY ? iRet : TAVRIN_E_FAILED;
        };
        if (const int iRet = step(timeWrite(stInfo.stTimeOsd), oTokens.m_strTimeOsdToken))
            return iRet;
        if (const int iRet = step(textWrite(OsdKind::Name, stInfo.stNameOsd), oTokens.m_strNameOsdToken))
            return iRet;
        // The count is cut to the overlays that the record holds.
        const std::size_t uiTexts = stInfo.wTextNum < 0 ? 0
                                    : static_cast<std::size_t>(stInfo.wTextNum) > kMaxTextOverlays
                                        ? kMaxTextOverlays
                                        : static_cast<std::size_t>(stInfo.wTextNum);
        for (std::size_t i = 0; i < uiTexts; ++i)
            if (const int iRet =
                    step(textWrite(OsdKind::Text, stInfo.astTextOverlay[i]), oTokens.m_astrTextOsdToken[i]))
                return iRet;
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::getOsdCfgEx(const std::string& strCfgToken, std::vector<COnvifOSDTextCfg>& vecOsds)
{
    return call("Failed to get OSD configurations ", [&](soap* pstSoap, const char* pszUrl) -> int {
        _trt__GetOSDsResponse stResponse;
        if (_getOSDs_(pstSoap, pszUrl, strCfgToken, stResponse) != 0)
            return TAVRIN_E_FAILED;
        std::size_t uiWalked = 0;
        for (const tt__OSDConfiguration* pstOsd : stResponse.OSDs) {
            if (uiWalked++ == kMaxListedOsds)
                break;
            if (!pstOsd)
                continue;
            COnvifOSDTextCfg oEntry;
            if (!pstOsd->token) {
                TLOG(4, "OSD token error.");
                return TAVRIN_E_FAILED;
            }
            oEntry.m_strToken = *pstOsd->token;
            COnvifPoint stPoint;
            if (_getOSDPosition_(pstOsd->Position, stPoint.m_iX, stPoint.m_iY) == 0)
                oEntry.m_stPoint = stPoint;
            const tt__OSDTextConfiguration* pstText =
                pstOsd->Type && *pstOsd->Type == "Text" ? pstOsd->TextString : nullptr;
            if (pstText && startsWith(pstText->Type, "DateAndTime")) {
                oEntry.m_iType = 0;
                if (pstText->DateFormat && pstText->TimeFormat)
                    oEntry.m_strText = (*pstText->DateFormat + "." + *pstText->TimeFormat).substr(0, kMaxJoinedFormats);
            } else if (pstText && startsWith(pstText->Type, "Plain")) {
                oEntry.m_iType = 1;
                if (pstText->PlainText)
                    oEntry.m_strText = *pstText->PlainText;
            }
            vecOsds.push_back(std::move(oEntry));
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CMedia::setOsdCfgEx(const std::string& strCfgToken, const std::vector<COnvifOSDTextCfg>& vecOsds)
{
    return call("Set OSD fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        for (const COnvifOSDTextCfg& oEntry : vecOsds) {
            tt__OSDConfiguration* pstConfig = allocated(pstSoap, soap_new_tt__OSDConfiguration(pstSoap));
            tt__OSDPosConfiguration* pstPosition = allocated(pstSoap, soap_new_tt__OSDPosConfiguration(pstSoap));
            tt__OSDTextConfiguration* pstText = allocated(pstSoap, soap_new_tt__OSDTextConfiguration(pstSoap));
            if (!pstConfig || !pstText)
                return TAVRIN_E_NO_MEMORY;
            tagTAVRINAreaScope stArea = {oEntry.m_stPoint.m_iX, oEntry.m_stPoint.m_iY};
            if (!customPosition(pstSoap, stArea, pstPosition))
                return TAVRIN_E_NO_MEMORY;
            pstConfig->token = CSoapFunc::NewText(pstSoap, oEntry.m_strToken);
            pstConfig->VideoSourceConfigurationToken = CSoapFunc::NewText(pstSoap, strCfgToken);
            pstConfig->Type = CSoapFunc::NewText(pstSoap, "Text");
            pstConfig->Position = pstPosition;
            pstConfig->TextString = pstText;
            if (oEntry.m_iType == 0) {
                // Date formats may hold points themselves ("dd.MM.yyyy"); time formats hold none.
                const std::size_t uiPoint = oEntry.m_strText.rfind('.');
                pstText->Type = CSoapFunc::NewText(pstSoap, "DateAndTime");
                pstText->DateFormat = CSoapFunc::NewText(
                    pstSoap, uiPoint == std::string::npos ? oEntry.m_strText : oEntry.m_strText.substr(0, uiPoint));
                pstText->TimeFormat = CSoapFunc::NewText(
                    pstSoap, uiPoint == std::string::npos ? oEntry.m_strText : oEntry.m_strText.substr(uiPoint + 1));
            } else if (oEntry.m_iType == 1) {
                pstText->Type = CSoapFunc::NewText(pstSoap, "Plain");
                pstText->PlainText = CSoapFunc::NewText(pstSoap, oEntry.m_strText);
            }
            if (pstSoap->error == SOAP_EOM)
                return TAVRIN_E_NO_MEMORY;
            if (resign(pstSoap) != TAVRIN_E_SUCCEED)
                return TAVRIN_E_FAILED;
            _trt__SetOSD stRequest;
            stRequest.OSD = pstConfig;
            _trt__SetOSDResponse stResponse;
            if (soap_call___trt__SetOSD(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
        }
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
