#include "tavrin/alarm.h"

#include <string>

#include "api/frame.h"
#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/last_error.h"
#include "events/alarm_listen.h"
#include "events/alarm_report.h"
#include "events/event_server.h"
#include "session/alarm_handlers.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// A report thread or server that cannot start fails the registration with its line alone.
OpResult threadNotStarted()
{
    return OpResult::logged(TAVRIN_E_CREATE_THREAD);
}

// A server none of whose ports can be bound fails the registration with that code; one whose thread cannot start
// with 25.
OpResult serverNotStarted(int iServer)
{
    return iServer == TAVRIN_E_SOCKET_BIND ? OpResult::logged(iServer) : threadNotStarted();
}

// Binds the device's alarm subscription anew with `iType`, or cancels it; then stores the callback with `fnStore`.
template <class Store>
OpResult registerAlarm(const char* pszFunction, CVavUzeice& device, bool bSet, int iType, Store&& fnStore)
{
    const std::string strName = pszFunction;
    const int iServer = CAlarmThreads::ensureEventServer((strName + ", Alarm event server thread not start.").c_str());
    if (iServer != 0)
        return serverNotStarted(iServer);
    if (bSet) {
        // Sets the report mode that the bind reads; a failed read binds as for a device without NAT.
        device.getNatIPAddr();
        device.unBindNotify();
        const int iResult = device.bindNotify(iType);
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "%s, Bind notify fail, retcode : %d, userID : %p", pszFunction, iResult, device.handle());
            return OpResult::logged(TAVRIN_E_BIND_NOTIFY);
        }
        if (CAlarmThreads::ensureReSubscribe((strName + ", ReSubScribe thread thread not start.").c_str()) != 0)
            return threadNotStarted();
        if (!device.isWanAlarmType())
            device.setReSubscribe(true);
        CAlarmThreads::readChannelTokensLater(device);
    } else {
        const int iResult = device.unBindNotify();
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "%s, Unbind notify fail, retcode : %d, userID : %p", pszFunction, iResult, device.handle());
            return OpResult::logged(iResult);
        }
        device.setReSubscribe(false);
    }
    if (CAlarmThreads::ensureAlarmReport((strName + ", Alarm report thread not start").c_str()) != 0)
        return threadNotStarted();
    fnStore();
    CAlarmThreads::dropReplacedAlarms(device);
    return OpResult(TAVRIN_E_SUCCEED);
}

template <class Op>
std::int32_t alarmCall(Frame frame, std::initializer_list<Arg> args, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, TAVRIN_FALSE, [&]() -> std::int32_t {
        OpResult result(0);
        if (!withDevice(
                frame, args, [&](CSingleObjectDEV&, CVavUzeice& device) { return fnOp(device); }, result))
            return TAVRIN_FALSE;
        return frame.finish(result, args.begin()->pvValue);
    });
}

} // namespace

int32_t TAVRIN_SetAlarmCallBack(void* lpUserID, TAVRINAlarmCallBack pfnAlarmCallBack, void* pUser)
{
    const Frame frame = Frame(__func__).prefix("TAVRIN_SetAlarmCallBack,");
    return alarmCall(frame, {ARG_LINE(lpUserID, "TAVRIN_SetAlarmCallBack, Invalid param, lpUserID : ")},
                     [&](CVavUzeice& device) {
                         return registerAlarm(__func__, device, pfnAlarmCallBack != nullptr, 1,
                                              [&] { device.setAlarmCBFunc(pfnAlarmCallBack, pUser); });
                     });
}

int32_t TAVRIN_SetAlarmCallBackV2(void* lpUserID, TAVRINAlarmCallBackV2 pfnAlarmCallBack,
                                  const tagTAVRINSubscribeInfo* pstSubscribeInfo, void* pUser)
{
    return alarmCall(__func__, {ARG(lpUserID), ARG(pstSubscribeInfo)}, [&](CVavUzeice& device) -> OpResult {
        // HYLA pushes reach the V2 callback too.
        const int iServer =
            CAlarmThreads::ensureHylaAlarmServer("TAVRIN_SetAlarmCallBackV2, HYLA Alarm server thread not start");
        if (iServer != 0)
            return serverNotStarted(iServer);
        if (CAlarmThreads::ensureHylaAlarmReport("TAVRIN_SetAlarmCallBackV2, HYLA Alarm report thread not start") != 0)
            return threadNotStarted();
        return registerAlarm(__func__, device, pfnAlarmCallBack != nullptr, pstSubscribeInfo->dwSubscribeType,
                             [&] { device.setAlarmCBFunc(pfnAlarmCallBack, pUser); });
    });
}

