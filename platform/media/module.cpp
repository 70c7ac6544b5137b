// The session table and the ZEMP_RM_* entry points of the media module; the start of a session on the caller's side:
// its address, its look-up, and the wait for the loop's outcome.

#include "platform/media/session.h"

#include "base/call_deadline.h"
#include "base/name_lookup.h"
#include "base/network_param.h"

#include <arpa/inet.h>
#include <glib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace trgst::rm {

// The one Module, made on first use and never deleted: its destructor does not run at process
// exit, so a thread still alive then finds the mutex and the session table intact. The language
// runs the initialisation of a local static once, even when several threads arrive together.
Module& module()
{
    static Module* s_pModule = new Module;
    return *s_pModule;
}

// Copies the callback under the module's lock and calls it with the lock released, so that the
// callback may itself enter a ZEMP_RM_* function. The mutex is not recursive: a caller that
// already holds it would deadlock here.
void logLine(unsigned long level, const char* file, int line, const char* format, ...)
{
    ZEMP_RM_LOG_CALLBACK log;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        log = module().pfnLog;
    }
    if (!log)
        return;
    // Longer messages are cut to 511 characters; vsnprintf ends the text with a null in either
    // case.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s", so that a percent sign inside it is not read as a
    // format again.
    log(level, file, static_cast<unsigned long>(line), "%s", text);
}

// The pointer returned keeps the session alive after the lock is released, even when a stop takes
// it out of the table meanwhile.
std::shared_ptr<Session> findSession(unsigned long id)
{
    std::lock_guard<std::mutex> lock(module().mutex);
    auto it = module().sessions.find(static_cast<std::uint32_t>(id));
    // The table's key has 32 bits and an unsigned long may have 64: 4294967297 is cut to 1 and
    // would find session 1, so the key is compared with the whole number.
    if (it == module().sessions.end() || it->first != id)
        return nullptr;
    return it->second;
}

