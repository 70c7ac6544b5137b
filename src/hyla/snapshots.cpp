// The pictures that a device took when an alarm fired: searching their addresses, and downloading one of them.
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

struct SnapshotType {
    int iCode;
    const char* pszName;
};

const SnapshotType gastAlarmSnapshotype[] = {
    {0, "MotionAlarmOn"},
    {1, "VideoLossAlarmOn"},
    {2, "AbnormalAudioOn"},
    {3, "InputAlarmOn"},
};

constexpr char kSearchFail[] = "Http Get Alarm Snap Shot URL fail, retcode: %d, url : %s";
constexpr char kDownloadFail[] = "Save snapshot file. Http Get snapshot file fail, retcode : %d, snapshot url : %s";
constexpr std::size_t kMaxFilePath = 259;

/** Appends one zero-filled record per picture; a "Num" beyond the list takes what is there. */
int readPictures(const Reply& oReply, CAlarmPicQryList& oList, const char* pszNone, const char* pszMissing)
{
    std::uint32_t uiCount = 0;
    CJsonFunc::GetUINT32(oReply.data(), "Num", uiCount);
    if (uiCount == 0)
        return oReply.fail(41, pszNone);
    const cJSON* pPictures = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "PicInfos", pPictures) < 0)
        return oReply.fail(40, pszMissing);
    std::uint32_t i = 0;
    for (const cJSON* pItem = pPictures ? pPictures->child : nullptr; pItem && i < uiCount; pItem = pItem->next, ++i) {
        tagTAVRINAlarmSnapShotPicInfo stInfo{};
        CJsonFunc::GetString(pItem, "URL", stInfo.szURL, sizeof stInfo.szURL);
        CJsonFunc::GetString(pItem, "Name", stInfo.szName, sizeof stInfo.szName);
        CJsonFunc::GetINT32(pItem, "Size", stInfo.iSize);
        oList.push(stInfo);
    }
    return 0;
}

/** A refused search is -1 whatever the device said. */
Reply searchReply(const CHYLAPlus& oAdapter, const std::string& strPath)
{
    HylaCall stCall;
    stCall.strPath = strPath;
    stCall.pszFirstFail = kSearchFail;
    return oAdapter.request(stCall);
}

} // namespace

int CHYLAPlus::getAlarmSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList)
{
    const char* pszType = nullptr;
    for (const SnapshotType& stRow : gastAlarmSnapshotype)
        if (stRow.iCode == stCond.iAlarmType) {
            pszType = stRow.pszName;
            break;
        }
    if (!pszType) {
        TLOG(4, "Get Alarm SnapShot URL fail,enAlarmType is invaild,retcode: %d", 5);
        return 5;
    }
    const Reply oReply =
        searchReply(*this, "/HYLA/V1.0/Channels/" + std::to_string(convIPCChannelID(stCond.iChannelID)) +
                               "/Alarm/SnapshotURL?Type=" + pszType + "&Time=" + std::to_string(stCond.tTime));
    if (!oReply.ok())
        return -1;
    return readPictures(oReply, oList, "Picture number:0,, retcode : %d, url : %s",
                        "PicInfos is NULL, url : %s, response : %s");
}

int CHYLAPlus::getAlarmInputSnapShotURL(const tagTAVRINAlarmSnapShotCond& stCond, CAlarmPicQryList& oList)
{
    const Reply oReply = searchReply(*this, "/HYLA/V1.0/IO/InputSwitches/" + std::to_string(stCond.iInputSwitchID) +
                                                "/Alarm/SnapshotURL?Time=" + std::to_string(stCond.tTime));
    if (!oReply.ok())
        return -1;
    return readPictures(oReply, oList, "Picture number:0, retcode : %d, url : %s",
                        "Pic Infos is NULL, url : %s, response : %s");
}

int CHYLAPlus::saveSnapShotFile(tagTAVRINSnapShotFileInfo& stInfo, const std::string& strUrl, const std::string& strUri)
{
    HylaCall stCall;
    stCall.strPath = strUri; // the Digest uri
    stCall.bDownload = true;
    stCall.pszDownloadUrl = strUrl.c_str();
    stCall.pszFirstFail = kDownloadFail;
    stCall.pszEnvelopeFail = kDownloadFail;

    if (stInfo.bSaveToFile == 1) {
        const std::string strFile =
            std::string(stInfo.szFilePath, strnlen(stInfo.szFilePath, sizeof stInfo.szFilePath)) + ".jpg";
        if (strFile.size() > kMaxFilePath) {
            TLOG(4, "Save snapshot file. Invalid param, file path length : %zu", strFile.size());
            return 5;
        }
        CCommonFuncDEV::CreateDirectory(strFile.c_str());
        stCall.pszDownloadFile = strFile.c_str();
        return request(stCall).code();
    }

    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    if (!stInfo.pBuffer || stInfo.iBufferLen <= 0) {
        TLOG(4, "Save snapshot file. Invalid param, buffer : %p, buffer length : %d",
             static_cast<void*>(stInfo.pBuffer), stInfo.iBufferLen);
        return 5;
    }
    const std::string& strPicture = oReply.text();
    if (strPicture.size() > static_cast<std::size_t>(stInfo.iBufferLen)) {
        // A cut picture is no picture: the buffer stays as it was.
        TLOG(4, "Save snapshot file. Need more memory, need : %zu, buffer length : %d", strPicture.size(),
             stInfo.iBufferLen);
        return 5;
    }
    std::memset(stInfo.pBuffer, 0, static_cast<std::size_t>(stInfo.iBufferLen));
    std::memcpy(stInfo.pBuffer, strPicture.data(), strPicture.size());
    return 0;
}

} // namespace ns_OstrelDEV
