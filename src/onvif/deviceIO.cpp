#include "onvif/deviceIO.h"

#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace {

constexpr std::size_t kTokenWindow = 64;
constexpr int kMaxVideoInNum = 255;

// Reads a run of decimal digits as a number from 1 to 255; anything else, an empty run or one that would overflow
// included, gives -1.
int videoInNumber(const char* pszDigits, std::size_t uiLength)
{
    if (uiLength == 0)
        return -1;
    int iValue = 0;
    for (std::size_t i = 0; i < uiLength; ++i) {
        if (pszDigits[i] < '0' || pszDigits[i] > '9')
            return -1;
        iValue = iValue * 10 + (pszDigits[i] - '0');
        if (iValue > kMaxVideoInNum)
            return -1;
    }
    return iValue >= 1 ? iValue : -1;
}

} // namespace

namespace ns_OstrelDEV {

CDeviceIO::CDeviceIO() : CSoapClient(deviceIONameSpaces.data()) {}

void CDeviceIO::setDeviceIOUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CDeviceIO::getAlarmInputInfo(CAlarmInputQryList& oInputs)
{
    return call("Get digital inputs fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tmd__GetDigitalInputs stRequest;
        _tmd__GetDigitalInputsResponse stResponse;
        if (soap_call___tmd__GetDigitalInputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__DigitalInput* pstInput : stResponse.DigitalInputs) {
            if (!pstInput || !pstInput->token)
                continue;
            tagTAVRINAlarmInputInfo stInfo;
            std::memset(&stInfo, 0, sizeof stInfo);
            if (!copyWhole(*pstInput->token, stInfo.szToken))
                return unreadableReply(pstSoap);
            oInputs.push(stInfo);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::getVideoOutput(std::vector<std::string>& vecTokens, std::vector<std::string>& vecExtensions)
{
    return call("Get video output fail", [&](soap* pstSoap, const char* pszUrl) {
        _tmd__GetVideoOutputs stRequest;
        _tmd__GetVideoOutputsResponse stResponse;
        if (soap_call___tmd__GetVideoOutputs(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tt__VideoOutput* pstOutput : stResponse.VideoOutputs) {
            if (!pstOutput)
                continue;
            if (pstOutput->token)
                vecTokens.push_back(*pstOutput->token);
            if (pstOutput->Extension && !pstOutput->Extension->__any.empty() && pstOutput->Extension->__any[0])
                vecExtensions.push_back(pstOutput->Extension->__any[0]);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::getVideoOutputCfg(const std::string& strToken, std::string& strExtension)
{
    return call("Get video output cfg fail", [&](soap* pstSoap, const char* pszUrl) {
        _tmd__GetVideoOutputConfiguration stRequest;
        stRequest.VideoOutputToken = strToken;
        _tmd__GetVideoOutputConfigurationResponse stResponse;
        if (soap_call___tmd__GetVideoOutputConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tt__VideoOutputConfiguration* pstCfg = stResponse.VideoOutputConfiguration;
        if (pstCfg && !pstCfg->__any.empty() && pstCfg->__any[0])
            strExtension = pstCfg->__any[0];
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::setVideoOutputCfg(const std::string& strToken, const std::string& strExtension)
{
    return call("Set video output cfg", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tmd__GetVideoOutputConfiguration stGet;
        stGet.VideoOutputToken = strToken;
        _tmd__GetVideoOutputConfigurationResponse stCurrent;
        if (soap_call___tmd__GetVideoOutputConfiguration(pstSoap, pszUrl, nullptr, &stGet, stCurrent) != SOAP_OK) {
            // The read has words of its own; the frame's line is for the write.
            const int iCode = CSoapFunc::ConvertSoapError(pstSoap);
            TLOG(4, "Get video output cfg fail, retcode : %d, url : %s", iCode,
                 CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            pstSoap->error = SOAP_OK;
            return iCode;
        }
        const tt__VideoOutputConfiguration* pstCurrent = stCurrent.VideoOutputConfiguration;
        if (!pstCurrent) {
            TLOG(4, "Video output cfg is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        // Copied out of the reply, so that the write depends on nothing the context keeps of the read.
        std::string strName = pstCurrent->Name ? *pstCurrent->Name : std::string();
        std::string strCfgToken = pstCurrent->token ? *pstCurrent->token : std::string();
        tt__VideoOutputConfiguration stCfg;
        stCfg.Name = pstCurrent->Name ? &strName : nullptr;
        stCfg.token = pstCurrent->token ? &strCfgToken : nullptr;
        stCfg.UseCount = pstCurrent->UseCount;
        stCfg.OutputToken = strToken;
        char* pszExtension = soap_strdup(pstSoap, strExtension.c_str());
        if (!pszExtension) {
            pstSoap->error = SOAP_EOM;
            return TAVRIN_E_NO_MEMORY;
        }
        stCfg.__any.push_back(pszExtension);

        if (resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        _tmd__SetVideoOutputConfiguration stSet;
        stSet.Configuration = &stCfg;
        stSet.ForcePersistence = true;
        _tmd__SetVideoOutputConfigurationResponse stResponse;
        soap_call___tmd__SetVideoOutputConfiguration(pstSoap, pszUrl, nullptr, &stSet, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::getComList(std::vector<std::string>& vecTokens)
{
    return call("get Com List fail", [&](soap* pstSoap, const char* pszUrl) {
        _tmd__GetSerialPorts stRequest;
        _tmd__GetSerialPortsResponse stResponse;
        if (soap_call___tmd__GetSerialPorts(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        for (const tmd__SerialPort* pstPort : stResponse.SerialPort)
            if (pstPort && pstPort->token)
                vecTokens.push_back(*pstPort->token);
        return TAVRIN_E_SUCCEED;
    });
}

int CDeviceIO::getComCfgInfo(const std::string& strToken, unsigned int& uiType)
{
    return call("get Com Cfg Info fail", [&](soap* pstSoap, const char* pszUrl) {
        _tmd__GetSerialPortConfiguration stRequest;
        stRequest.SerialPortToken = strToken;
        _tmd__GetSerialPortConfigurationResponse stResponse;
        if (soap_call___tmd__GetSerialPortConfiguration(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        // A port that was not read must not pass for RS232, the type numbered 0.
        const tmd__SerialPortConfiguration* pstCfg = stResponse.SerialPortConfiguration;
        if (!pstCfg || !pstCfg->type) {
            TLOG(4, "SerialPortConfiguration is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        uiType = static_cast<unsigned int>(*pstCfg->type);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV

int DEVICEIO_getVideoInNumByRelayOutputToken(const char* pszToken, int* piVideoInNum)
{
    static constexpr char kPrefix[] = "AlarmOutput_";
    static constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
    if (!pszToken || !piVideoInNum) {
        TLOG(4, "Input param failed");
        return TAVRIN_E_INVALID_PARAM;
    }
    const std::size_t uiLength = strnlen(pszToken, kTokenWindow);
    if (uiLength < kPrefixLength || std::strncmp(pszToken, kPrefix, kPrefixLength) != 0) {
        TLOG(4, "Input param failed");
        return TAVRIN_E_INVALID_PARAM;
    }
    const char* pszRest = pszToken + kPrefixLength;
    const std::size_t uiRest = uiLength - kPrefixLength;
    if (uiRest > 0 && pszRest[0] == 'D') {
        // The input's digits run from after the "D" to the next underscore.
        const void* pvUnderscore = std::memchr(pszRest + 1, '_', uiRest - 1);
        if (!pvUnderscore)
            return TAVRIN_E_INVALID_PARAM;
        const int iNumber =
            videoInNumber(pszRest + 1, static_cast<std::size_t>(static_cast<const char*>(pvUnderscore) - pszRest - 1));
        if (iNumber < 0)
            return TAVRIN_E_INVALID_PARAM;
        *piVideoInNum = iNumber;
        return TAVRIN_E_SUCCEED;
    }
    // An output of the recorder itself belongs to no video input.
    return videoInNumber(pszRest, uiRest) < 0 ? TAVRIN_E_INVALID_PARAM : TAVRIN_E_SUCCEED;
}
