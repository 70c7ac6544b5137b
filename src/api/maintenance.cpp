// Maintenance of a device: restart, factory default and name over ONVIF; over HYLA firmware upgrade and progress,
// customisation file, configuration clearing, channel permissions, diagnosis files, face-feature galleries and the
// bandwidth report.

#include <cstring>

#include "api/find.h"
#include "tavrin/maintenance.h"

using namespace ns_OstrelDEV;

namespace {

// The status, percentage and channel; the application's reserved bytes stay as they were.
void copyStatus(const tagTAVRINUpgradeStatus& stFrom, tagTAVRINUpgradeStatus& stTo)
{
    stTo.iStatus = stFrom.iStatus;
    stTo.iPercent = stFrom.iPercent;
    stTo.iChannelID = stFrom.iChannelID;
}

FindFamily<CUpgradeStatusQryList> upgradeStatuses()
{
    FindFamily<CUpgradeStatusQryList> family{"pUpgradeStatusQryList", "Get upgrade status by task num",
                                             "Find upgrade status by task num succeed, find handle",
                                             "Close find upgrade status by task num  succeed, find handle"};
    family.pszFind = "TAVRIN_FindUpgradeStatusByTaskNum";
    family.pszNext = "TAVRIN_FindNextUpgradeStatusByTask";
    family.pszClose = "TAVRIN_FindCloseUpgradeStatusByTask";
    family.pfCopy = copyStatus;
    return family;
}
const FindFamily<CUpgradeStatusQryList> gstUpgradeStatuses = upgradeStatuses();

const FindFamily<CChnPermissionQueryList> gstPermissions = {"pChnPermissionList", "Find Channel permission",
                                                            "Find Channel permission success, find handle",
                                                            "Close find channel permision list succeed, find handle"};

// The time, size and name; the name's last byte of the application's record stays as it was.
void copyDiagnosis(const tagTAVRINDiagnosisInfo& stFrom, tagTAVRINDiagnosisInfo& stTo)
{
    stTo.iTime = stFrom.iTime;
    stTo.iFileSize = stFrom.iFileSize;
    std::memcpy(stTo.szFileName, stFrom.szFileName, sizeof stTo.szFileName - 1);
}

FindFamily<CDiagnosisInfoList> diagnosisFiles()
{
    FindFamily<CDiagnosisInfoList> family{"pDiagnosisInfoList", "Find System Diagnosis Info List",
                                          "Find System Diagnosis Info List success, find handle",
                                          "TAVRIN_FindCloseDiagnosisInfo succeed, find handle"};
    family.iCloseForeign = TAVRIN_E_NULL_POINT;
    family.pfCopy = copyDiagnosis;
    return family;
}
const FindFamily<CDiagnosisInfoList> gstDiagnosisFiles = diagnosisFiles();

FindFamily<CFaceFeatureQryList> faceGalleries()
{
    FindFamily<CFaceFeatureQryList> family{
        "TAVRIN_FindFaceFeatureList", "Get Find FaceFeature List",
        "Find TAVRIN_FindFaceFeatureList success,  find handle",
        "TAVRIN_FindClosetFaceFeatureList. Close find record file succeed, find handle"};
    family.iCloseForeign = TAVRIN_E_NO_RESULT;
    return family;
}
const FindFamily<CFaceFeatureQryList> gstFaceGalleries = faceGalleries();

} // namespace

int32_t TAVRIN_Reboot(void* lpUserID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Reboot", [](CVavUzeice& device) {
        std::string strMessage;
        return device.reboot(strMessage);
    });
}

int32_t TAVRIN_RestoreConfig(void* lpUserID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Set System Factory Default",
                      [](CVavUzeice& device) { return device.setSystemFactoryDefault(1); });
}

int32_t TAVRIN_ModifyDeviceName(void* lpUserID, const char* pszDeviceName)
{
    return deviceCall(Frame(__func__).extra(textf(", device name : %s", pszDeviceName ? pszDeviceName : "")),
                      {ARG(lpUserID), ARG(pszDeviceName)}, "Modify Device Name",
                      [&](CVavUzeice& device) { return device.modifyDeviceName(pszDeviceName); });
}

int32_t TAVRIN_GetNetworkBandWidth(void* lpUserID, tagstTAVRINBandWithInfo* pstBandwidthInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstBandwidthInfo)}, "Get network band width Info",
                      [&](CVavUzeice& device) { return device.getNetWorkBandWidth(*pstBandwidthInfo); });
}