namespace {

// What the two start functions hand to startSession; each fills in only what it takes and leaves
// the rest at these defaults. The address is the caller's pointer and is read only during the
// call.
struct StartRequest {
    std::uint32_t uiId = 0;
    const char* pszUrl = nullptr;
    bool bUdp = false;
    bool bRanged = false;
    bool bDownload = false;
    bool bBackchannel = false;
    long long llBegin = 0;
    long long llEnd = 0;
    unsigned short usLocalPort = 0;
    ZEMP_RM_DATA_CALLBACK pfnData = nullptr;
    int iMode = 1;
};

// The host and port of an rtsp:// address without credentials.
bool hostAndPort(const std::string& location, std::string& host, std::uint16_t& port)
{
    gchar* hostPart = nullptr;
    gint number = -1;
    const bool parsed = g_uri_split(location.c_str(), G_URI_FLAGS_ENCODED, nullptr, nullptr, &hostPart, &number,
                                    nullptr, nullptr, nullptr, nullptr);
    // Copied before the C string is freed. The pointer stays null when there is no host, which
    // g_free accepts.
    host = hostPart ? hostPart : "";
    g_free(hostPart);
    // GLib leaves the port at -1 when the address names none, so -1 must pass here while 0 and
    // anything above 65535 are refused.
    if (!parsed || host.empty() || number == 0 || number > 65535)
        return false;
    port = number > 0 ? static_cast<std::uint16_t>(number) : 554;
    return true;
}

// The numeric addresses of `host`: the address as it stands, or those of both families that the name has, looked up
// (by the library's bounded look-up) until `end` on the caller's thread, so that no look-up holds the loop.
int numericAddresses(const std::string& host, std::chrono::steady_clock::time_point end,
                     std::vector<std::string>& addresses)
{
    // Large enough for an address of either family. Only whether the text parses matters; the
    // bytes are not used.
    in6_addr scratch;
    if (inet_pton(AF_INET, host.c_str(), &scratch) == 1 || inet_pton(AF_INET6, host.c_str(), &scratch) == 1) {
        addresses = {host};
        return ZEMP_RM_OK;
    }
    switch (LookUpAddresses(host, end, addresses)) {
    case ENameLookup::kFound:
        // A look-up that succeeds without an address counts as a failure, so ZEMP_RM_OK means at
        // least one address.
        return addresses.empty() ? ZEMP_RM_ERR_CONNECT : ZEMP_RM_OK;
    case ENameLookup::kTimedOut:
        return ZEMP_RM_ERR_TIMEOUT;
    default:
        return ZEMP_RM_ERR_CONNECT;
    }
}

// Both starts: register the session, hand it to the loop and wait for DESCRIBE, SETUP and PLAY (and for a
// playback or download, the first packet of each track).
int startSession(const StartRequest& request)
{
    std::string location, user, password, host;
    if (!request.pszUrl || !splitAddress(request.pszUrl, location, user, password, host))
        return ZEMP_RM_ERR_PARAM;
    // Only UDP needs a local port, and it merely says where the search for a pair begins: 20005
    // becomes 20004, and a port outside the range falls back to the range's first.
    if (request.bUdp && request.usLocalPort == 0)
        return ZEMP_RM_ERR_PARAM;
    rtsp::ClientConfig config;
    if (!hostAndPort(location, config.strHost, config.usPort))
        return ZEMP_RM_ERR_PARAM;
    // A call that found the address first has spent part of the bound: the start takes what is left of it.
    const auto end = CCallDeadline::cap(CCallDeadline::Clock::now() + startLimit());

    auto session = std::make_shared<Session>();
    {
        // Held from the checks to the insertion, so that two starts cannot both take the last free
        // place. The loop's own mutex is taken inside this one by start(); nothing may take the
        // two in the opposite order.
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_ERR_NOT_INIT;
        if (static_cast<int>(module().sessions.size()) >= module().iMax)
            return ZEMP_RM_ERR_FULL;
        // Returns true at once when the loop runs already, so the first session starts it and
        // later ones pass through. It also starts it anew after a clean-up.
        if (!module().loop.start())
            return ZEMP_RM_ERR_RESOURCE;
        session->uiId = request.uiId;
        session->bUdp = request.bUdp;
        session->bRanged = request.bRanged;
        // Either bound is enough: a begin of 100 with an end of 0 is a clock range that stays
        // open, while 0 and 0 is a live stream.
        session->bClockRange = request.llBegin > 0 || request.llEnd > 0;
        session->bDownload = request.bDownload;
        session->llBegin = request.llBegin;
        session->llEnd = request.llEnd;
        if (session->bClockRange)
            session->clock.believeWithin(static_cast<std::uint32_t>(request.llBegin + kSecondsTo1970),
                                         request.llEnd > 0 ? static_cast<std::uint32_t>(request.llEnd + kSecondsTo1970)
                                                           : 0);
        session->strNextRange = session->bClockRange ? rangeFrom(*session, request.llBegin) : std::string();
        session->strFirstRange = session->strNextRange;
        session->llNextFrom = request.llBegin > 0 ? request.llBegin : 0;
        session->bWantBackchannel = request.bBackchannel;
        // A start through ZEMP_RM_StartStreamEx2 sets none of the three and so does not wait for
        // packets.
        session->bAwaitPackets = request.bRanged || request.bDownload || session->bClockRange;
        session->usLocalPort = request.usLocalPort;
        // The module's callback is the fallback. It is copied into the session here, so a later
        // change of the module's pointer does not reach this session.
        session->pfnData = request.pfnData ? request.pfnData : module().pfnData;
        session->strHost = host;
        // Over TCP packets are neither lost nor reordered; over UDP mode 2 asks for the least latency.
        session->uiReorderMs = request.iMode == 2 ? 0 : 100;
        // From here on the table holds the session, so every failure below has to go through
        // `fail`, or the entry would keep taking up one of the iMax places.
        module().sessions.emplace(session->uiId, session);
    }
    // Logs before it takes the lock, because logLine takes the same one, and stops the session
    // after releasing it. Erasing does nothing when ZEMP_RM_StopStream has removed the entry
    // already.
    auto fail = [&](int code) {
        RMLOG(4, "RTSP session %u did not start, code %d", session->uiId, code);
        {
            std::lock_guard<std::mutex> lock(module().mutex);
            module().sessions.erase(session->uiId);
        }
        stopSession(session);
        return code;
    };
    // Runs without the module's lock, since a slow name server can hold it until `end` and the
    // other entry points must go on meanwhile.
    const int found = numericAddresses(config.strHost, end, config.vecAddresses);
    if (found != ZEMP_RM_OK)
        return fail(found);
    config.strUrl = location;
    config.strUser = user;
    config.strPassword = password;
    config.bUdp = request.bUdp;
    // RTP and RTCP over UDP arrive on even and odd local ports from 20000 to 39999, from the session's own port
    // up, so that a firewall rule can name them; a pair that is taken is passed over.
    config.uUdpFrom = request.usLocalPort >= kFirstUdpPort && request.usLocalPort < kLastUdpPort
                          ? request.usLocalPort & ~1u
                          : kFirstUdpPort;
    config.uUdpLowest = kFirstUdpPort;
    config.uUdpHighest = kLastUdpPort;
    config.bBackchannel = request.bBackchannel;
    // A session of a clock range is a recording's replay; a voice session never has one, so that the two feature
    // tags never meet.
    config.bReplay = session->bClockRange;
    // At least one second: a setting of 0 or less becomes 1000 ms rather than a limit that has
    // already passed.
    config.answerLimit = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::seconds(std::max(1, goNetworkParam.getRevTimeOut())));
    config.uReorderMs = session->uiReorderMs;
    // The job holds its own copies of the session pointer and the configuration, because this call
    // may time out and return before the job has run.
    if (!module().loop.post([session, config] { beginSession(session, config); }))
        return fail(ZEMP_RM_ERR_RESOURCE);
    int result;
    {
        std::unique_lock<std::mutex> lock(session->mutex);
        // The result stays -1 while there is no outcome. The condition is tested before the first
        // wait, so an outcome that came earlier is not missed; on a time-out the result is written
        // under the same lock, and the session no longer counts as undecided.
        if (!session->cv.wait_until(lock, end, [&] { return session->iStartResult != -1; }))
            session->iStartResult = ZEMP_RM_ERR_TIMEOUT;
        result = session->iStartResult;
        // A voice start that plays but has no codec for the back channel is of no use to its
        // caller: it is reported as unsupported and taken down again by `fail`.
        if (result == ZEMP_RM_OK && request.bBackchannel && session->iBackchannelCodec == 0)
            result = ZEMP_RM_ERR_UNSUPPORTED;
    }
    if (result != ZEMP_RM_OK)
        return fail(result);
    RMLOG(2, "RTSP session %u playing over %s", session->uiId, request.bUdp ? "UDP" : "TCP");
    return ZEMP_RM_OK;
}

} // namespace

} // namespace trgst::rm

