// Interleaved frames on an RTSP connection (RFC 2326 section 10.12): '$', a channel byte, the data's length in two
// bytes in network order, the data.
#include "platform/media/rtsp_wire.h"

namespace trgst::rtsp {

StreamReader::Result StreamReader::readFrame(Item& item)
{
    const std::size_t uiHave = m_uiUsed - m_uiStart;
    if (uiHave < 4)
        return Result::NeedMore;
    const std::uint8_t* pucFrame = m_vecBuffer.data() + m_uiStart;
    const std::size_t uiSize = static_cast<std::size_t>(pucFrame[2]) << 8 | pucFrame[3];
    if (uiHave < 4 + uiSize)
        return Result::NeedMore;
    item.bFrame = true;
    item.uiChannel = pucFrame[1];
    item.pucData = pucFrame + 4;
    item.uiSize = uiSize;
    m_uiStart += 4 + uiSize;
    return Result::Item;
}

bool writeFrameHeader(std::uint8_t uiChannel, std::size_t uiSize, std::uint8_t aucHeader[4])
{
    if (uiSize > kMaxFrame)
        return false;
    aucHeader[0] = '$';
    aucHeader[1] = uiChannel;
    aucHeader[2] = static_cast<std::uint8_t>(uiSize >> 8);
    aucHeader[3] = static_cast<std::uint8_t>(uiSize);
    return true;
}

} // namespace trgst::rtsp
