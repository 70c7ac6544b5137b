// The identity of a device and of the devices behind its channels.
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kHylaRecorderType = 4;

const HylaField<CHYLADeviceInfo> kIdentityFields[] = {
    field<&CHYLADeviceInfo::m_strDeviceModel>("DeviceModel"),
    field<&CHYLADeviceInfo::m_strSerialNumber>("SerialNumber"),
    field<&CHYLADeviceInfo::m_strFirmwareVersion>("FirmwareVersion"),
    field<&CHYLADeviceInfo::m_strHardwareID>("HardewareID"),
    field<&CHYLADeviceInfo::m_strUbootVersion>("UbootVersion"),
};

constexpr char kEnvelopeFail[] = "Analysis Responce fail, retcode : %d, url : %s, response : %s";

} // namespace

int CHYLAPlus::getDeviceInfo(CHYLADeviceInfo& oInfo)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/System/DeviceInfo";
    stCall.pszFirstFail = "Http Get device info fail, retcode: %d, url: %s";
    stCall.pszEnvelopeFail = kEnvelopeFail;
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();

    // The record carries the adapter's type, which only a recorder's own type changes.
    CJsonFunc::GetINT32(oReply.data(), "DeviceType", oInfo.m_iDeviceType);
    {
        const std::lock_guard<std::mutex> guard(m_oStateLock);
        if (oInfo.m_iDeviceType == kHylaRecorderType)
            m_stLoginInfo.m_eDeviceType = TAVRIN_DEVICE_HYLA_NVR;
        oInfo.m_iDeviceType = m_stLoginInfo.m_eDeviceType;
    }
    return oReply.read(oInfo, kIdentityFields);
}

int CHYLAPlus::getChlDeviceInfo(int iChannel, CHYLADeviceInfo& oInfo)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Channels/" + std::to_string(convIPCChannelID(iChannel)) + "/System/DeviceInfo";
    stCall.pszFirstFail = "Http Get device channel info fail, retcode: %d, url: %s";
    stCall.pszEnvelopeFail = kEnvelopeFail;
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    oInfo.m_iChannelID = iChannel;
    return oReply.read(oInfo, kIdentityFields);
}

} // namespace ns_OstrelDEV