int32_t TAVRIN_SetAlarmCallBackEx(void* lpUserID, TAVRINAlarmCallBackEx pfnAlarmCallBack, void* pUser)
{
    const Frame frame = Frame(__func__).prefix("TAVRIN_SetHylaAlarmCallBack");
    return alarmCall(frame, {ARG_LINE(lpUserID, "Invalid param, lpUserID : ")}, [&](CVavUzeice& device) -> OpResult {
        const int iServer =
            CAlarmThreads::ensureHylaAlarmServer("TAVRIN_SetHylaAlarmCallBack, HYLA Alarm server thread not start");
        if (iServer != 0)
            return serverNotStarted(iServer);
        if (CAlarmThreads::ensureHylaAlarmReport("TAVRIN_SetHylaAlarmCallBack, HYLA Alarm report thread not start") !=
                0 ||
            CAlarmThreads::ensureReSubscribe("TAVRIN_SetHylaAlarmCallBack, ReSubScribe thread thread not start.") != 0)
            return threadNotStarted();
        int iResult = device.HylaAlarmUnSubscribe();
        if (iResult != TAVRIN_E_SUCCEED) {
            TLOG(4, "%s, retcode: %d, userID: %p",
                 pfnAlarmCallBack ? "HylaAlarm UnSubscribe and Subscribe failed" : "HylaAlarmUnSubscribe failed",
                 iResult, lpUserID);
            return OpResult::logged(iResult);
        }
        if (pfnAlarmCallBack) {
            iResult = device.HylaAlarmSubscribe();
            if (iResult != TAVRIN_E_SUCCEED) {
                TLOG(4, "HylaAlarm Subscribe failed, retcode: %d, userID: %p", iResult, lpUserID);
                return OpResult::logged(iResult);
            }
        }
        device.setHylaAlarmCBFunc(pfnAlarmCallBack, pUser);
        CAlarmThreads::dropReplacedAlarms(device);
        return OpResult(TAVRIN_E_SUCCEED);
    });
}

int32_t TAVRIN_SetPassengerFlowStatisticCallBack(void* lpUserID, TAVRINPassengerFlowCallBack pfnCallBack, void* pUser)
{
    const Frame frame = Frame(__func__);
    return alarmCall(frame, {ARG_LINE(lpUserID, "Invalid param, lpUserID : ")}, [&](CVavUzeice& device) -> OpResult {
        const int iServer = CAlarmThreads::ensurePassengerFlowServer(
            "TAVRIN_SetPassengerFlowStatisticCallBack, Passenger flow server thread not start");
        if (iServer != 0)
            return serverNotStarted(iServer);
        if (pfnCallBack) {
            device.unBindPassengerFlowNotify();
            const int iResult = device.bindPassengerFlowNotify();
            if (iResult != TAVRIN_E_SUCCEED) {
                TLOG(4, "Bind smart data notify failed, retcode: %d, userID: %p", iResult, lpUserID);
                return OpResult::logged(iResult);
            }
        } else {
            const int iResult = device.unBindPassengerFlowNotify();
            if (iResult != TAVRIN_E_SUCCEED) {
                TLOG(4, "Unbind smart data notify failed, retcode: %d, userID: %p", iResult, lpUserID);
                return OpResult::logged(iResult);
            }
        }
        if (CAlarmThreads::ensurePassengerFlowReport(
                "TAVRIN_SetPassengerFlowStatisticCallBack, Passenger flow report thread not start") != 0)
            return threadNotStarted();
        device.setPassengerFlowCBFunc(pfnCallBack, pUser);
        return OpResult(TAVRIN_E_SUCCEED);
    });
}

namespace {

/** The TMS registrations: the report thread, then the device's slot (null included). */
template <class Store>
std::int32_t tmsCall(const char* pszFunction, void* lpUserID, const std::string& strNotStarted, Store&& fnStore)
{
    return alarmCall(Frame(pszFunction), {ARG_LINE(lpUserID, "Invalid param, lpUserID : ")},
                     [&](CVavUzeice& device) -> OpResult {
                         if (CAlarmThreads::ensureTmsReport(strNotStarted.c_str()) != 0)
                             return threadNotStarted();
                         fnStore(device);
                         return OpResult(TAVRIN_E_SUCCEED);
                     });
}

} // namespace

int32_t TAVRIN_SetFaceSnapshotCallBack(void* lpUserID, TAVRINFaceSnapshotCallBack pfnCallBack, void* pUser)
{
    return tmsCall(__func__, lpUserID, "TAVRIN_SetFaceSnapshotCallBack, Face Snapshot report thread not start",
                   [&](CVavUzeice& device) { device.setFaceSnapshotCBFunc(pfnCallBack, pUser); });
}

int32_t TAVRIN_SetHeatMapCallBack(void* lpUserID, TAVRINHeatMapCallBack pfnCallBack, void* pUser)
{
    return tmsCall(__func__, lpUserID, "TAVRIN_SetHeatMapCallBack, Heat Map report thread not start",
                   [&](CVavUzeice& device) { device.setHeatMapCBFunc(pfnCallBack, pUser); });
}

int32_t TAVRIN_SetCarPlateCallBack(void* lpUserID, TAVRINCarPlateCallBack pfnCallBack, void* pUser)
{
    return tmsCall(__func__, lpUserID, "TAVRIN_SetCarPlateCallBack, Car Plate report thread not start",
                   [&](CVavUzeice& device) { device.setCarPlateCBFunc(pfnCallBack, pUser); });
}