using namespace trgst::rm;

// A second call before a clean-up returns ZEMP_RM_OK but changes nothing: the first call's limit
// and callbacks stay in force. The unnamed data callback is ignored.
int ZEMP_RM_Init(int iMaxSessions, ZEMP_RM_ERROR_CALLBACK pfnError, ZEMP_RM_DATA_CALLBACK pfnData,
                 ZEMP_RM_DATA_CALLBACK, ZEMP_RM_LOG_CALLBACK pfnLog)
{
    if (iMaxSessions < 1 || iMaxSessions > kMaxSessions)
        return ZEMP_RM_ERR_PARAM;
    if (!trgst::ensureStarted())
        return ZEMP_RM_ERR_NOT_INIT;
    std::lock_guard<std::mutex> lock(module().mutex);
    if (module().bReady)
        return ZEMP_RM_OK;
    // Paired with releaseWorker() in ZEMP_RM_Cleanup; the test of bReady above keeps a repeated
    // call from taking a second hold.
    trgst::holdWorker();
    module().bReady = true;
    module().iMax = iMaxSessions;
    module().pfnError = pfnError;
    module().pfnData = pfnData;
    module().pfnLog = pfnLog;
    return ZEMP_RM_OK;
}

int ZEMP_RM_Cleanup()
{
    // Declared outside the block so that its references last until the function returns, after the
    // loop has stopped and both drains are done.
    std::unordered_map<std::uint32_t, std::shared_ptr<Session>> open;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_OK;
        // Once swapped out, the sessions can no longer be found by number, and they can be stopped
        // without holding the module's lock.
        open.swap(module().sessions);
        module().spare.clear();
    }
    for (auto& entry : open)
        stopSession(entry.second);
    trgst::drain();
    // No session is left on it: its thread ends and is joined.
    module().loop.stop();
    {
        // Taken only after the loop has stopped: a last job that needs this mutex would otherwise
        // block, and stop() would wait for it up to kGiveUp.
        std::lock_guard<std::mutex> lock(module().mutex);
        module().bReady = false;
        module().pfnError = nullptr;
        module().pfnData = nullptr;
        module().pfnLog = nullptr;
    }
    // What the loop's last jobs posted has run when the module is gone, whoever else holds the worker; those jobs
    // take the module's lock.
    trgst::drain();
    trgst::releaseWorker();
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetSpareSessionNo(unsigned long* pulSessionID)
{
    if (!pulSessionID)
        return ZEMP_RM_ERR_PARAM;
    std::lock_guard<std::mutex> lock(module().mutex);
    if (!module().bReady)
        return ZEMP_RM_ERR_NOT_INIT;
    // Reserved numbers do not count towards the limit, only registered sessions do. A reservation
    // is thus no promise of a place, and startSession tests the limit again.
    if (static_cast<int>(module().sessions.size()) >= module().iMax)
        return ZEMP_RM_ERR_FULL;
    const std::uint32_t number = trgst::nextSessionNumber();
    module().spare.insert(number);
    *pulSessionID = number;
    return ZEMP_RM_OK;
}

