#include "tavrin/local_file.h"

#include <cstring>
#include <string>

#include "api/frame.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "media/NetMedia.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr std::size_t kMaxPath = 259;

} // namespace

void* TAVRIN_OpenMediaFile(const char* pszFilename)
{
    const Frame frame(__func__);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        if (!frame.argumentsValid({ARG(pszFilename)}))
            return nullptr;
        // A longer name would be cut, and another file opened.
        if (std::strlen(pszFilename) > kMaxPath) {
            TLOG(4, "TAVRIN_OpenMediaFile. Invalid param, file name too long : %zu", std::strlen(pszFilename));
            setLastError(TAVRIN_E_INVALID_PARAM);
            return nullptr;
        }
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.notInitialised();
            return nullptr;
        }
        const std::string strPath = pszFilename;
        auto* pMedia = new CNetMediaDEV;
        const int iResult = pMedia->openMediaFile(strPath);
        if (iResult != 0) {
            pMedia->ReleaseRef();
            TLOG(4, "Open media file fail, retcode : %d, filename : %s", iResult, strPath.c_str());
            setLastError(iResult);
            return nullptr;
        }
        void* pvHandle = registry->addMedia(pMedia);
        TLOG(4, "Open media file succeed, play handle : %p", pvHandle);
        return pvHandle;
    });
}

int32_t TAVRIN_StartPlayMediaFile(void* lpPlayHandle, void* lpPlayWnd)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Start play media file fail, retcode : %d, play handle : %p", iCode, lpPlayHandle);
    };
    const std::int32_t iResult =
        mediaCall(Frame(__func__).failLine(failLine), {ARG(lpPlayHandle), ARG(lpPlayWnd)}, nullptr,
                  [&](CNetMediaDEV& media) { return media.startPlayMediaFile(lpPlayWnd); });
    if (iResult == TAVRIN_TRUE)
        TLOG(4, "Start play media file succeed, play handle : %p", lpPlayHandle);
    return iResult;
}

int32_t TAVRIN_GetMediaFileTime(void* lpPlayHandle, int32_t* pdwTotalTime)
{
    return mediaCall(__func__, {ARG(lpPlayHandle), ARG(pdwTotalTime)}, "Get media file total time",
                     [&](CNetMediaDEV& media) {
                         int iTotal = 0;
                         const int iResult = media.getFileTotalTime(iTotal);
                         if (iResult == 0)
                             *pdwTotalTime = iTotal;
                         return iResult;
                     });
}

int32_t TAVRIN_StopPlayMediaFile(void* lpPlayHandle)
{
    return stopCall(Frame(__func__), {ARG(lpPlayHandle)}, [&](CSingleObjectDEV&, CNetMediaDEV& media) {
        // Whatever the handle holds is closed, as every stop does.
        const int iResult = media.closeMediaServe();
        if (iResult != 0) {
            TLOG(4, "Stop play media file fail, retcode : %d", iResult);
            setLastError(iResult);
            return TAVRIN_FALSE;
        }
        TLOG(4, "Stop play media file succeed, play handle : %p", lpPlayHandle);
        return TAVRIN_TRUE;
    });
}