int32_t TAVRIN_Upgrade(void* lpUserID, const char* pszFilePath, int32_t* pdwTimeDelay)
{
    constexpr std::size_t kMaxFirmwarePath = 248;
    const auto pathFits = [&]() {
        const std::size_t uiLength = std::strlen(pszFilePath);
        if (uiLength <= kMaxFirmwarePath)
            return 0;
        TLOG(4, "TAVRIN_Upgrade. Invalid param, file path lenth : %d", static_cast<int>(uiLength));
        return static_cast<int>(TAVRIN_E_INVALID_PARAM);
    };
    return deviceCall(Frame(__func__).check(pathFits), {ARG(lpUserID), ARG(pszFilePath), ARG(pdwTimeDelay)},
                      "Upgrade Syatem Firmware",
                      [&](CVavUzeice& device) { return device.upgradeDevFirmware(pszFilePath, *pdwTimeDelay); });
}

int32_t TAVRIN_GetConfigFile(void* lpUserID, const char* pszConfigPath)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pszConfigPath)}, "Backup system cfg",
                      [&](CVavUzeice& device) { return device.getSystemBackup(pszConfigPath); });
}

int32_t TAVRIN_SetConfigFile(void* lpUserID, const char* pszConfigPath)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pszConfigPath)}, "Restore system cfg",
                      [&](CVavUzeice& device) { return device.restoreSystem(pszConfigPath); });
}

int32_t TAVRIN_GetUpgradeInfo(void* lpUserID, int32_t dwChannelID, tagTAVRINUpgradeInfo* pstUpgradeInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUpgradeInfo)}, "Get device upgrade info",
                      [&](CVavUzeice& device) { return device.getUpgradeInfo(dwChannelID, *pstUpgradeInfo); });
}

int32_t TAVRIN_UpgradeDevice(void* lpUserID, tagTAVRINUpgradeDevice* pstUpgradeInfo, char* pszTaskNum)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUpgradeInfo), ARG(pszTaskNum)}, "Upgrade device by chl",
                      [&](CVavUzeice& device) {
                          std::string strTaskID;
                          const int iRet = device.upgradeDevice(*pstUpgradeInfo, strTaskID);
                          if (iRet == 0 && !strTaskID.empty())
                              std::memcpy(pszTaskNum, strTaskID.c_str(), strTaskID.size() + 1);
                          return iRet;
                      });
}

int32_t TAVRIN_GetUpgradeStatus(void* lpUserID, int32_t dwChannelID, tagTAVRINUpgradeStatus* pstUpgradeStatus)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstUpgradeStatus)},
                      "Get upgrade status",
                      [&](CVavUzeice& device) { return device.getUpgradeStatusByChl(dwChannelID, *pstUpgradeStatus); });
}

void* TAVRIN_FindUpgradeStatuses(void* lpUserID)
{
    return findCall(__func__, gstUpgradeStatuses, {ARG(lpUserID)},
                    [](CVavUzeice& device, CUpgradeStatusQryList& list) { return device.getUpgradeStatuses(list); });
}

int32_t TAVRIN_FindNextUpgradeStatus(void* lpFindHandle, tagTAVRINUpgradeStatus* pstUpgradeStatus)
{
    return findNext(__func__, gstUpgradeStatuses, {ARG(lpFindHandle), ARG(pstUpgradeStatus)}, lpFindHandle,
                    pstUpgradeStatus);
}

int32_t TAVRIN_FindCloseUpgradeStatuses(void* lpFindHandle)
{
    return findClose(__func__, gstUpgradeStatuses, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_UploadCustomFile(void* lpUserID, tagTAVRINCustomFileInfo* pstUploadFileInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUploadFileInfo)}, "Upload custom file",
                      [&](CVavUzeice& device) { return device.uploadCustomFile(*pstUploadFileInfo); });
}

int32_t TAVRIN_CleanDevConfig(void* lpUserID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Clean device config",
                      [](CVavUzeice& device) { return device.cleanDevConfig(); });
}

void* TAVRIN_FindChnPermission(void* lpUserID, const char* pszUsername)
{
    return findCall(__func__, gstPermissions, {ARG(lpUserID), ARG(pszUsername)},
                    [&](CVavUzeice& device, CChnPermissionQueryList& list) {
                        return device.getChannelPermission(pszUsername, list);
                    });
}

