// The PTZ functions, on a device handle and a channel or on a play handle, whose session names both.

#include <cstdlib>

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/errors.h"
#include "tavrin/ptz.h"

using namespace ns_OstrelDEV;

namespace {

// Drags that leave the picture are accepted up to half a picture beyond it.
constexpr int kAreaMax = 15000;
// A rectangle narrower than this in one direction is taken for a line.
constexpr int kAreaMinSide = 50;

/** 0, or 5 after `pszRangeLine` or `pszLineLine` for an area out of range or too thin to be meant. */
int checkArea(const tagTAVRINPtzOperateAreaInfo& stArea, const char* pszRangeLine, const char* pszLineLine)
{
    const int aiValues[] = {stArea.iBeginPointX, stArea.iBeginPointY, stArea.iEndPointX, stArea.iEndPointY};
    for (const int iValue : aiValues) {
        if (iValue < 0 || iValue > kAreaMax) {
            TLOG(4, "%s BeginPointX: %d, BeginPointY : %d, EndPointX : %d, EndPointY : %d", pszRangeLine,
                 stArea.iBeginPointX, stArea.iBeginPointY, stArea.iEndPointX, stArea.iEndPointY);
            return TAVRIN_E_INVALID_PARAM;
        }
    }
    const int iWidth = std::abs(stArea.iBeginPointX - stArea.iEndPointX);
    const int iHeight = std::abs(stArea.iBeginPointY - stArea.iEndPointY);
    // A point, or a rectangle that shares an x or a y, is meant as it is.
    if (iWidth != 0 && iHeight != 0 && (iWidth < kAreaMinSide || iHeight < kAreaMinSide)) {
        TLOG(4, "%sBeginPointX: %d, BeginPointY : %d, EndPointX : %d, EndPointY : %d", pszLineLine, stArea.iBeginPointX,
             stArea.iBeginPointY, stArea.iEndPointX, stArea.iEndPointY);
        return TAVRIN_E_INVALID_PARAM;
    }
    return 0;
}

/** Moves the area into coordinates centred on the picture, y growing upwards: +-5000 at its edges. */
void _convertPosition_(tagTAVRINPtzOperateAreaInfo& stArea)
{
    stArea.iBeginPointX -= 5000;
    stArea.iBeginPointY = 5000 - stArea.iBeginPointY;
    stArea.iEndPointX -= 5000;
    stArea.iEndPointY = 5000 - stArea.iEndPointY;
}

/** The area converted, as a copy, for the device form: the application's record stays as it was. */
tagTAVRINPtzOperateAreaInfo centred(const tagTAVRINPtzOperateAreaInfo& stArea)
{
    tagTAVRINPtzOperateAreaInfo stCentred = stArea;
    _convertPosition_(stCentred);
    return stCentred;
}

} // namespace

int32_t TAVRIN_PTZPreset_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZPresetCmd, char* pszPresetName,
                               int32_t dwPresetID)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d, preset commond : %d, preset ID : %d", dwChannelID,
                                                  dwPTZPresetCmd, dwPresetID)),
                      {ARG(lpUserID)}, "Set PTZ preset", [&](CVavUzeice& device) {
                          return device.ctrlPTZPreset(dwChannelID, dwPTZPresetCmd, pszPresetName, dwPresetID);
                      });
}

int32_t TAVRIN_PTZControl_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZCommand, int32_t dwSpeed)
{
    return deviceCall(
        Frame(__func__).extra(textf(", chl : %d, commond : %d, speed : %d", dwChannelID, dwPTZCommand, dwSpeed)),
        {ARG(lpUserID)}, "Set PTZ control",
        [&](CVavUzeice& device) { return device.ctrlPTZMove(dwChannelID, dwPTZCommand, dwSpeed); });
}

int32_t TAVRIN_PTZHomePosition_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZHomePositionCmd)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d, commond : %d", dwChannelID, dwPTZHomePositionCmd)),
                      {ARG(lpUserID)}, "Set PTZ home position", [&](CVavUzeice& device) {
                          return device.ctrlPTZHomePosition(dwChannelID, dwPTZHomePositionCmd);
                      });
}

int32_t TAVRIN_PTZCruise_Other(void* lpUserID, int32_t dwChannelID, int32_t dwPTZCruiseCmd,
                               tagTAVRINCruiseInfo* pstCruiseInfo)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d, commond : %d", dwChannelID, dwPTZCruiseCmd)),
                      {ARG_LINE(lpUserID, "TAVRIN_PTZCruise_Other.Invalid  param, lpUserID : "), ARG(pstCruiseInfo)},
                      "Ctrl PTZ cruise", [&](CVavUzeice& device) {
                          return device.ctrlPTZCruise(dwChannelID, dwPTZCruiseCmd, pstCruiseInfo);
                      });
}

int32_t TAVRIN_PTZGetCruise(void* lpUserID, int32_t dwChannelID, tagTAVRINCruiseList* pstCruiseList)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstCruiseList)},
                      "Get PTZ Cruise",
                      [&](CVavUzeice& device) { return device.getPTZCruiseList(dwChannelID, pstCruiseList); });
}

int32_t TAVRIN_PTZGetTrackCruise(void* lpUserID, int32_t dwChannelID, tagTAVRINPtzTrackinfo* pstTrackCruiseInfo)
{
    return deviceCall(
        Frame(__func__).extra(textf(", chl : %d", dwChannelID)),
        {ARG(lpUserID), ARG_LINE(pstTrackCruiseInfo, "TAVRIN_PTZGetTrackCruise Invalid param, pstTrackCruiseInfo : ")},
        "Get PTZ Cruise list",
        [&](CVavUzeice& device) { return device.getPTZTrackCruiseList(dwChannelID, pstTrackCruiseInfo); });
}