int32_t TAVRIN_StartAlarmListen(const char* pszIP, int32_t dwPort, TAVRINAlarmListenCallBack pfnCallBack, void* pUser)
{
    // A stop needs no address; a start needs a port that a socket can have and, when one is named, an address alone.
    const auto check = [&]() -> int {
        if (!pfnCallBack || ((!pszIP || CCommonFuncDEV::IsHostAddress(pszIP)) && dwPort >= 0 && dwPort <= 65535))
            return 0;
        TLOG(4, "TAVRIN_StartAlarmListen. Invalid param, %s, port : %d",
             pszIP ? "the address is no host address" : "no address", dwPort);
        return TAVRIN_E_INVALID_PARAM;
    };
    const auto failLine = [&](int iCode) { TLOG(4, "Set alarm listen fail, retcode : %d, port : %d", iCode, dwPort); };
    return plainCall(Frame(__func__).check(check).failLine(failLine), {}, [&]() -> OpResult {
        if (!pfnCallBack) {
            const bool bStopped = CAlarmListenThread::stopThread();
            CAlarmListenReportThread::ReleaseInstance();
            if (bStopped)
                return 0;
            TLOG(4, "TAVRIN_StartAlarmListen. Nothing listens");
            return OpResult::logged(TAVRIN_E_NULL_POINT);
        }
        if (!CAlarmListenReportThread::GetInstance()) {
            TLOG(5, "GetInstance fail, Alarm listen report thread not start");
            return OpResult::logged(TAVRIN_E_CREATE_THREAD);
        }
        CAlarmListenReportThread::setAlarmListenCallBack(pfnCallBack, pUser);
        return CAlarmListenThread::start(pszIP ? pszIP : "", dwPort);
    });
}

int32_t TAVRIN_PullAlarm(void* lpUserID, int32_t dwWaitTime, int32_t* pdwListCnt, tagTAVRINPullAlarmInfo* pstAlarmList)
{
    const auto check = [&]() -> int {
        if (*pdwListCnt > 0 && dwWaitTime >= 0)
            return 0;
        TLOG(4, "TAVRIN_PullAlarm. Invalid param, list count : %d, wait time : %d", *pdwListCnt, dwWaitTime);
        return TAVRIN_E_INVALID_PARAM;
    };
    const auto failLine = [&](int iCode) { TLOG(4, "Pull alarm fail, retcode : %d, userID : %p", iCode, lpUserID); };
    return deviceCall(Frame(__func__).prefix("TAVRIN_PullAlarm").check(check).failLine(failLine),
                      {ARG(lpUserID), ARG(pdwListCnt), ARG(pstAlarmList)}, "Pull alarm", [&](CVavUzeice& device) {
                          int iCount = *pdwListCnt;
                          const int iResult = device.pullAlarm(dwWaitTime, iCount, pstAlarmList);
                          if (iResult == TAVRIN_E_SUCCEED)
                              *pdwListCnt = iCount;
                          return iResult;
                      });
}

int32_t TAVRIN_SetExceptionCallBack(TAVRINExceptionCallBack pfnExceptionCallBack, void* pUser)
{
    return registryCall(__func__, {}, [&](CSingleObjectDEV&) {
        if (CAlarmThreads::ensureExceptionReport("TAVRIN_SetExceptionCallBack, Exception thread not start") != 0)
            return static_cast<int>(TAVRIN_E_CREATE_THREAD);
        CExceptionReportThread::setExceptionCallBack(pfnExceptionCallBack, pUser);
        return 0;
    });
}

namespace {

constexpr std::int32_t kHighestAlarmPort = 65535;

} // namespace

int32_t TAVRIN_SetAlarmServerParam(int32_t dwPortType, int32_t dwPort)
{
    const auto check = [&]() -> int {
        if (dwPort < 0) {
            TLOG(4, "TAVRIN_SetAlarmServerParam. Invalid param, dwPort : %d < 0", dwPort);
            return TAVRIN_E_INVALID_PARAM;
        }
        // A port that no socket can have is refused for either type: devices would be told an address they cannot
        // reach.
        if (dwPort > kHighestAlarmPort) {
            TLOG(4, "TAVRIN_SetAlarmServerParam. Invalid param, dwPort : %d > %d", dwPort, kHighestAlarmPort);
            return TAVRIN_E_INVALID_PARAM;
        }
        return 0;
    };
    const auto failLine = [&](int iCode) { TLOG(4, "Set alarm listen fail, retcode : %d, port : %d", iCode, dwPort); };
    return plainCall(Frame(__func__).check(check).failLine(failLine), {}, [&]() -> OpResult {
        const int iResult = CEventServerThread::setPort(dwPortType, dwPort);
        if (iResult == TAVRIN_E_NULL_POINT) {
            TLOG(4, "Set alarm listen fail, m_pAlarmServerThread is NULL, port : %d", dwPort);
            return OpResult::logged(TAVRIN_E_INVALID_PARAM);
        }
        return iResult;
    });
}