int32_t TAVRIN_FindNextChnPermission(void* lpFindHandle, tagTAVRINChnPermissionInfo* pstPermissionInfo)
{
    return findNext(__func__, gstPermissions, {ARG(lpFindHandle), ARG(pstPermissionInfo)}, lpFindHandle,
                    pstPermissionInfo);
}

int32_t TAVRIN_FindCloseChnPermission(void* lpFindHandle)
{
    return findClose(__func__, gstPermissions, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_GetSysDiagnosisFileUrl(void* lpUserID, const char* pszFileName,
                                      tagTAVRINDiagnosisInfoURL* pstDiagnosisInfoUrl)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG(pstDiagnosisInfoUrl)}, "Get System Diagnosis File Url",
        [&](CVavUzeice& device) { return device.getSysDiagnosisFileUrl(pszFileName, *pstDiagnosisInfoUrl); });
}

void* TAVRIN_FindSysDiagnosisInfoList(void* lpUserID, int64_t tBeginTime, int64_t tEndTime, int32_t* pdwFileNum)
{
    return findCall(__func__, gstDiagnosisFiles, {ARG(lpUserID), ARG(pdwFileNum)},
                    [&](CVavUzeice& device, CDiagnosisInfoList& list) -> OpResult {
                        std::int64_t llEnd = tEndTime;
                        // An end of 0 is the device's own present.
                        if (llEnd == 0) {
                            const int iRet = _getSysUtcTime_(&device, &llEnd);
                            if (iRet != 0) {
                                TLOG(4, "Get end time fail, retcode : %d, userID : %p", iRet, device.handle());
                                return OpResult::logged(iRet);
                            }
                        }
                        return device.findSysDiagnosisInfoList(tBeginTime, llEnd, *pdwFileNum, list);
                    });
}

int32_t TAVRIN_FindNextDiagnosisInfo(void* lpFindHandle, tagTAVRINDiagnosisInfo* pstDiagnosisInfo)
{
    return findNext(__func__, gstDiagnosisFiles, {ARG(lpFindHandle), ARG(pstDiagnosisInfo)}, lpFindHandle,
                    pstDiagnosisInfo);
}

int32_t TAVRIN_FindCloseDiagnosisInfo(void* lpFindHandle)
{
    return findClose(__func__, gstDiagnosisFiles, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_QueryPackStatus(void* lpUserID, const char* pszFilePath, int32_t* pdwStatus)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pszFilePath), ARG(pdwStatus)}, "Query File Pack Status",
                      [&](CVavUzeice& device) { return device.queryPackStatus(pszFilePath, *pdwStatus); });
}

int32_t TAVRIN_DownloadFileStream(void* lpUserID, tagTAVRINDownDiagnosisFileInfo* pstDiagnosisFileInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstDiagnosisFileInfo)}, "Download Diagnosis File Stream Info",
                      [&](CVavUzeice& device) { return device.downloadFileStream(*pstDiagnosisFileInfo); });
}

void* TAVRIN_FindFaceFeatureList(void* lpUserID, int32_t dwChannelID, uint32_t* pudwGalleyNum)
{
    return findCall(__func__, gstFaceGalleries, {ARG(lpUserID), ARG(pudwGalleyNum)},
                    [&](CVavUzeice& device, CFaceFeatureQryList& list) {
                        return device.getFaceFeatureList(list, dwChannelID, *pudwGalleyNum);
                    });
}

int32_t TAVRIN_FindNextFaceFeatureInfo(void* lpFindHandle, tagTAVRINFaceGalleyInfo* pstFaceGalleyInfo)
{
    return findNext(__func__, gstFaceGalleries, {ARG(lpFindHandle), ARG(pstFaceGalleyInfo)}, lpFindHandle,
                    pstFaceGalleyInfo);
}

int32_t TAVRIN_FindClosetFaceFeatureList(void* lpFindHandle)
{
    return findClose(__func__, gstFaceGalleries, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_SetFaceFeatureFile(void* lpUserID, int32_t dwChannelID, const char* pcFilePath)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pcFilePath)}, "Set Face Feature File",
                      [&](CVavUzeice& device) { return device.setFaceFeatureFile(dwChannelID, pcFilePath); });
}

int32_t TAVRIN_DeleteFaceFeatureFile(void* lpUserID, int32_t dwChannelID)
{
    return deviceCall(__func__, {ARG(lpUserID)}, "Delete Face Feature File",
                      [&](CVavUzeice& device) { return device.deleteFaceFeatureFile(dwChannelID); });
}
