#include <string>

#include "api/frame.h"
#include "base/bp_log.h"
#include "media/NetMedia.h"
#include "tavrin/live.h"

using namespace ns_OstrelDEV;

namespace {

struct SetterLines {
    const char* pszFunction;
    const char* pszNullLine;     // up to the pointer
    const char* pszNotFoundLine; // up to the pointer
    const char* pszFailWords;    // before " fail, retcode : %d, play handle : %p"
};

// The six setters differ in their lines and their session method only.
template <class Op>
int32_t setter(const SetterLines& stLines, void* lpPlayHandle, Op&& fnOp)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "%s fail, retcode : %d, play handle : %p", stLines.pszFailWords, iCode, lpPlayHandle);
    };
    Frame frame(stLines.pszFunction);
    frame.failLine(failLine).notFoundLine(stLines.pszNotFoundLine);
    return mediaCall(frame, {ARG_LINE(lpPlayHandle, stLines.pszNullLine)}, nullptr, fnOp);
}

} // namespace

int32_t TAVRIN_SetPlayDataCallBack(void* lpPlayHandle, TAVRIN_PLAY_DATA_CALLBACK pfnCB, int32_t dwFlag, void* pUserData)
{
    static const SetterLines s_stLines = {__func__, "TAVRIN_SetPlayDataCallBack. Invalid param, playhandle : ",
                                          "TAVRIN_SetPlayDataCallBack. Not find the play handle : ",
                                          "TAVRIN_SetPlayDataCallBack. Set real data CallBack"};
    return setter(s_stLines, lpPlayHandle,
                  [&](CNetMediaDEV& media) { return media.setPlayDataCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_SetPlayParseCB(void* lpPlayHandle, TAVRIN_PARSE_VIDEO_CALLBACK pfnCB, int32_t dwFlag, void* pUserData)
{
    static const SetterLines s_stLines = {
        __func__, "TAVRIN_SetPlayParseCB. Invalid param, playhandle : ",
        "TAVRIN_SetPlayParseCB. Not find the play handle : ", "Set Play Parse CallBack"};
    return setter(s_stLines, lpPlayHandle,
                  [&](CNetMediaDEV& media) { return media.setPlayParseCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_SetPlayDecodeVideoCB(void* lpPlayHandle, TAVRIN_DECODE_VIDEO_CALLBACK pfnCB, int32_t dwFlag,
                                    void* pUserData)
{
    static const SetterLines s_stLines = {
        __func__, "TAVRIN_SetPlayDecodeVideoCB. Invalid param, lpPlayHandle : ",
        "TAVRIN_SetPlayDecodeVideoCB.Not  find the play handle : ", "Set Play Decode Video CallBack"};
    return setter(s_stLines, lpPlayHandle,
                  [&](CNetMediaDEV& media) { return media.setPlayDecodeVideoCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_SetPlayParseAudioCB(void* lpPlayHandle, TAVRIN_PARSE_AUDIO_CALLBACK pfnCB, int32_t dwFlag,
                                   void* pUserData)
{
    static const SetterLines s_stLines = {
        __func__, "TAVRIN_SetPlayParseAudioCB. Invalid param, playhandle : ",
        "TAVRIN_SetPlayParseAudioCB. Not find the play handle : ", "Set real play parse audio data CallBack"};
    return setter(s_stLines, lpPlayHandle,
                  [&](CNetMediaDEV& media) { return media.setPlayParseAudioCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_SetPlayDecodeAudioCB(void* lpPlayHandle, TAVRIN_DECODE_AUDIO_CALLBACK pfnCB, int32_t dwFlag,
                                    void* pUserData)
{
    static const SetterLines s_stLines = {
        __func__, "TAVRIN_SetPlayDecodeAudioCB. Invalid param, playhandle : ",
        "TAVRIN_SetPlayDecodeAudioCB. Not find the play handle : ", "Set real play decode audio data CallBack"};
    return setter(s_stLines, lpPlayHandle,
                  [&](CNetMediaDEV& media) { return media.setPlayDecodeAudioCB(pfnCB, dwFlag, pUserData); });
}

int32_t TAVRIN_SetPlayDisplayCB(void* lpPlayHandle, TAVRIN_DISPLAY_CALLBACK pfnCB, void* pUserData)
{
    static const SetterLines s_stLines = {
        __func__, "TAVRIN_SetPlayDisplayCB. Invalid param, playhandle : ",
        "TAVRIN_SetPlayDisplayCB. Not find the play handle : ", "Set Play display CallBack"};
    return setter(s_stLines, lpPlayHandle, [&](CNetMediaDEV& media) { return media.setDisplayCB(pfnCB, pUserData); });
}
