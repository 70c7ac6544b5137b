// What a device can do: the capability types, each bound to one device operation and a record size like a
// configuration code.
#include "tavrin/capability.h"
#include "api/config.h"
#include "api/frame.h"
#include "base/bp_log.h"

namespace ns_OstrelDEV {

namespace {

template <class Record>
Record& recordIn(void* pvBuffer)
{
    return *static_cast<Record*>(pvBuffer);
}

// The size line of the smart type names the function, not the type.
const std::initializer_list<ConfigCommand> gastCapabilityTypes = {
    {TAVRIN_CAP_VIDEO_ENCODE, ConfigDirection::Get, "TAVRIN_CAP_VIDEO_ENCODE", sizeof(tagTAVRINVideoStreamCap),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getVideoEncodeCap(iChannel, recordIn<tagTAVRINVideoStreamCap>(pvBuffer));
     }},
    {TAVRIN_CAP_OSD, ConfigDirection::Get, "TAVRIN_CAP_OSD", sizeof(tagTAVRINOsdCapabilities),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getDeviceOSDCapability(iChannel, &recordIn<tagTAVRINOsdCapabilities>(pvBuffer));
     }},
    {TAVRIN_CAP_SMART, ConfigDirection::Get, "TAVRIN_GetDeviceCapability", sizeof(tagTAVRINSmartCapInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getSmartCapInfo(iChannel, &recordIn<tagTAVRINSmartCapInfo>(pvBuffer));
     }},
    {TAVRIN_CAP_VIDEO_ENCODE_EX, ConfigDirection::Get, "TAVRIN_CAP_VIDEO_ENCODE_EX",
     sizeof(tagTAVRINVideoCapabilityInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.GetVideoStreamCap(iChannel, &recordIn<tagTAVRINVideoCapabilityInfo>(pvBuffer));
     }},
};

const std::initializer_list<ConfigCommand> gastDeviceCapabilityTypes = {
    {TAVRIN_DEV_CAPABILITY_FACE, ConfigDirection::Get, "TAVRIN_DEV_CAPABILITY_FACE", sizeof(tagTAVRINDevFaceCapInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDevFaceCapInfo(&recordIn<tagTAVRINDevFaceCapInfo>(pvBuffer));
     }},
};

/** Whether the type's operation was called for this buffer, so that its size is reported. */
bool reportsSize(std::uint32_t uiType, std::uint32_t uiReportedType, std::uint32_t uiSize, std::uint32_t uiRecord)
{
    return uiType == uiReportedType && uiSize >= uiRecord;
}

} // namespace

} // namespace ns_OstrelDEV

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetDeviceCapability(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpOutBuffer,
                                   uint32_t dwOutBufferSize, uint32_t* pdwBytesReturned)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get Device cap fail,Command type : %d, retcode : %d", static_cast<int>(dwCommand), iCode);
    };
    return deviceCall(Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(lpOutBuffer), ARG(pdwBytesReturned)},
                      nullptr, [&](CVavUzeice& device) {
                          const OpResult result = runCommand(gastCapabilityTypes, ConfigDirection::Get, device,
                                                             dwChannelID, dwCommand, lpOutBuffer, dwOutBufferSize);
                          if (reportsSize(dwCommand, TAVRIN_CAP_SMART, dwOutBufferSize, sizeof(tagTAVRINSmartCapInfo)))
                              *pdwBytesReturned = sizeof(tagTAVRINSmartCapInfo);
                          return result;
                      });
}

int32_t TAVRIN_GetDeviceCapabilityInfo(void* lpUserID, uint32_t dwCommand, void* lpOutBuffer, uint32_t dwOutBufferSize,
                                       uint32_t* pudwBytesReturned)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get Device cap fail, Cap type : %d, retcode : %d", static_cast<int>(dwCommand), iCode);
    };
    return deviceCall(
        Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(lpOutBuffer), ARG(pudwBytesReturned)}, nullptr,
        [&](CVavUzeice& device) {
            const OpResult result = runCommand(gastDeviceCapabilityTypes, ConfigDirection::Get, device, 0, dwCommand,
                                               lpOutBuffer, dwOutBufferSize);
            if (reportsSize(dwCommand, TAVRIN_DEV_CAPABILITY_FACE, dwOutBufferSize, sizeof(tagTAVRINDevFaceCapInfo)))
                *pudwBytesReturned = sizeof(tagTAVRINDevFaceCapInfo);
            return result;
        });
}
