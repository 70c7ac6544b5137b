// Firmware upgrade and its progress, and the customisation file.
#include <cstring>

#include "base/bp_log.h"
#include "base/http.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kUploadAfterRequest = 3; // the upgrade type whose image the library sends itself
constexpr std::size_t kMaxTaskID = 63; // the application's task buffer holds 64 bytes
constexpr int kMaxUploadDelay = 21000; // milliseconds

} // namespace

int CVavUzeice::upgradeDevFirmware(const std::string& strFilePath, std::int32_t& iTimeDelay)
{
    const void* pvSelf = handle();
    COnvifUpgradeInfo stInfo;
    int iRet = m_oOnvif.upgradeDevFirmware(stInfo);
    if (iRet != 0) {
        TLOG(4, "Upgrade device firmware fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
        return iRet;
    }
    // A delay of 0 means the device is ready now.
    if (stInfo.m_iUploadDelay < 0 || stInfo.m_iUploadDelay >= kMaxUploadDelay) {
        TLOG(4, "Upload delay is too long, upload delay : %d", stInfo.m_iUploadDelay);
        return TAVRIN_E_UPGRADE_FAILED;
    }
    if (stInfo.m_iUploadDelay > 0)
        bp_sleep(static_cast<unsigned long>(stInfo.m_iUploadDelay));
    iTimeDelay = stInfo.m_iExpectedDownTime;
    iRet = CHttp::httpPostFile(stInfo.m_strUploadUrl, strFilePath.c_str(), m_strUsername.c_str(), getPasswd().c_str());
    if (iRet != 0) {
        TLOG(4, "Http Post upgrade device firmware fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
             pvSelf);
        return TAVRIN_E_UPGRADE_FAILED;
    }
    return 0;
}

int CVavUzeice::getDeviceInfo(tagTAVRINDeviceBasicInfo& stInfo)
{
    const void* pvSelf = handle();
    COnvifDeviceInfo oInfo;
    int iRet = m_oOnvif.getDeviceInfo(oInfo);
    if (iRet != 0) {
        TLOG(4, "Get device info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
        return iRet;
    }
    copyText(stInfo.szModel, oInfo.m_strModel.c_str());
    copyText(stInfo.szSerialNumber, oInfo.m_strSerialNumber.c_str());
    copyText(stInfo.szFirmwareVersion, oInfo.m_strFirmwareVersion.c_str());

    iRet = getScopesInfo();
    if (iRet != 0) {
        TLOG(4, "Get scopes info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
        return iRet;
    }
    std::string strName;
    iRet = getDevName(strName);
    if (iRet != 0) {
        TLOG(4, "Get device name fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
        strName.clear();
    }
    copyText(stInfo.szDeviceName, strName.c_str());

    COnvifNetworkInterface oInterface;
    iRet = m_oOnvif.getNetworkInterfaces(oInterface);
    if (iRet != 0) {
        TLOG(4, "Get network interfaces for mac address fail, retcode : %d, IP : %s, userID : %p", iRet,
             m_strAddr.c_str(), pvSelf);
        return iRet;
    }
    copyText(stInfo.szMACAddress, oInterface.m_strHwAddress.c_str());
    return 0;
}

int CVavUzeice::getUpgradeInfo(int iChannel, tagTAVRINUpgradeInfo& stInfo)
{
    if (iChannel != 0)
        return 38;
    return m_oHylaPlus.getUpgradeInfo(stInfo);
}

int CVavUzeice::upgradeDevice(tagTAVRINUpgradeDevice stUpgrade, std::string& strTaskID)
{
    const void* pvSelf = handle();
    if (stUpgrade.iChannelNum < 0 || stUpgrade.iChannelNum > 64) {
        TLOG(4, "Upgrade device. Invalid param, channel num : %d", stUpgrade.iChannelNum);
        return 5;
    }
    const std::string strFile(stUpgrade.szFilePath, strnlen(stUpgrade.szFilePath, sizeof stUpgrade.szFilePath));
    if (stUpgrade.iChannelNum == 0) {
        int iRet = m_oHylaPlus.upgradeDevice(stUpgrade);
        if (iRet != 0) {
            TLOG(4, "Upgrade device fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
            return iRet;
        }
        if (stUpgrade.iUpgradeType != kUploadAfterRequest)
            return 0;
        iRet = m_oHylaPlus.uploadFirmware(strFile);
        if (iRet != 0)
            TLOG(4, "Upgrade device. Upload firmware fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
                 pvSelf);
        return iRet;
    }
    std::string strTask;
    int iRet = m_oHylaPlus.upgradeDevChl(stUpgrade, strTask);
    if (iRet != 0) {
        TLOG(4, "Upgrade device by Channel fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), pvSelf);
        return iRet;
    }
    if (strTask.size() > kMaxTaskID) {
        TLOG(4, "Upgrade device by Channel. Task ID too long, length : %zu, IP : %s, userID : %p", strTask.size(),
             m_strAddr.c_str(), pvSelf);
        return 26;
    }
    strTaskID = strTask;
    if (stUpgrade.iUpgradeType != kUploadAfterRequest)
        return 0;
    if (m_oHylaPlus.uploadFirmwareChlEx(strFile, strTask) == 0)
        return 0;
    iRet = m_oHylaPlus.uploadFirmwareChl(strFile, strTask);
    if (iRet != 0)
        TLOG(4, "Upgrade device. Upload file by Channel fail, retcode : %d, IP : %s, userID : %p", iRet,
             m_strAddr.c_str(), pvSelf);
    return iRet;
}

int CVavUzeice::getUpgradeStatuses(CUpgradeStatusQryList& oList)
{
    if (m_iDevType != TAVRIN_DEVICE_IPC && m_iDevType != TAVRIN_DEVICE_FISHEYE_IPC)
        return m_oHylaPlus.getUpgradeStatuses(oList);
    tagTAVRINUpgradeStatus stStatus{};
    const int iRet = m_oHylaPlus.getUpgradeStatus(stStatus);
    if (iRet != 0) {
        TLOG(4, "Get updgrade statuses fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    oList.push(stStatus);
    return 0;
}

int CVavUzeice::getUpgradeStatusByChl(int iChannel, tagTAVRINUpgradeStatus& stStatus)
{
    CUpgradeStatusQryList oList;
    const int iRet = getUpgradeStatuses(oList);
    if (iRet != 0)
        return iRet;
    for (const tagTAVRINUpgradeStatus& stEntry : oList.records()) {
        if (stEntry.iChannelID == iChannel) {
            stStatus = stEntry;
            return 0;
        }
    }
    TLOG(4, "Get updgrade status by chl fail, not find the chlID : %d, IP : %s, userID : %p", iChannel,
         m_strAddr.c_str(), handle());
    return 41;
}

int CVavUzeice::uploadCustomFile(tagTAVRINCustomFileInfo stInfo)
{
    return m_oHylaPlus.uploadCustomFile(
        std::string(stInfo.szFilePath, strnlen(stInfo.szFilePath, sizeof stInfo.szFilePath)),
        std::string(stInfo.szMd5Data, strnlen(stInfo.szMd5Data, sizeof stInfo.szMd5Data)));
}

} // namespace ns_OstrelDEV