int32_t TAVRIN_PTZTrackCruise(void* lpUserID, int32_t dwChannelID, int32_t dwPTZTrackCruiseCmd,
                              char* pszTrackCruiseName)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d, commond : %d", dwChannelID, dwPTZTrackCruiseCmd)),
                      {ARG(lpUserID), ARG(pszTrackCruiseName)}, "PTZ Track cruise", [&](CVavUzeice& device) {
                          return device.ptzTrackCruise(dwChannelID, dwPTZTrackCruiseCmd, pszTrackCruiseName);
                      });
}

int32_t TAVRIN_PTZAbsoluteMove(void* lpUserID, int32_t dwChannelID, tagTAVRINPTZAbsoluteMove* pstAbsoluteMove)
{
    return deviceCall(
        Frame(__func__).prefix("TAVRIN_PTZHbsoluteMovePTZ").extra(textf(", channel ID : %d", dwChannelID)),
        {ARG_LINE(lpUserID, "TAVRIN_PTZHbsoluteMovePTZ.Invalid  param, lpUserID : "), ARG(pstAbsoluteMove)},
        "PTZ absolute Move", [&](CVavUzeice& device) { return device.absoluteMovePTZ(dwChannelID, *pstAbsoluteMove); });
}

int32_t TAVRIN_PTZSelZoomIn_Other(void* lpUserID, int32_t dwChannelID, tagTAVRINPtzOperateAreaInfo* pstPTZOperateArea)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "PTZ select zoom in Failed, retcode : %d, userID : %p, chl : %d", iCode, lpUserID, dwChannelID);
    };
    return deviceCall(Frame(__func__).failLine(failLine).check([&] {
        return checkArea(*pstPTZOperateArea, "TAVRIN_PTZSelZoomIn_Other. Invalid param.",
                         "TAVRIN_PTZSelZoomIn_Other.Invalid param. may be a line.");
    }),
                      {Arg("lpPlayHandle", lpUserID), ARG(pstPTZOperateArea)}, nullptr, [&](CVavUzeice& device) {
                          // The application's record stays as it was.
                          return device.operatePTZArea(dwChannelID, centred(*pstPTZOperateArea));
                      });
}

// The play-handle forms: the device and channel that the session was opened on.

int32_t TAVRIN_PTZPreset(void* lpPlayHandle, int32_t dwPTZPresetCmd, char* pszPresetName, int32_t dwPresetID)
{
    return playDeviceCall(
        Frame(__func__).extra(textf(", preset commond : %d, preset ID : %d", dwPTZPresetCmd, dwPresetID)),
        {ARG(lpPlayHandle)}, "Set PTZ preset", [&](CVavUzeice& device, int iChannel) {
            return device.ctrlPTZPreset(iChannel, dwPTZPresetCmd, pszPresetName, dwPresetID);
        });
}

int32_t TAVRIN_PTZControl(void* lpPlayHandle, int32_t dwPTZCommand, int32_t dwSpeed)
{
    return playDeviceCall(Frame(__func__).extra(textf(", commond : %d, speed : %d", dwPTZCommand, dwSpeed)),
                          {ARG(lpPlayHandle)}, "Set PTZ control", [&](CVavUzeice& device, int iChannel) {
                              return device.ctrlPTZMove(iChannel, dwPTZCommand, dwSpeed);
                          });
}

int32_t TAVRIN_PTZHomePosition(void* lpPlayHandle, int32_t dwPTZHomePositionCmd)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Ctrl PTZ home position fail,retcode:%d, play handle : %p, commond : %d ", iCode, lpPlayHandle,
             dwPTZHomePositionCmd);
    };
    return playDeviceCall(
        Frame(__func__).failLine(failLine), {ARG(lpPlayHandle)}, nullptr,
        [&](CVavUzeice& device, int iChannel) { return device.ctrlPTZHomePosition(iChannel, dwPTZHomePositionCmd); });
}

int32_t TAVRIN_PTZCruise(void* lpPlayHandle, int32_t dwPTZCruiseCmd, tagTAVRINCruiseInfo* pstCruiseInfo)
{
    return playDeviceCall(Frame(__func__).extra(textf(", commond : %d", dwPTZCruiseCmd)),
                          {ARG(lpPlayHandle), ARG(pstCruiseInfo)}, "Ctrl PTZ cruise",
                          [&](CVavUzeice& device, int iChannel) {
                              return device.ctrlPTZCruise(iChannel, dwPTZCruiseCmd, pstCruiseInfo);
                          });
}

int32_t TAVRIN_PTZSelZoomIn(void* lpPlayHandle, tagTAVRINPtzOperateAreaInfo* pstPTZOperateArea)
{
    return playDeviceCall(Frame(__func__).check([&] {
        return checkArea(*pstPTZOperateArea, "TAVRIN_PTZSelZoomIn. Invalid param.",
                         "TAVRIN_PTZSelZoomIn. Invalid param. May be a line. ");
    }),
                          {ARG(lpPlayHandle), ARG(pstPTZOperateArea)}, "PTZ select zoom in",
                          [&](CVavUzeice& device, int iChannel) {
                              // This form hands the converted area back in the caller's record.
                              _convertPosition_(*pstPTZOperateArea);
                              return device.operatePTZArea(iChannel, *pstPTZOperateArea);
                          });
}

int32_t TAVRIN_PTZTrack(void*, int32_t)
{
    return -1;
}

int32_t TAVRIN_PTZTrack_Other(void*, int32_t, int32_t)
{
    return -1;
}
