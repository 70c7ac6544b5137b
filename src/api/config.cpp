#include "api/config.h"

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/alarm_io.h"
#include "tavrin/audio.h"
#include "tavrin/config.h"
#include "tavrin/disk.h"
#include "tavrin/errors.h"
#include "tavrin/imaging.h"
#include "tavrin/ptz.h"
#include "tavrin/schedule.h"
#include "tavrin/smart.h"

namespace ns_OstrelDEV {

namespace {

template <class Record>
Record& recordIn(void* pvBuffer)
{
    return *static_cast<Record*>(pvBuffer);
}

// Every configuration code that the library serves, in the order of the codes.
const std::initializer_list<ConfigCommand> gastConfigCommands = {
    {TAVRIN_GET_PTZPRESETS, ConfigDirection::Get, "TAVRIN_GET_PTZPRESETS", sizeof(tagstTAVRINPtzAllPresets),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getPTZPresetList(iChannel, &recordIn<tagstTAVRINPtzAllPresets>(pvBuffer));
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
    {TAVRIN_GET_PTZSTATUS, ConfigDirection::Get, "TAVRIN_GET_PTZSTATUS", sizeof(tagTAVRINPTZStatus),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getPTZStatus(iChannel, &recordIn<tagTAVRINPTZStatus>(pvBuffer));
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
    {TAVRIN_GET_AUDIOIN_CFG, ConfigDirection::Get, "TAVRIN_GET_AUDIOIN_CFG", sizeof(tagTAVRINAudioInputCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.getAudioInputCfgInfo(iChannel, recordIn<tagTAVRINAudioInputCfgInfo>(pvBuffer));
     }},
    {TAVRIN_SET_AUDIOIN_CFG, ConfigDirection::Set, "TAVRIN_SET_AUDIOIN_CFG", sizeof(tagTAVRINAudioInputCfgInfo),
     [](CVavUzeice& device, std::int32_t iChannel, void* pvBuffer) {
         return device.setAudioInputCfgInfo(iChannel, recordIn<tagTAVRINAudioInputCfgInfo>(pvBuffer));
     }},
};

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

} // namespace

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