int ZEMP_RM_StartStreamBySession(unsigned long ulSessionID, const char* pszUrl, int iFlags, const char*,
                                 unsigned short usLocalPort, int, double, long long llBegin, long long llEnd, int,
                                 ZEMP_RM_DATA_CALLBACK pfnData, int iMode, char*)
{
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        if (!module().bReady)
            return ZEMP_RM_ERR_NOT_INIT;
        // The range test comes first, so that the cast cannot turn a larger number into a reserved
        // one. Erasing uses the reservation up: a number starts once, and after a failed start a
        // new one has to be fetched.
        if (ulSessionID > UINT32_MAX || module().spare.erase(static_cast<std::uint32_t>(ulSessionID)) == 0)
            return ZEMP_RM_ERR_SESSION;
    }
    StartRequest request;
    request.uiId = static_cast<std::uint32_t>(ulSessionID);
    request.pszUrl = pszUrl;
    request.bUdp = (iFlags & ZEMP_RM_FLAG_UDP) != 0;
    // Depends on the end alone: begin 100 and end 0 leave this false, though startSession still
    // treats the request as a clock range.
    request.bRanged = llEnd > 0;
    request.bDownload = (iFlags & ZEMP_RM_FLAG_DOWNLOAD) != 0;
    request.llBegin = llBegin;
    request.llEnd = llEnd;
    request.usLocalPort = usLocalPort;
    request.pfnData = pfnData;
    request.iMode = iMode;
    return startSession(request);
}

// Whether the module is ready is tested only in startSession, so after a failure the number has
// been written but names no session.
int ZEMP_RM_StartStreamEx2(const char* pszUrl, int, const char*, unsigned short usLocalPort, int, int, double,
                           long long, long long, ZEMP_RM_DATA_CALLBACK pfnData, int iMode, unsigned long* pulSessionID,
                           char*)
{
    if (!pulSessionID)
        return ZEMP_RM_ERR_PARAM;
    StartRequest request;
    request.uiId = trgst::nextSessionNumber();
    request.pszUrl = pszUrl;
    request.bBackchannel = true;
    request.usLocalPort = usLocalPort;
    request.pfnData = pfnData;
    request.iMode = iMode;
    *pulSessionID = request.uiId; // before any data can arrive
    return startSession(request);
}

// A number that was only reserved loses its reservation here, yet the call returns
// ZEMP_RM_ERR_SESSION because no session bears it.
int ZEMP_RM_StopStream(unsigned long ulSessionID)
{
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(module().mutex);
        module().spare.erase(static_cast<std::uint32_t>(ulSessionID));
        auto it = module().sessions.find(static_cast<std::uint32_t>(ulSessionID));
        if (it == module().sessions.end() || it->first != ulSessionID)
            return ZEMP_RM_ERR_SESSION;
        session = it->second;
        // Removed under the lock, so of two stops at the same time one gets the session and the
        // other ZEMP_RM_ERR_SESSION.
        module().sessions.erase(it);
    }
    stopSession(session);
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetPortWithIP(unsigned long ulSessionID, unsigned short* pusRtpPort, unsigned short* pusRtcpPort,
                          char* pszAddress64)
{
    if (!pusRtpPort || !pusRtcpPort || !pszAddress64)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    // The caller's buffer holds 64 bytes with the closing null, so 63 characters fit and a longer
    // host is refused rather than cut. Both fields are set before the session enters the table,
    // and are read here without its lock.
    if (!session->bUdp || session->strHost.size() >= 64)
        return ZEMP_RM_ERR_UNSUPPORTED;
    {
        std::lock_guard<std::mutex> lock(session->mutex);
        *pusRtpPort = session->usServerRtp;
        *pusRtcpPort = session->usServerRtcp;
    }
    std::snprintf(pszAddress64, 64, "%s", session->strHost.c_str());
    return ZEMP_RM_OK;
}

