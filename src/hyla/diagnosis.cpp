// Diagnosis files: their list, the packing status and address of one, and the download of a file.
#include <algorithm>
#include <cstring>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINDiagnosisInfo> kDiagnosisFields[] = {
    field<&tagTAVRINDiagnosisInfo::iTime>("Time"),
    field<&tagTAVRINDiagnosisInfo::szFileName>("FileName"),
    field<&tagTAVRINDiagnosisInfo::iFileSize>("Size"),
};

constexpr std::size_t kMaxLocalName = 259;

/** Percent-encoded, with "/" as it stands, so that a name can add neither parameters nor headers. */
std::string encodedPath(const char* pszText)
{
    std::string strOut;
    for (const char* p = pszText; *p; ++p) {
        std::string strByte(1, *p);
        if (*p != '/')
            CHttp::httpGetEncode(strByte);
        strOut += strByte;
    }
    return strOut;
}

/** A device path is appended to the device's address: it must begin with "/" and hold no control character. */
bool devicePathValid(const char* pszPath)
{
    if (pszPath[0] != '/')
        return false;
    for (const char* p = pszPath; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f)
            return false;
    return true;
}

} // namespace

int CHYLAPlus::getSysDiagnosisFileUrl(const char* pszFileName, tagTAVRINDiagnosisInfoURL& stUrl)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/System/Diagnosis/FileURL";
    if (pszFileName)
        stCall.strPath += "?FileName=" + encodedPath(pszFileName);
    stCall.pszFirstFail = "Http get system diagnosis file url failed, retcode: %d, url: %s, response: %s";
    stCall.pszEnvelopeFail =
        "Get system diagnosis file url failed, Parse response fail, retcode : %d, url : %s, response : %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetString(oReply.data(), "Url", stUrl.szUrl, sizeof stUrl.szUrl);
    return 0;
}

int CHYLAPlus::findSysDiagnosisInfoList(long long llBegin, long long llEnd, std::int32_t& iFileNum,
                                        CDiagnosisInfoList& oList)
{
    HylaCall stCall;
    stCall.strPath =
        "/HYLA/V1.0/System/Diagnosis/Infos?Begin=" + std::to_string(llBegin) + "&End=" + std::to_string(llEnd);
    stCall.pszFirstFail = "Http get system diagnosis info list failed, retcode: %d, url: %s, response: %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetINT32(oReply.data(), "Num", iFileNum);
    return oReply.readList("DiagnosisInfoList", oList, kDiagnosisFields, -1,
                           "DiagnosisInfoList is NULL, url : %s, response : %s",
                           "DiagnosisInfoList Num is NULL, url : %s, response : %s");
}

int CHYLAPlus::queryPackStatus(const char* pszFilePath, std::int32_t& iStatus)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/System/Diagnosis/PackStatus?FilePath=" + encodedPath(pszFilePath);
    stCall.pszFirstFail = "Http get file pack status failed, retcode: %d, url: %s, response: %s";
    stCall.pszEnvelopeFail = "Get file pack status failed, Parse response fail, retcode : %d, url : %s, response : %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetINT32(oReply.data(), "Status", iStatus);
    return 0;
}

int CHYLAPlus::downloadFileStream(tagTAVRINDownDiagnosisFileInfo& stInfo)
{
    const std::size_t uiPathLength = strnlen(stInfo.szDeviceFilePath, sizeof stInfo.szDeviceFilePath);
    if (uiPathLength == sizeof stInfo.szDeviceFilePath || !devicePathValid(stInfo.szDeviceFilePath)) {
        TLOG(4, "download FileStream. Invalid param, device file path length : %zu", uiPathLength);
        return 5;
    }
    const bool bToFile = stInfo.bSaveToFile == 1;
    std::string strLocal;
    if (bToFile) {
        const std::size_t uiLocal = strnlen(stInfo.szFilePath, sizeof stInfo.szFilePath);
        strLocal.assign(stInfo.szFilePath, uiLocal);
        strLocal += ".tgz";
        if (uiLocal == sizeof stInfo.szFilePath || strLocal.size() > kMaxLocalName) {
            TLOG(4, "download FileStream. Invalid param, file path length : %zu", strLocal.size());
            return 5;
        }
        CCommonFuncDEV::CreateDirectory(strLocal.c_str());
    }
    HylaCall stCall;
    stCall.strPath = stInfo.szDeviceFilePath;
    stCall.bDownload = true;
    stCall.pszDownloadFile = bToFile ? strLocal.c_str() : nullptr;
    stCall.lConnectTimeout = 10;
    stCall.lTimeout = 10;
    stCall.pszFirstFail =
        bToFile ? "download FileStream. Http Get Download diagnosisInfo fail, retcode : %d, snapshot url : %s"
                : "download FileStream. Http Get Download diagnosisInfo fail, retcode : %d, download url : %s";
    stCall.pszEnvelopeFail = stCall.pszFirstFail;
    if (!bToFile)
        stCall.llMaxDownload = std::max<std::int32_t>(stInfo.iBufferLen, 0); // never more than the buffer takes
    const Reply oReply = request(stCall);
    if (oReply.code() == 5 && !bToFile) {
        TLOG(4, "download FileStream. Need more memory");
        return 5;
    }
    if (!oReply.ok() || bToFile)
        return oReply.code();

    const std::string& strBody = oReply.text();
    if (stInfo.iBufferLen < 0 || strBody.size() > static_cast<std::size_t>(stInfo.iBufferLen)) {
        TLOG(4, "download FileStream. Need more memory");
        return 5;
    }
    if (stInfo.iBufferLen == 0 || !stInfo.pBuffer)
        return 5;
    std::memset(stInfo.pBuffer, 0, static_cast<std::size_t>(stInfo.iBufferLen));
    std::memcpy(stInfo.pBuffer, strBody.data(), strBody.size());
    stInfo.iBufferLen = static_cast<std::int32_t>(strBody.size());
    return 0;
}

} // namespace ns_OstrelDEV
