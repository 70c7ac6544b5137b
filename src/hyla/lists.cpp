// The device's integration information, the devices behind its channels and the channel details, as lists.
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINSDKInfo> kSDKInfoFields[] = {
    field<&tagTAVRINSDKInfo::szType>("Type"),
    field<&tagTAVRINSDKInfo::szVersion>("Version"),
};

const HylaField<tagTAVRINChlDeviceInfo> kChlDeviceFields[] = {
    field<&tagTAVRINChlDeviceInfo::iChannelID>("ID"),
    field<&tagTAVRINChlDeviceInfo::szDeviceModel>("DeviceModel"),
    field<&tagTAVRINChlDeviceInfo::szSerialNumber>("SerialNumber"),
    field<&tagTAVRINChlDeviceInfo::szFirmwareVersion>("FirmwareVersion"),
    field<&tagTAVRINChlDeviceInfo::szHardwareID>("HardewareID"),
    field<&tagTAVRINChlDeviceInfo::szUbootVersion>("UbootVersion"),
};

constexpr char kDetailPath[] = "/HYLA/V1.0/Channels/System/ChannelDetailInfos";
constexpr char kDetailFail[] = "Http get device channel detail list fail, retcode: %d, url: %s";
constexpr int kNoDetails = 2; // a channel of this status has no PTZ, stream or address details

// Details come only with a status other than kNoDetails, so these lists are read item by item.
void readDetail(const cJSON* pItem, tagTAVRINVideoChlDetailInfo& stInfo)
{
    CJsonFunc::GetINT32(pItem, "ID", stInfo.dwChannelID);
    CJsonFunc::GetUINT32(pItem, "Status", stInfo.enStatus);
    CJsonFunc::GetString(pItem, "Name", stInfo.szChnName, sizeof stInfo.szChnName);
    if (stInfo.enStatus == kNoDetails)
        return;
    CJsonFunc::GetBool(pItem, "PtzSupport", stInfo.bPtzSupported);
    CJsonFunc::GetINT32(pItem, "StreamNums", stInfo.dwStreamNum);
}

void readDetail(const cJSON* pItem, tagTAVRINVideoChlDetailInfoEx& stInfo)
{
    CJsonFunc::GetINT32(pItem, "ID", stInfo.dwChannelID);
    CJsonFunc::GetUINT32(pItem, "Status", stInfo.enStatus);
    CJsonFunc::GetUINT32(pItem, "ChannelType", stInfo.enChannelType);
    CJsonFunc::GetBool(pItem, "AllowDistribution", stInfo.bAllowDistribution);
    CJsonFunc::GetUINT32(pItem, "VideoFormat", stInfo.enVideoFormat);
    CJsonFunc::GetString(pItem, "Name", stInfo.szChnName, sizeof stInfo.szChnName);
    if (stInfo.enStatus == kNoDetails)
        return;
    CJsonFunc::GetBool(pItem, "PtzSupport", stInfo.bPtzSupported);
    CJsonFunc::GetINT32(pItem, "StreamNums", stInfo.dwStreamNum);
    const cJSON* pAddress = cJSON_GetObjectItem(pItem, "AddressInfo");
    if (!cJSON_IsObject(pAddress))
        return;
    CJsonFunc::GetString(pAddress, "Address", stInfo.szAddress, sizeof stInfo.szAddress);
    CJsonFunc::GetUINT32(pAddress, "Port", stInfo.dwPort);
    CJsonFunc::GetUINT32(pAddress, "AddressType", stInfo.enAddressType);
}

template <class List>
int getDetails(const CHYLAPlus& oAdapter, List& oList, const char* pszMissing, const char* pszEmpty)
{
    const Reply oReply = oAdapter.get(kDetailPath, kDetailFail);
    if (!oReply.ok())
        return oReply.code();
    return oReply.readItems(
        "DetailInfos", oList, [](const cJSON* pItem, typename List::RecordType& stInfo) { readDetail(pItem, stInfo); },
        -1, pszMissing, pszEmpty);
}

} // namespace

int CHYLAPlus::getSDKInfoList(CSDKInfoList& oList)
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/System/IntegrationInfo";
    stCall.pszFirstFail = "Http get integration info list failed, retcode: %d, url: %s";
    stCall.pszRepeatFail = "Http get integration info list failed, retcode: %d, url: %s, response: %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok())
        return oReply.code();
    return oReply.readList("SDKInfoList", oList, kSDKInfoFields, -1, "SDKInfoList is NULL, url : %s, response : %s",
                           "SDKInfoList is empty, url : %s, response : %s");
}

int CHYLAPlus::getChlDeviceInfoList(CDevChlInfoQryList& oList)
{
    const Reply oReply =
        get("/HYLA/V1.0/Channels/System/DeviceInfos", "Http get device channel info list fail, retcode: %d, url: %s");
    if (!oReply.ok())
        return oReply.code();
    return oReply.readList("DeviceInfos", oList, kChlDeviceFields, -1,
                           "GetChlDeviceInfoList. Device Infos Data NULL, url : %s, response : %s",
                           "GetChlDeviceInfoList. Channel device list is empty, url : %s, response : %s");
}

int CHYLAPlus::getChlDeviceDetailList(CDevChlDetailQryList& oList)
{
    return getDetails(*this, oList, "GetChlDeviceDetailList. Device Detail Data NULL, url : %s, response : %s",
                      "GetChlDeviceDetailList. Channel device list is empty, url : %s, response : %s");
}

int CHYLAPlus::getChlDeviceDetailListEx(CDevChlDetailQryListEx& oList)
{
    return getDetails(*this, oList, "GetChlDeviceDetailListEx. Device Detail Data NULL, url : %s, response : %s",
                      "GetChlDeviceDetailListEx. Channel device list is empty, url : %s, response : %s");
}

} // namespace ns_OstrelDEV
