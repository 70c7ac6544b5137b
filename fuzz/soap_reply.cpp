// A device's SOAP reply, whole HTTP message and all, read by the service clients through the request frame that
// every ONVIF and plus-service call runs in: the bytes arrive through the context's receive hook in place of a
// socket, and the client copies what it reads into its records as after a real exchange.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gsoap/soapH.h"
#include "onvif/device.h"
#include "onvif/deviceIO.h"
#include "onvif/events.h"
#include "onvif/imaging.h"
#include "onvif/media.h"
#include "onvif/plus/tavrinplus.h"
#include "onvif/ptz2.h"
#include "onvif/search.h"

using namespace ns_OstrelDEV;

namespace {

// The reply of the exchange under way; one exchange at a time.
struct tagReply {
    // Borrowed from the input's string in LLVMFuzzerTestOneInput and not owned; null between runs.
    const char* pcData = nullptr;
    std::size_t uiSize = 0;
    // Bytes already handed out. It stays at or below uiSize, because fakeRecv advances it by no
    // more than what is left, so the subtraction there cannot wrap round.
    std::size_t uiPos = 0;
};
// Shared state between the entry point, which sets it before an operation, and fakeRecv, which
// consumes it. The hooks have no other way to the reply.
tagReply s_stReply;
// Opened once by the entry point's initializer and then returned by fakeOpen for every exchange.
SOAP_SOCKET s_iSocket = SOAP_INVALID_SOCKET;

// Has to return a real descriptor, since gSOAP takes SOAP_INVALID_SOCKET as a failed connection
// and would give up before reading the reply.
SOAP_SOCKET fakeOpen(soap* /*pstSoap*/, const char* /*pszEndpoint*/, const char* /*pszHost*/, int /*iPort*/)
{
    return s_iSocket;
}

// Drops the request and reports success; the reply is fixed beforehand and does not depend on what
// was asked.
int fakeSend(soap* /*pstSoap*/, const char* /*pcData*/, std::size_t /*uiSize*/)
{
    return SOAP_OK;
}

std::size_t fakeRecv(soap* /*pstSoap*/, char* pcBuffer, std::size_t uiSize)
{
    // Small pieces, as a socket gives them, so that every boundary of the runtime's buffer is met.
    const std::size_t uiLeft = s_stReply.uiSize - s_stReply.uiPos;
    // The smallest of the caller's room, the bytes left and 4096. A reply of 10000 bytes read into
    // a larger buffer comes as 4096, 4096 and 1808 bytes, then 0, which gSOAP takes as the end of
    // the data.
    const std::size_t uiCopy = std::min({uiSize, uiLeft, std::size_t{4096}});
    std::memcpy(pcBuffer, s_stReply.pcData + s_stReply.uiPos, uiCopy);
    s_stReply.uiPos += uiCopy;
    return uiCopy;
}

int fakeClose(soap* /*pstSoap*/)
{
    return SOAP_OK;
}

// Leaves the descriptor open on purpose: s_iSocket serves all later runs, and closing it would
// leave them with a stale number.
int fakeCloseSocket(soap* /*pstSoap*/, SOAP_SOCKET /*iSocket*/)
{
    return SOAP_OK;
}

int fakeShutdownSocket(soap* /*pstSoap*/, SOAP_SOCKET /*iSocket*/, int /*iHow*/)
{
    return SOAP_OK;
}

// Reports the connection as ready, so that the runtime goes on without asking the unconnected
// socket.
int fakePoll(soap* /*pstSoap*/)
{
    return SOAP_OK;
}

// Replaces the transport callbacks of a gSOAP context as a set. They belong together: with one
// left at its default, the runtime would use the placeholder socket for real.
void useReply(soap* pstSoap)
{
    pstSoap->fopen = fakeOpen;
    pstSoap->fsend = fakeSend;
    pstSoap->frecv = fakeRecv;
    pstSoap->fclose = fakeClose;
    pstSoap->fclosesocket = fakeCloseSocket;
    pstSoap->fshutdownsocket = fakeShutdownSocket;
    pstSoap->fpoll = fakePoll;
}

// Ends in a slash because the service names are appended to it as they are.
const std::string kAddress = "http://127.0.0.1:8000/onvif/";

// One set of clients serves the whole process, so whatever a client remembers from one reply is
// still there for the next input.
struct tagClients {
    tagClients()
    {
        // The addresses are given up front, so that any operation can come first, without a
        // capabilities exchange to find its service.
        oDevice.setDevUrl(kAddress + "device_service");
        oMedia.setMediaUrl(kAddress + "media");
        oEvents.setEventUrl(kAddress + "events");
        oImaging.setImagingUrl(kAddress + "imaging");
        oPtz.setPTZTwoUrl(kAddress + "ptz");
        oSearch.setSearchUrl(kAddress + "search");
        oDeviceIO.setDeviceIOUrl(kAddress + "deviceio");
        oPlus.setPlusUrl(kAddress + "plus");
    }
    CDevice oDevice;
    CMedia oMedia;
    CEvents oEvents;
    CImaging oImaging;
    CPTZTwo oPtz;
    CSearch oSearch;
    CDeviceIO oDeviceIO;
    CTavrinPlus oPlus;
};

// One operation per reply kind that the seeds hold, in the order of the seed files' first byte.
using Operation = std::function<void(tagClients&)>;
// The first input byte modulo the table's size is the index. With 29 entries, byte 30 runs entry
// 1, the device information. New entries go at the end: one put in the middle would shift the
// operations after it away from their seeds.
const std::vector<Operation>& operations()
{
    static const std::vector<Operation> s_vecOperations = {
        [](tagClients& c) { c.oDevice.getCapabilities(); },
        [](tagClients& c) {
            COnvifDeviceInfo stInfo;
            c.oDevice.getDeviceInfo(stInfo);
        },
        [](tagClients& c) {
            std::vector<std::string> vecScopes;
            c.oDevice.getScopes(vecScopes);
        },
        [](tagClients& c) {
            COnvifSysTime stTime;
            c.oDevice.getSystemTime(stTime);
        },
        [](tagClients& c) {
            COnvifNetworkInterface stInterface;
            c.oDevice.getNetworkInterfaces(stInterface);
        },
        [](tagClients& c) {
            std::vector<COnvifProtocols> vecProtocols;
            c.oDevice.getNetworkProtocols(vecProtocols);
        },
        [](tagClients& c) {
            std::vector<COnvifMediaProfile> vecProfiles;
            c.oMedia.getProfiles(vecProfiles);
        },
        [](tagClients& c) {
            std::vector<std::string> vecTokens;
            c.oMedia.getVideoSources(vecTokens);
            // The reply is not rewound between the two calls, so this one reads on from where the
            // first stopped, which may already be the end.
            c.oMedia.getAudioSources(vecTokens);
        },
        [](tagClients& c) {
            std::string strUrl;
            c.oMedia.getStreamUrl("Profile_1", 0, 2, strUrl);
        },
        [](tagClients& c) {
            COnvifImageInfo oInfo;
            c.oImaging.getImagingSettings("VideoSource_1", oInfo);
        },
        [](tagClients& c) {
            CAlarmInputQryList oInputs;
            c.oDeviceIO.getAlarmInputInfo(oInputs);
        },
        [](tagClients& c) {
            std::vector<std::string> vecTokens;
            std::vector<std::string> vecExtensions;
            c.oDeviceIO.getVideoOutput(vecTokens, vecExtensions);
        },
        [](tagClients& c) {
            std::string strPullPoint;
            int iLife = 60;
            c.oEvents.createPullPointSub(strPullPoint, iLife);
        },
        [](tagClients& c) {
            int iLife = 60;
            bool bGone = false;
            // Uses a fixed pull point address, because a run performs one operation and has no
            // earlier subscription to take it from.
            c.oEvents.renewPullPoint(kAddress + "pullpoint", iLife, bGone);
        },
        [](tagClients& c) {
            tagTAVRINPullAlarmInfo astList[8];
            std::memset(astList, 0, sizeof astList);
            std::vector<std::string> vecChannels;
            // Taken from the array itself, so that the count passed along cannot exceed the 8
            // records there is room for.
            int iCount = static_cast<int>(std::size(astList));
            c.oEvents.pullMessages(kAddress + "pullpoint", 1000, iCount, astList, vecChannels);
        },
        [](tagClients& c) {
            COnvifPTZAllPresets oPresets;
            c.oPtz.getPTZPresets("Profile_1", oPresets);
        },
        [](tagClients& c) {
            CRecordQryList oList;
            c.oSearch.getRecordingsResult("SearchToken_1", oList);
        },
        // Appended, so that the seeds keep their operations.
        [](tagClients& c) {
            std::vector<COnvifDisksInfo> vecDisks;
            c.oPlus.getDisksInfo(vecDisks);
        },
        [](tagClients& c) {
            COnvifVideoEncoderCfgOptions oOptions;
            c.oMedia.getVideoEncoderCfgOptions("VideoEncoder_1", oOptions);
        },
        [](tagClients& c) {
            COnvifVideoEncodeCfg oCfg;
            c.oMedia.getVideoEncoderCfg("VideoEncoder_1", oCfg);
        },
        [](tagClients& c) {
            tagTAVRINOsdCfgInfo stInfo;
            // A plain record without a constructor to rely on, so it is zeroed by hand, unlike the
            // C++ classes beside it.
            std::memset(&stInfo, 0, sizeof stInfo);
            COnvifOSDTokenInfo oTokens;
            c.oMedia.getOSDCfg("VideoSource_1", stInfo, oTokens);
        },
        [](tagClients& c) {
            COnvifImageOptions oOptions;
            c.oImaging.getImagingOptions("VideoSource_1", oOptions);
        },
        [](tagClients& c) {
            COnvifPTZStatus oStatus;
            c.oPtz.getPTZStatus("Profile_1", oStatus);
        },
        [](tagClients& c) {
            COnvifPTZConfigOptions oOptions;
            c.oPtz.getPTZConfigOptions("PTZConfig_1", oOptions);
        },
        [](tagClients& c) {
            COnvifNTP stNTP;
            c.oDevice.getNTP(stNTP);
            COnvifDNS stDNS;
            // As with the media sources, the second request gets what the first left of the same
            // reply.
            c.oDevice.getDNS(stDNS);
        },
        [](tagClients& c) {
            int iState = 0;
            c.oSearch.getSearchState("SearchToken_1", iState);
        },
        [](tagClients& c) {
            COnvifPlusEncoderOptions oOptions;
            c.oPlus.getVideoEncoderCfgOptions(oOptions);
        },
        [](tagClients& c) {
            COnvifPrivacyMaskInfo oMasks;
            c.oPlus.getPrivacyMasksInfo("VideoSource_1", oMasks);
        },
        [](tagClients& c) {
            COnvifDMCCapability stCapability;
            c.oPlus.getDMCCapability(stCapability);
        },
    };
    return s_vecOperations;
}

} // namespace

// Sets up the fake transport once, then lets each input choose an operation and supply the reply
// that it reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    static tagClients* s_pClients = [] {
        // A socket that is never connected: the runtime may ask it for options, but no byte goes through it.
        s_iSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        // Set before the clients are created, so that a context made as early as their
        // construction already gets the fake callbacks.
        CSoapClient::setContextHook(useReply);
        // Kept until the process ends and not deleted; the static pointer keeps it reachable, so a
        // leak checker does not count it.
        return new tagClients;
    }();

    CFuzzInput oInput(pucData, uiSize);
    const std::vector<Operation>& vecOperations = operations();
    const Operation& fnOperation = vecOperations[oInput.byte() % vecOperations.size()];
    const std::string strReply = oInput.rest();
    // Starts the new reply at position 0. It points into strReply, which has to outlive the
    // operation.
    s_stReply = {strReply.data(), strReply.size(), 0};
    fnOperation(*s_pClients);
    // Drops the pointer before strReply is destroyed on return, so that no later read can follow
    // it into freed memory.
    s_stReply = {};
    return 0;
}
