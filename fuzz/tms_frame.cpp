// A TMS frame as a device sends it: big-endian header, XML record and pictures, and the acknowledgement written back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "events/xml_parse.h"
#include "tavrin/alarm.h"

using namespace ns_OstrelDEV;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    if (uiSize > 1 << 20)
        return 0;
    // The parser terminates the record in place, as in the receive buffer; a frame's own copy of exactly its size
    // lets the sanitizer see any read or write past it.
    std::vector<char> vecFrame(pucData, pucData + uiSize);
    tagTAVRINTMSInterface stTms;
    std::memset(&stTms, 0, sizeof stTms);
    stTms.pszBuf = vecFrame.data();
    stTms.udwBuffLen = static_cast<std::uint32_t>(uiSize);
    std::vector<char> vecAck(kTmsAckBufferSize);
    char* pszAck = vecAck.data();
    int iAckLen = 0;
    CXmlParse::parseTmsInterfaceData(stTms, &pszAck, &iAckLen);
    std::free(stTms.stFaceInfo.pstPicInfo);
    return 0;
}
