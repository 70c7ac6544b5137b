#include "api/config.h"

#include <cstring>

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/alarm_io.h"
#include "tavrin/audio.h"
#include "tavrin/config.h"
#include "tavrin/device_info.h"
#include "tavrin/device_time.h"
#include "tavrin/disk.h"
#include "tavrin/errors.h"
#include "tavrin/imaging.h"
#include "tavrin/network.h"
#include "tavrin/osd.h"
#include "tavrin/ptz.h"
#include "tavrin/schedule.h"
#include "tavrin/smart.h"
#include "tavrin/video.h"

namespace ns_OstrelDEV {

namespace {

template <class Record>
Record& recordIn(void* pvBuffer)
{
    return *static_cast<Record*>(pvBuffer);
}

// Every configuration code that the library serves, in the order of the codes.
const std::initializer_list<ConfigCommand> gastConfigCommands = {
    {TAVRIN_GET_DEVICECFG, ConfigDirection::Get, "TAVRIN_GET_DEVICECFG", sizeof(tagTAVRINDeviceBasicInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDeviceInfo(recordIn<tagTAVRINDeviceBasicInfo>(pvBuffer));
     }},
    {TAVRIN_GET_NTPCFG, ConfigDirection::Get, "TAVRIN_GET_NTPCFG", sizeof(tagTAVRINSystemNTPInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getNTPcfg(recordIn<tagTAVRINSystemNTPInfo>(pvBuffer));
     }},
    {TAVRIN_SET_NTPCFG, ConfigDirection::Set, "TAVRIN_SET_NTPCFG", sizeof(tagTAVRINSystemNTPInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setNTPCfg(recordIn<tagTAVRINSystemNTPInfo>(pvBuffer));
     }},
    {TAVRIN_GET_STREAMCFG, ConfigDirection::Get, "TAVRIN_GET_STREAMCFG", sizeof(tagTAVRINVideoStreamInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getVideoStreamInfo(iChannel, &recordIn<tagTAVRINVideoStreamInfo>(pvBuffer));
     }},
    {TAVRIN_SET_STREAMCFG, ConfigDirection::Set, "TAVRIN_SET_STREAMCFG", sizeof(tagTAVRINVideoStreamInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setVideoStreamInfo(iChannel, &recordIn<tagTAVRINVideoStreamInfo>(pvBuffer));
     }},
    {TAVRIN_GET_STREAMCFG_EX, ConfigDirection::Get, "TAVRIN_GET_STREAMCFG_EX", sizeof(tagTAVRINVideoStreamInfoList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getVideoStreamInfoList(iChannel, &recordIn<tagTAVRINVideoStreamInfoList>(pvBuffer));
     }},
    {TAVRIN_SET_STREAMCFG_EX, ConfigDirection::Set, "TAVRIN_SET_STREAMCFG_EX", sizeof(tagTAVRINVideoStreamInfoList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setVideoStreamInfoList(iChannel, &recordIn<tagTAVRINVideoStreamInfoList>(pvBuffer));
     }},
    {TAVRIN_GET_VIDEOMODECFG, ConfigDirection::Get, "TAVRIN_GET_VIDEOMODECFG", sizeof(tagTAVRINVideoModeInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getVideoModeInfo(iChannel, &recordIn<tagTAVRINVideoModeInfo>(pvBuffer));
     }},
    {TAVRIN_SET_VIDEOMODECFG, ConfigDirection::Set, "TAVRIN_SET_VIDEOMODECFG", sizeof(tagTAVRINVideoModeInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setVideoModeInfo(iChannel, &recordIn<tagTAVRINVideoModeInfo>(pvBuffer));
     }},
    {TAVRIN_GET_PTZPRESETS, ConfigDirection::Get, "TAVRIN_GET_PTZPRESETS", sizeof(tagstTAVRINPtzAllPresets),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getPTZPresetList(iChannel, &recordIn<tagstTAVRINPtzAllPresets>(pvBuffer));
     }},
    {TAVRIN_GET_OSDCFG, ConfigDirection::Get, "TAVRIN_GET_OSDCFG", sizeof(tagTAVRINOsdCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getOsdCfgs(iChannel, &recordIn<tagTAVRINOsdCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_OSDCFG, ConfigDirection::Set, "TAVRIN_SET_OSDCFG", sizeof(tagTAVRINOsdCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setOsdCfgs(iChannel, &recordIn<tagTAVRINOsdCfgInfo>(pvBuffer));
     }},
    {TAVRIN_GET_OSDCFG_EX, ConfigDirection::Get, "TAVRIN_GET_OSDCFG_EX", sizeof(tagTAVRINChlOsdCfgList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getOsdCfgsEx(iChannel, &recordIn<tagTAVRINChlOsdCfgList>(pvBuffer));
     }},
    {TAVRIN_SET_OSDCFG_EX, ConfigDirection::Set, "TAVRIN_SET_OSDCFG_EX", sizeof(tagTAVRINChlOsdCfgList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setOsdCfgsEx(iChannel, &recordIn<tagTAVRINChlOsdCfgList>(pvBuffer));
     }},
    {TAVRIN_GET_OSD_CONTENT_CFG, ConfigDirection::Get, "TAVRIN_GET_OSD_CONTENT_CFG", sizeof(tagTAVRINOsdContent),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getDeviceOSDContent(iChannel, &recordIn<tagTAVRINOsdContent>(pvBuffer));
     }},
    {TAVRIN_SET_OSD_CONTENT_CFG, ConfigDirection::Set, "TAVRIN_SET_OSD_CONTENT_CFG", sizeof(tagTAVRINOsdContent),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setDeviceOSDContent(iChannel, &recordIn<tagTAVRINOsdContent>(pvBuffer));
     }},
    {TAVRIN_GET_OSD_CONTENT_STYLE_CFG, ConfigDirection::Get, "TAVRIN_GET_OSD_CONTENT_STYLE_CFG",
     sizeof(tagTAVRINOsdContentStyle),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getDeviceOSDContentStyle(iChannel, &recordIn<tagTAVRINOsdContentStyle>(pvBuffer));
     }},
    {TAVRIN_SET_OSD_CONTENT_STYLE_CFG, ConfigDirection::Set, "TAVRIN_SET_OSD_CONTENT_STYLE_CFG",
     sizeof(tagTAVRINOsdContentStyle),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setDeviceOSDContentStyle(iChannel, &recordIn<tagTAVRINOsdContentStyle>(pvBuffer));
     }},
    {TAVRIN_GET_ALARM_OUTPUTCFG, ConfigDirection::Get, "TAVRIN_GET_ALARM_OUTPUTCFG", sizeof(tagTAVRINAlarmOutputList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getAlarmOutputList(iChannel, recordIn<tagTAVRINAlarmOutputList>(pvBuffer));
     }},
    {TAVRIN_SET_ALARM_OUTPUTCFG, ConfigDirection::Set, "TAVRIN_SET_ALARM_OUTPUTCFG", sizeof(tagTAVRINAlarmOutputInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setAlarmOutputInfo(recordIn<tagTAVRINAlarmOutputInfo>(pvBuffer));
     }},
    {TAVRIN_TRIGGER_ALARM_OUTPUT, ConfigDirection::Set, "TAVRIN_TRIGGER_ALARM_OUTPUT",
     sizeof(tagTAVRINTriggerAlarmOutput),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.triggerAlarmOutput(recordIn<tagTAVRINTriggerAlarmOutput>(pvBuffer));
     }},
    {TAVRIN_GET_ALARM_INPUTCFG, ConfigDirection::Get, "TAVRIN_GET_ALARM_INPUTCFG", sizeof(tagTAVRINAlarmInputInfoList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getAlarmInputInfo(iChannel, recordIn<tagTAVRINAlarmInputInfoList>(pvBuffer));
     }},
    {TAVRIN_GET_MANUAL_ALARM_CFG, ConfigDirection::Get, "TAVRIN_GET_MANUAL_ALARM_CFG",
     sizeof(tagTAVRINOutputSwitchesAlarmStatusList),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getOutputSwitchesAlarmStatusList(iChannel,
                                                        recordIn<tagTAVRINOutputSwitchesAlarmStatusList>(pvBuffer));
     }},
    {TAVRIN_SET_MANUAL_ALARM_CFG, ConfigDirection::Set, "TAVRIN_SET_MANUAL_ALARM_CFG",
     sizeof(tagTAVRINOutputSwitchesManualAlarmInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setOutputSwitchesManualAlarmStatus(recordIn<tagTAVRINOutputSwitchesManualAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_GET_IMAGECFG, ConfigDirection::Get, "TAVRIN_GET_IMAGECFG", sizeof(tagTAVRINImagingSetting),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getImagingCfg(iChannel, recordIn<tagTAVRINImagingSetting>(pvBuffer));
     }},
    {TAVRIN_SET_IMAGECFG, ConfigDirection::Set, "TAVRIN_SET_IMAGECFG", sizeof(tagTAVRINImagingSetting),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setImagingCfg(iChannel, recordIn<tagTAVRINImagingSetting>(pvBuffer));
     }},
    {TAVRIN_GET_NETWORKCFG, ConfigDirection::Get, "TAVRIN_GET_NETWORKCFG", sizeof(tagTAVRINNetworkInterfaces),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getNetworkInterfaces(recordIn<tagTAVRINNetworkInterfaces>(pvBuffer));
     }},
    {TAVRIN_SET_NETWORKCFG, ConfigDirection::Set, "TAVRIN_SET_NETWORKCFG", sizeof(tagTAVRINNetworkInterfaces),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setNetworkInterfaces(recordIn<tagTAVRINNetworkInterfaces>(pvBuffer));
     }},
    {TAVRIN_GET_PRIVACYMASKCFG, ConfigDirection::Get, "TAVRIN_GET_PRIVACYMASKCFG", sizeof(tagPrivacyMaskPara),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getPrivacyMaskInfo(iChannel, &recordIn<tagPrivacyMaskPara>(pvBuffer));
     }},
    {TAVRIN_SET_PRIVACYMASKCFG, ConfigDirection::Set, "TAVRIN_SET_PRIVACYMASKCFG", sizeof(tagPrivacyMaskPara),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setPrivacyMaskInfo(iChannel, &recordIn<tagPrivacyMaskPara>(pvBuffer));
     }},
    {TAVRIN_DELETE_PRIVACYMASKCFG, ConfigDirection::Set, "TAVRIN_DELETE_PRIVACYMASKCFG", sizeof(std::int32_t),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         std::int32_t iIndex = 0;
         std::memcpy(&iIndex, pvBuffer, sizeof iIndex);
         return device.deletePrivacyMaskInfo(iChannel, iIndex);
     }},
    {TAVRIN_GET_TAMPERALARM, ConfigDirection::Get, "TAVRIN_GET_TAMPERALARM", sizeof(tagTAVRINTamperAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getTamperAlarmInfo(iChannel, recordIn<tagTAVRINTamperAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_SET_TAMPERALARM, ConfigDirection::Set, "TAVRIN_SET_TAMPERALARM", sizeof(tagTAVRINTamperAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setTamperAlarmInfo(iChannel, recordIn<tagTAVRINTamperAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_GET_MOTIONALARM, ConfigDirection::Get, "TAVRIN_GET_MOTIONALARM", sizeof(tagTAVRINMotionAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getMotionAlarmInfo(iChannel, recordIn<tagTAVRINMotionAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_SET_MOTIONALARM, ConfigDirection::Set, "TAVRIN_SET_MOTIONALARM", sizeof(tagTAVRINMotionAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setMotionAlarmInfo(iChannel, recordIn<tagTAVRINMotionAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_GET_CROSSLINEALARM, ConfigDirection::Get, "TAVRIN_GET_CROSSLINEALARM", sizeof(tagTAVRINCrossLineAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getCrossLineAlarmInfo(iChannel, recordIn<tagTAVRINCrossLineAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_SET_CROSSLINEALARM, ConfigDirection::Set, "TAVRIN_SET_CROSSLINEALARM", sizeof(tagTAVRINCrossLineAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setCrossLineAlarmInfo(iChannel, recordIn<tagTAVRINCrossLineAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_GET_INTRUSIONALARM, ConfigDirection::Get, "TAVRIN_GET_INTRUSIONALARM", sizeof(tagTAVRINIntrusionAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getIntrusionAlarmInfo(iChannel, recordIn<tagTAVRINIntrusionAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_SET_INTRUSIONALARM, ConfigDirection::Set, "TAVRIN_SET_INTRUSIONALARM", sizeof(tagTAVRINIntrusionAlarmInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setIntrusionAlarmInfo(iChannel, recordIn<tagTAVRINIntrusionAlarmInfo>(pvBuffer));
     }},
    {TAVRIN_GET_DISKSINFO, ConfigDirection::Get, "TAVRIN_GET_DISKSINFO", sizeof(tagTAVRINDiskInfoList),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDiskInfoList(recordIn<tagTAVRINDiskInfoList>(pvBuffer));
     }},
    {TAVRIN_GET_PTZSTATUS, ConfigDirection::Get, "TAVRIN_GET_PTZSTATUS", sizeof(tagTAVRINPTZStatus),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getPTZStatus(iChannel, &recordIn<tagTAVRINPTZStatus>(pvBuffer));
     }},
    {TAVRIN_GET_FOCUSINFO, ConfigDirection::Get, "TAVRIN_GET_FOCUSINFO", sizeof(tagTAVRINFocusInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getFocusInfo(iChannel, recordIn<tagTAVRINFocusInfo>(pvBuffer));
     }},
    {TAVRIN_SET_FOCUSINFO, ConfigDirection::Set, "TAVRIN_SET_FOCUSINFO", sizeof(tagTAVRINFocusInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setFocusInfo(iChannel, recordIn<tagTAVRINFocusInfo>(pvBuffer));
     }},
    {TAVRIN_GET_IRCUTFILTERINFO, ConfigDirection::Get, "TAVRIN_GET_IRCUTFILTERINFO", sizeof(tagTAVRINIrFilterInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getIrCutFilterInfo(iChannel, recordIn<tagTAVRINIrFilterInfo>(pvBuffer));
     }},
    {TAVRIN_SET_IRCUTFILTERINFO, ConfigDirection::Set, "TAVRIN_SET_IRCUTFILTERINFO", sizeof(tagTAVRINIrFilterInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setIrCutFilterInfo(iChannel, recordIn<tagTAVRINIrFilterInfo>(pvBuffer));
     }},
    {TAVRIN_GET_DEFOGGINGINFO, ConfigDirection::Get, "TAVRIN_GET_DEFOGGINGINFO", sizeof(tagTAVRINDefoggingInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getDefoggingInfo(iChannel, recordIn<tagTAVRINDefoggingInfo>(pvBuffer));
     }},
    {TAVRIN_SET_DEFOGGINGINFO, ConfigDirection::Set, "TAVRIN_SET_DEFOGGINGINFO", sizeof(tagTAVRINDefoggingInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setDefoggingInfo(iChannel, recordIn<tagTAVRINDefoggingInfo>(pvBuffer));
     }},
    {TAVRIN_GET_RECORDPLANINFO, ConfigDirection::Get, "TAVRIN_GET_RECORDPLANINFO", sizeof(tagTAVRINRecordPlanCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getVideoPlanConfig(iChannel, recordIn<tagTAVRINRecordPlanCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_RECORDPLANINFO, ConfigDirection::Set, "TAVRIN_SET_RECORDPLANINFO", sizeof(tagTAVRINRecordPlanCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setVideoPlanConfig(iChannel, recordIn<tagTAVRINRecordPlanCfgInfo>(pvBuffer));
     }},
    {TAVRIN_GET_DST_CFG, ConfigDirection::Get, "TAVRIN_GET_DST_CFG", sizeof(tagTAVRINDSTCfgInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDSTCfgInfo(recordIn<tagTAVRINDSTCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_DST_CFG, ConfigDirection::Set, "TAVRIN_SET_DST_CFG", sizeof(tagTAVRINDSTCfgInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setDSTCfgInfo(recordIn<tagTAVRINDSTCfgInfo>(pvBuffer));
     }},
    {TAVRIN_GET_AUDIOIN_CFG, ConfigDirection::Get, "TAVRIN_GET_AUDIOIN_CFG", sizeof(tagTAVRINAudioInputCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getAudioInputCfgInfo(iChannel, recordIn<tagTAVRINAudioInputCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_AUDIOIN_CFG, ConfigDirection::Set, "TAVRIN_SET_AUDIOIN_CFG", sizeof(tagTAVRINAudioInputCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setAudioInputCfgInfo(iChannel, recordIn<tagTAVRINAudioInputCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_DNS_CFG, ConfigDirection::Set, "TAVRIN_SET_DNS_CFG", sizeof(tagTAVRINDNSInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setDeviceDNSInfo(recordIn<tagTAVRINDNSInfo>(pvBuffer));
     }},
    {TAVRIN_GET_DNS_CFG, ConfigDirection::Get, "TAVRIN_GET_DNS_CFG", sizeof(tagTAVRINDNSInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDeviceDNSInfo(recordIn<tagTAVRINDNSInfo>(pvBuffer));
     }},
    {TAVRIN_SET_NETWORK_CARDS, ConfigDirection::Set, "TAVRIN_SET_NETWORK_CARDS", sizeof(tagTAVRINNetworkCardsInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.setDeviceNetWorkCardsInfo(recordIn<tagTAVRINNetworkCardsInfo>(pvBuffer));
     }},
    {TAVRIN_GET_NETWORK_CARDS, ConfigDirection::Get, "TAVRIN_GET_NETWORK_CARDS", sizeof(tagTAVRINNetworkCardsInfo),
     [](CVavUzeice& device, std::int32_t, void* pvBuffer) {
         return device.getDeviceNetWorkCardsInfo(recordIn<tagTAVRINNetworkCardsInfo>(pvBuffer));
     }},
};

} // namespace

OpResult runCommand(std::initializer_list<ConfigCommand> table, ConfigDirection eDirection, CVavUzeice& device,
                    std::int32_t iChannel, std::uint32_t uiCommand, void* pvBuffer, std::uint32_t uiSize)
{
    for (const ConfigCommand& row : table) {
        if (row.uiCode != uiCommand || row.eDirection != eDirection)
            continue;
        if (uiSize < row.uiSize) {
            if (eDirection == ConfigDirection::Get)
                TLOG(4, "%s. Invalid param, out buffer size : [ %d ] <  need size [ %d ]", row.pszName,
                     static_cast<int>(uiSize), static_cast<int>(row.uiSize));
            else
                TLOG(4, "%s. Invalid param, in buffer size : [ %d ] <  need size [ %d ]", row.pszName,
                     static_cast<int>(uiSize), static_cast<int>(row.uiSize));
            return OpResult::logged(TAVRIN_E_INVALID_PARAM);
        }
        return row.pfOperation(device, iChannel, pvBuffer);
    }
    return TAVRIN_E_FAILED;
}

std::int32_t getDevConfig(std::initializer_list<ConfigCommand> table, void* lpUserID, std::int32_t dwChannelID,
                          std::uint32_t dwCommand, void* lpOutBuffer, std::uint32_t dwOutBufferSize,
                          std::uint32_t* pdwBytesReturned) noexcept
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Get Dev Cfg fail, retcode : %d, command Type : %d", iCode, static_cast<int>(dwCommand));
    };
    return deviceCall(Frame("TAVRIN_GetDevConfig").failLine(failLine),
                      {ARG(lpUserID), ARG(lpOutBuffer), ARG(pdwBytesReturned)}, nullptr, [&](CVavUzeice& device) {
                          return runCommand(table, ConfigDirection::Get, device, dwChannelID, dwCommand, lpOutBuffer,
                                            dwOutBufferSize);
                      });
}

std::int32_t setDevConfig(std::initializer_list<ConfigCommand> table, void* lpUserID, std::int32_t dwChannelID,
                          std::uint32_t dwCommand, void* lpInBuffer, std::uint32_t dwInBufferSize) noexcept
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set Dev Cfg fail, retcode : %d, command Type : %d", iCode, static_cast<int>(dwCommand));
    };
    return deviceCall(Frame("TAVRIN_SetDevConfig").failLine(failLine), {ARG(lpUserID), ARG(lpInBuffer)}, nullptr,
                      [&](CVavUzeice& device) {
                          return runCommand(table, ConfigDirection::Set, device, dwChannelID, dwCommand, lpInBuffer,
                                            dwInBufferSize);
                      });
}

} // namespace ns_OstrelDEV

int32_t TAVRIN_GetDevConfig(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpOutBuffer,
                            uint32_t dwOutBufferSize, uint32_t* pdwBytesReturned)
{
    return ns_OstrelDEV::getDevConfig(ns_OstrelDEV::gastConfigCommands, lpUserID, dwChannelID, dwCommand, lpOutBuffer,
                                      dwOutBufferSize, pdwBytesReturned);
}

int32_t TAVRIN_SetDevConfig(void* lpUserID, int32_t dwChannelID, uint32_t dwCommand, void* lpInBuffer,
                            uint32_t dwInBufferSize)
{
    return ns_OstrelDEV::setDevConfig(ns_OstrelDEV::gastConfigCommands, lpUserID, dwChannelID, dwCommand, lpInBuffer,
                                      dwInBufferSize);
}
