// The devices behind a recorder's channels.

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

int CVavUzeice::getDeviceChlInfo(int iChannel, tagTAVRINChlDeviceInfo& stInfo)
{
    CHYLADeviceInfo oInfo;
    const int iRet = m_oHylaPlus.getChlDeviceInfo(iChannel, oInfo);
    if (iRet != 0) {
        TLOG(4, "Get channel Device info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    // The reply names no channel: the record carries the one that was asked for.
    stInfo.iChannelID = oInfo.m_iChannelID;
    copyText(stInfo.szFirmwareVersion, oInfo.m_strFirmwareVersion.c_str());
    copyText(stInfo.szHardwareID, oInfo.m_strHardwareID.c_str());
    copyText(stInfo.szSerialNumber, oInfo.m_strSerialNumber.c_str());
    copyText(stInfo.szDeviceModel, oInfo.m_strDeviceModel.c_str());
    copyText(stInfo.szUbootVersion, oInfo.m_strUbootVersion.c_str());
    return 0;
}

int CVavUzeice::getRecordingCap(std::int32_t& iSupportRecord)
{
    iSupportRecord = m_oOnvif.getRecordingCap();
    // The maker's own devices list search and replay services even when they keep no recordings.
    if (iSupportRecord == 0 || getManufacturer() != 1)
        return 0;
    int iCount = 0;
    const int iRet = m_oOnvif.getRecordingSummary(iCount);
    if (iRet != 0) {
        TLOG(4, "Get Recording Summary fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        iSupportRecord = 0;
        return iRet;
    }
    if (iCount < 1)
        iSupportRecord = 0;
    return 0;
}

} // namespace ns_OstrelDEV
