// The bytes of an RTSP connection, in pieces as the socket hands them over: cut into messages and interleaved
// frames, and each message's headers read as the client reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/media/rtsp_wire.h"

using namespace trgst::rtsp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    // The first byte sets the piece size (1 to 256 bytes), so that every boundary inside an item is tried.
    const std::size_t uiPiece = static_cast<std::size_t>(oInput.byte()) + 1;
    const std::string strStream = oInput.rest();

    StreamReader oReader;
    StreamReader::Item stItem;
    for (std::size_t uiPos = 0; uiPos < strStream.size(); uiPos += uiPiece) {
        const std::size_t uiLength = std::min(uiPiece, strStream.size() - uiPos);
        // Half the pieces are read straight into the reader's room, as the event loop does.
        if ((uiPos / uiPiece) % 2 == 0) {
            oReader.feed(reinterpret_cast<const std::uint8_t*>(strStream.data()) + uiPos, uiLength);
        } else {
            std::uint8_t* pucRoom = oReader.space(uiLength);
            std::copy(strStream.begin() + static_cast<long>(uiPos),
                      strStream.begin() + static_cast<long>(uiPos + uiLength), pucRoom);
            oReader.commit(uiLength);
        }
        StreamReader::Result eResult;
        while ((eResult = oReader.next(stItem)) == StreamReader::Result::Item) {
            if (stItem.bFrame) {
                std::vector<std::uint8_t> vecCopy(stItem.pucData, stItem.pucData + stItem.uiSize);
                continue;
            }
            const Message& stMessage = stItem.message;
            stMessage.cseq();
            if (const std::string* pstrSession = stMessage.headers.find("Session")) {
                SessionHeader stSession;
                parseSession(*pstrSession, stSession);
            }
            const std::vector<Challenge> vecChallenges = parseChallenges(stMessage.headers);
            if (const Challenge* pChallenge = chooseChallenge(vecChallenges, true))
                authorization(*pChallenge, "admin", "Sim-Pa55word", "DESCRIBE", "rtsp://127.0.0.1/s", 1, "0a4f113b");
            const std::string strBase = describeBase(stMessage, "rtsp://127.0.0.1:554/stream");
            Sdp stSdp;
            if (parseSdp(stMessage.strBody, stSdp))
                for (const SdpMedia& stMedia : stSdp.media)
                    resolveControl(strBase, stMedia.strControl);
        }
        if (eResult == StreamReader::Result::Error)
            break;
    }
    return 0;
}
