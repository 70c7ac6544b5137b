// The devices behind a recorder's channels.

#include <cstring>

#include "base/bp_log.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

namespace {

template <std::size_t N>
void copyText(char (&szTo)[N], const std::string& strFrom)
{
    const std::size_t uiLength = std::min(strFrom.size(), N - 1);
    std::memcpy(szTo, strFrom.data(), uiLength);
    szTo[uiLength] = '\0';
}

} // namespace

int CVavUzeice::getDeviceChlInfo(int iChannel, tagTAVRINChlDeviceInfo& stInfo)
{
    CHYLADeviceInfo oInfo;
    const int iRet = m_oHylaPlus.getChlDeviceInfo(iChannel, oInfo);
    if (iRet != 0) {
        TLOG(4, "Get channel Device info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(),
             static_cast<void*>(this));
        return iRet;
    }
    // The reply names no channel.
    stInfo.iChannelID = 0;
    copyText(stInfo.szFirmwareVersion, oInfo.m_strFirmwareVersion);
    copyText(stInfo.szHardwareID, oInfo.m_strHardwareID);
    copyText(stInfo.szSerialNumber, oInfo.m_strSerialNumber);
    copyText(stInfo.szDeviceModel, oInfo.m_strDeviceModel);
    copyText(stInfo.szUbootVersion, oInfo.m_strUbootVersion);
    return 0;
}

} // namespace ns_OstrelDEV