// `pllCount` works both ways: the room in `pstEntries` on entry, the number of entries written on
// return. Tracks beyond that room are left out without an error.
int ZEMP_RM_GetPayloadType(unsigned long ulSessionID, long long* pllCount, tagRMPayloadType* pstEntries)
{
    if (!pllCount || !pstEntries || *pllCount < 0)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    std::lock_guard<std::mutex> lock(session->mutex);
    long long written = 0;
    // Two passes put video before audio whatever the order in the description: with room for one
    // entry and audio described first, the video track is still the one returned.
    for (bool video : {true, false})
        for (const TrackInfo& track : session->described)
            if (track.bVideo == video && written < *pllCount) {
                tagRMPayloadType& entry = pstEntries[written++];
                std::memset(&entry, 0, sizeof entry);
                entry.byPayloadType = static_cast<std::uint8_t>(track.iPayloadType);
                entry.iEncodeType = track.iEncodeType;
                entry.iValue = track.iClockRate;
            }
    *pllCount = written;
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetAudioInfo(unsigned long ulSessionID, tagRMAudioInfo* pstInfo)
{
    if (!pstInfo)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    // A session without an audio track returns ZEMP_RM_OK with all fields zero.
    std::memset(pstInfo, 0, sizeof *pstInfo);
    std::lock_guard<std::mutex> lock(session->mutex);
    // The loop does not stop at a match, so with several audio tracks the last one described is
    // reported.
    for (const TrackInfo& track : session->described)
        if (!track.bVideo) {
            pstInfo->byChannels = static_cast<std::uint8_t>(track.iChannels);
            pstInfo->byBitsPerSample = 16;
            // Whole kilohertz, rounded down: 8000 gives 8 and 44100 gives 44.
            pstInfo->bySampleRateKHz = static_cast<std::uint8_t>(track.iClockRate / 1000);
        }
    return ZEMP_RM_OK;
}

int ZEMP_RM_GetSendSocket(unsigned long ulSessionID, long long* pllSocket)
{
    if (!pllSocket)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    std::lock_guard<std::mutex> lock(session->mutex);
    if (session->iBackchannelCodec == 0)
        return ZEMP_RM_ERR_UNSUPPORTED;
    // The back channel travels inside the RTSP connection; its handle is the session's number.
    *pllSocket = session->uiId;
    return ZEMP_RM_OK;
}

// The session is looked up first, so an unknown number gives ZEMP_RM_ERR_SESSION even when the
// speed is invalid too.
int ZEMP_RM_PlayStream(unsigned long ulSessionID, int iSpeed)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    return validSpeed(iSpeed) ? playAtSpeed(session, iSpeed) : ZEMP_RM_ERR_PARAM;
}

int ZEMP_RM_PlayStreamWithTime(unsigned long ulSessionID, int iSpeed, long long llTime)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    return validSpeed(iSpeed) ? playFromAt(session, iSpeed, llTime) : ZEMP_RM_ERR_PARAM;
}

int ZEMP_RM_PauseStream(unsigned long ulSessionID)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    return session ? pauseSession(session) : ZEMP_RM_ERR_SESSION;
}

int ZEMP_RM_SetPlayTime(unsigned long ulSessionID, unsigned int uiTime)
{
    std::shared_ptr<Session> session = findSession(ulSessionID);
    return session ? jumpTo(session, uiTime) : ZEMP_RM_ERR_SESSION;
}

int ZEMP_RM_SetPassword(unsigned long ulSessionID, const char* pszPassword)
{
    if (!pszPassword)
        return ZEMP_RM_ERR_PARAM;
    std::shared_ptr<Session> session = findSession(ulSessionID);
    if (!session)
        return ZEMP_RM_ERR_SESSION;
    // Copied, because the job may run after the caller's buffer is gone.
    const std::string password = pszPassword;
    // A weak reference, so that a job still queued does not keep a stopped session alive; the job
    // then does nothing.
    std::weak_ptr<Session> weak = session;
    // The client is touched on the loop's thread only, as the session's state belongs there. The
    // call does not wait for the job, so ZEMP_RM_OK does not mean that the password is already in
    // use.
    module().loop.post([weak, password] {
        if (auto held = weak.lock())
            if (held->client)
                held->client->setPassword(password);
    });
    return ZEMP_RM_OK;
}
