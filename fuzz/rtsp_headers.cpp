// The values of the RTSP headers that a server answers with, read and (where the client writes them) written back
// and read again.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/media/rtsp_wire.h"

using namespace trgst::rtsp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    const std::uint8_t ucChoice = oInput.byte();
    const std::string strValue = oInput.rest();
    switch (ucChoice % 6) {
    case 0: {
        Transport stTransport;
        if (parseTransport(strValue, stTransport)) {
            Transport stBack;
            if (!parseTransport(writeTransport(stTransport), stBack))
                __builtin_trap(); // what is written from a transport that was read must read again
        }
        break;
    }
    case 1: {
        SessionHeader stSession;
        parseSession(strValue, stSession);
        break;
    }
    case 2: {
        std::vector<RtpInfo> vecStreams;
        if (parseRtpInfo(strValue, vecStreams)) {
            const std::vector<int> vecTracks =
                matchRtpInfo(vecStreams, {"rtsp://127.0.0.1/s/trackID=1", "rtsp://127.0.0.1:554/s/trackID=2"},
                             "rtsp://127.0.0.1/s/");
            std::vector<bool> vecNamed(2, false);
            for (const int iTrack : vecTracks) {
                if (iTrack >= 2 || (iTrack >= 0 && vecNamed[iTrack]))
                    __builtin_trap(); // each stream names one of the tracks, and each track is named once
                if (iTrack >= 0)
                    vecNamed[iTrack] = true;
            }
        }
        break;
    }
    case 3: {
        Range stRange;
        if (parseRange(strValue, stRange)) {
            Range stBack;
            parseRange(writeRange(stRange), stBack);
        }
        break;
    }
    case 4: {
        double dScale = 0;
        if (parseScale(strValue, dScale))
            writeScale(dScale);
        break;
    }
    default: {
        Headers stHeaders;
        stHeaders.add("WWW-Authenticate", strValue);
        for (const Challenge& stChallenge : parseChallenges(stHeaders))
            authorization(stChallenge, "admin", "Sim-Pa55word", "PLAY", "rtsp://127.0.0.1/s", 2, "0a4f113b");
        break;
    }
    }
    return 0;
}
