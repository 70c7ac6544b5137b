// The devices behind a recorder's channels, and the software interfaces that a device offers.

#include <cstring>

#include "api/find.h"
#include "tavrin/device_info.h"

using namespace ns_OstrelDEV;

namespace {

// The channel and the five texts; the application's reserved bytes stay as they were.
void copyIdentity(const tagTAVRINChlDeviceInfo& stFrom, tagTAVRINChlDeviceInfo& stTo)
{
    stTo.iChannelID = stFrom.iChannelID;
    std::memcpy(stTo.szDeviceModel, stFrom.szDeviceModel, sizeof stTo.szDeviceModel);
    std::memcpy(stTo.szSerialNumber, stFrom.szSerialNumber, sizeof stTo.szSerialNumber);
    std::memcpy(stTo.szFirmwareVersion, stFrom.szFirmwareVersion, sizeof stTo.szFirmwareVersion);
    std::memcpy(stTo.szHardwareID, stFrom.szHardwareID, sizeof stTo.szHardwareID);
    std::memcpy(stTo.szUbootVersion, stFrom.szUbootVersion, sizeof stTo.szUbootVersion);
}

FindFamily<CDevChlInfoQryList> channelDevices()
{
    FindFamily<CDevChlInfoQryList> family{"pDevChlInfoQryList", "Find device channel list",
                                          "Find device channel list succeed, find handle",
                                          "Close find device channel succeed, find handle"};
    family.pfCopy = copyIdentity;
    return family;
}
const FindFamily<CDevChlInfoQryList> gstChannelDevices = channelDevices();

FindFamily<CSDKInfoList> sdkInfos()
{
    FindFamily<CSDKInfoList> family{"pSDKInfoList", "Get SDK Info List", "Get SDK Info List success, find handle",
                                    "TAVRIN_FindCloseSDKInfo succeed, find handle"};
    family.iCloseForeign = TAVRIN_E_NULL_POINT;
    return family;
}
const FindFamily<CSDKInfoList> gstSDKInfos = sdkInfos();

} // namespace

int32_t TAVRIN_GetDeviceChlInfo(void* lpUserID, int32_t dwChannelID, tagTAVRINChlDeviceInfo* pstStatisticCond)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstStatisticCond)},
                      "Get device channel info",
                      [&](CVavUzeice& device) { return device.getDeviceChlInfo(dwChannelID, *pstStatisticCond); });
}

int32_t TAVRIN_GetRecordingCap(void* lpUserID, int32_t* pbSupportRecord)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pbSupportRecord)}, "Get Recording capabilities",
                      [&](CVavUzeice& device) { return device.getRecordingCap(*pbSupportRecord); });
}

void* TAVRIN_FindDeviceChlList(void* lpUserID)
{
    return findCall(__func__, gstChannelDevices, {ARG(lpUserID)},
                    [](CVavUzeice& device, CDevChlInfoQryList& list) { return device.getChlDeviceInfoList(list); });
}

int32_t TAVRIN_FindNextDeviceChlInfo(void* lpFindHandle, tagTAVRINChlDeviceInfo* pstDeviceInfo)
{
    return findNext(__func__, gstChannelDevices, {ARG(lpFindHandle), ARG(pstDeviceInfo)}, lpFindHandle, pstDeviceInfo);
}

int32_t TAVRIN_FindCloseDeviceChlList(void* lpFindHandle)
{
    return findClose(__func__, gstChannelDevices, {ARG(lpFindHandle)}, lpFindHandle);
}

void* TAVRIN_GetSDKInfoList(void* lpUserID)
{
    return findCall(__func__, gstSDKInfos, {ARG(lpUserID)},
                    [](CVavUzeice& device, CSDKInfoList& list) { return device.getSDKInfoList(list); });
}

int32_t TAVRIN_FindNextSDKInfo(void* lpFindHandle, tagTAVRINSDKInfo* pstSDKInfo)
{
    // A null record is refused without a line of its own.
    return findNext(__func__, gstSDKInfos, {ARG(lpFindHandle)}, lpFindHandle, pstSDKInfo);
}

int32_t TAVRIN_FindCloseSDKInfo(void* lpFindHandle)
{
    return findClose(__func__, gstSDKInfos, {ARG(lpFindHandle)}, lpFindHandle);
}
