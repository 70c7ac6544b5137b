// The bytes that come back on a permanent subscription's connection, in pieces as the socket hands them over: cut
// into replies and pushes, and each push read as an alarm. Also the framers that the push listeners share.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "events/http_frame.h"
#include "events/http_protocol.h"
#include "events/wan_alarm.h"
#include "fuzz_input.h"
#include "hyla/hyla_alarm.h"
#include "tavrin/alarm.h"

using namespace ns_OstrelDEV;

namespace {

void readPush(void* /*pvOwner*/, const std::string& /*strIP*/, int /*iPort*/, const char* pszMessage)
{
    tagTAVRINAlarmDataEx stAlarm;
    std::memset(&stAlarm, 0, sizeof stAlarm);
    parseHylaAlarmData(pszMessage, stAlarm);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    static CWanAlarm s_oOwner;
    static const bool s_bHandler = [] {
        CWanAlarm::setAlarmEventCallBack(&readPush);
        return true;
    }();
    (void)s_bHandler;

    CFuzzInput oInput(pucData, uiSize);
    // The first byte sets the piece size (1 to 256 bytes), so that every boundary inside a message is tried.
    const std::size_t uiPiece = static_cast<std::size_t>(oInput.byte()) + 1;
    const std::string strStream = oInput.rest();

    httpHeaderEnd(strStream);
    httpContentLength(strStream);
    frameHttpMessage(strStream);
    // A message that a listener frames is joined when chunked; the chunks of anything else are read as they come.
    const long lWhole = frameHttpMessage(strStream, true);
    if (lWhole > 0)
        httpJoinedChunks(std::string_view(strStream).substr(0, static_cast<std::size_t>(lWhole)));
    httpJoinedChunks(strStream);
    frameJsonObject(strStream);

    CHttpProtocol oConnection;
    oConnection.setAlarmCallBack(&alarmCallBack, &s_oOwner);
    for (std::size_t uiPos = 0; uiPos < strStream.size(); uiPos += uiPiece) {
        const std::size_t uiLength = std::min(uiPiece, strStream.size() - uiPos);
        // As the socket hands it over: its own buffer, with room for the terminating zero behind the bytes.
        std::vector<char> vecPiece(strStream.begin() + static_cast<long>(uiPos),
                                   strStream.begin() + static_cast<long>(uiPos + uiLength));
        vecPiece.push_back('\0');
        recvCallBack(vecPiece.data(), static_cast<int>(uiLength), 0, &oConnection);
    }
    return 0;
}
