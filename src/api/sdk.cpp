#include "tavrin/sdk.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <mutex>

#include "api/frame.h"
#include "api/live.h"
#include "api/sdk.h"
#include "base/bp_log.h"
#include "base/last_error.h"
#include "base/network_param.h"
#include "device/cloud_time.h"
#include "platform/cloud/cirra.h"
#include "session/alarm_handlers.h"
#include "session/cloud_threads.h"
#include "session/keep_alive.h"
#include "session/sigleObject.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

constexpr int kVersionMajor = 1;
constexpr int kVersionMinor = 8;
constexpr const char* kVersionRest = "0.0 (Built on 20180711)";
constexpr std::uint32_t kMaxDecodeChannels = 128;

std::atomic<std::uint32_t> gdwDecodeChlNumber{kMaxDecodeChannels};

// Init and Cleanup run one at a time; s_bInitialised is true from a complete Init to the next Cleanup.
std::mutex s_oInitMutex;
bool s_bInitialised = false;

int initRegistry()
{
    return CSingleObjectDEV::create() ? 0 : TAVRIN_E_NO_MEMORY;
}

int initCurl()
{
    curl_global_init(CURL_GLOBAL_ALL);
    return 0;
}

int initPlayer()
{
    initMedia();
    return 0;
}

int initDynamicPasswd()
{
    if (CDynamicPwThreadDEV::GetInstance())
        return 0;
    TLOG(5, "TavrinSDK init fail, Dynamic password keepalive thread not start");
    return TAVRIN_E_CREATE_THREAD;
}

// The cloud streams' keep-alive is only logged when it cannot start: the library works without it.
int initCloudStreamKeepAlive()
{
    CKeepAliveRTMP::start();
    return 0;
}

int initCloud()
{
    initDiscovery();
    CIRRA_Init();
    return 0;
}

void cleanupCloud()
{
    if (CDynamicPwThreadDEV::ReleaseInstance() == 0)
        TLOG(5, "TavrinSDK clean up fail, Dynamic password keepalive thread not release");
    CIRRA_Cleanup();
    CCloudTime::Reset();
}

// In order; each gives 0 to go on, else the code that Init returns. A failed step leaves the earlier ones done
// for Cleanup, which takes down whatever is there.
int (*const gastInitSteps[])() = {
    initRegistry,      initCurl,  initPlayer, CKeepAlivePool::startKeepAliveThread, initCloudStreamKeepAlive,
    initDynamicPasswd, initCloud,
};

// In order: the threads that call into the registry are stopped before it goes.
void (*const gastCleanupSteps[])() = {
    cleanupMedia,
    CAlarmThreads::closePermanentChannels,
    CKeepAlivePool::stopKeepAliveThread,
    CKeepAliveRTMP::stop,
    CAlarmThreads::stopAll,
    cleanupCloud,
    curl_global_cleanup,
    cleanupDiscovery,
    CSingleObjectDEV::destroy,
};

} // namespace

std::uint32_t ns_OstrelDEV::decodeChannelLimit() noexcept
{
    return gdwDecodeChlNumber;
}

int32_t TAVRIN_Init(void)
{
    // Init answers with a code rather than FALSE, so an escape gives the code it stored.
    const std::int32_t iResult = guarded<std::int32_t>(__func__, 0, []() -> std::int32_t {
        const std::lock_guard<std::mutex> guard(s_oInitMutex);
        if (s_bInitialised)
            return 1;
        SetLogName("tavrinsdk.log");
        TLOG(2, "SDK Version: V%d.%d.%s", kVersionMajor, kVersionMinor, kVersionRest);
        for (const auto pfStep : gastInitSteps) {
            const int iResult = pfStep();
            if (iResult != 0)
                return iResult;
        }
        s_bInitialised = true;
        TLOG(4, "TavrinSDK init succeed.");
        return 1;
    });
    return iResult != 0 ? iResult : lastError();
}

int32_t TAVRIN_Cleanup(void)
{
    return guarded<std::int32_t>(__func__, TAVRIN_TRUE, []() -> std::int32_t {
        const std::lock_guard<std::mutex> guard(s_oInitMutex);
        for (const auto pfStep : gastCleanupSteps)
            pfStep();
        s_bInitialised = false;
        TLOG(4, "TavrinSDK clean up succeed.");
        // The host keeps running: the log file is closed with the rest, and a later line opens it again.
        comm_LogRelease();
        return TAVRIN_TRUE;
    });
}

int32_t TAVRIN_GetLastError(void)
{
    return lastError();
}

uint32_t TAVRIN_GetSDKVersion(void)
{
    return static_cast<std::uint32_t>((kVersionMajor << 8) + kVersionMinor) << 16;
}

int32_t TAVRIN_SetMaxDecChlNum(uint32_t dwChlNum)
{
    // The player takes the number when Init starts it.
    if (CSingleObjectDEV::current()) {
        TLOG(4, "TAVRIN_SetMaxDecChlNum. The SDK is initialised already, channels : %u", dwChlNum);
        setLastError(TAVRIN_E_FAILED);
        return TAVRIN_FALSE;
    }
    gdwDecodeChlNumber = std::min(dwChlNum, kMaxDecodeChannels);
    return TAVRIN_TRUE;
}

int32_t TAVRIN_SetLogPath(const char* pszLogPath)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Set Log Path fail, retcode : %d , path : %s ", iCode, pszLogPath);
    };
    return plainCall(Frame(__func__).failLine(failLine), {ARG(pszLogPath)}, [&]() -> OpResult {
        SetLogName("tavrinsdk.log");
        const int iResult = SetLogPath(pszLogPath);
        if (iResult != 0)
            return iResult;
        const int iCloud = CIRRA_SetLogPath(pszLogPath);
        if (iCloud == 1)
            return 0;
        TLOG(4, "Set cloud Log Path fail, retcode : %d , path : %s ", iCloud, pszLogPath);
        return OpResult::logged(CIRRA_GetLastError());
    });
}

int32_t TAVRIN_ConfigLogFile(int32_t dwLogFileSize, int32_t dwLogFileNum)
{
    const auto check = [&]() -> int {
        if (dwLogFileNum >= 0 && dwLogFileSize >= 0)
            return 0;
        TLOG(4, "Invalid param, dwLogFileNum : %d, dwLogFileSize : %d ", dwLogFileNum, dwLogFileSize);
        return TAVRIN_E_INVALID_PARAM;
    };
    return plainCall(Frame(__func__).check(check), {}, [&] {
        SetMaxLogSize(dwLogFileSize);
        SetMaxLogNum(dwLogFileNum);
        return 0;
    });
}

int32_t TAVRIN_SetWriteLogFlag(int32_t dwWriteLog)
{
    return plainCall(__func__, {}, [&] { return SetWriteLogFlag(dwWriteLog != 0); });
}

int32_t TAVRIN_SetConnectTime(int32_t dwWaitTime, int32_t dwTrytimes)
{
    const auto check = [&]() -> int {
        if (dwTrytimes >= 0 && dwWaitTime >= 0)
            return 0;
        TLOG(4, "TAVRIN_SetConnectTime. Invalid param, dwTrytimes : %d, dwWaitTime : %d", dwTrytimes, dwWaitTime);
        return TAVRIN_E_INVALID_PARAM;
    };
    return registryCall(Frame(__func__).check(check), {}, [&](CSingleObjectDEV& registry) {
        registry.setKeepAliveParam(static_cast<unsigned>(dwWaitTime), static_cast<unsigned>(dwTrytimes));
        return 0;
    });
}

int32_t TAVRIN_SetRevTimeOut(const tagTAVRINRevTimeout* pstRevTimeout)
{
    const auto failLine = [](int iCode) { TLOG(4, "Set receive time fail, retcode : %d", iCode); };
    return plainCall(Frame(__func__).failLine(failLine), {ARG(pstRevTimeout)}, [&] {
        const tagTAVRINRevTimeout stRevTimeout = *pstRevTimeout;
        return goNetworkParam.setRevTimeOut(stRevTimeout.dwRevTimeOut, stRevTimeout.dwFileReportTimeOut);
    });
}

int32_t TAVRIN_SetClientID(const char* pszClientID)
{
    return registryCall(__func__, {ARG(pszClientID)}, [&](CSingleObjectDEV& registry) {
        registry.setClientID(pszClientID);
        return 0;
    });
}
