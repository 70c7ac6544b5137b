// The TMS part of the parser: frames of face snapshots, heat maps and car plates, and their acknowledgements.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "events/xml_parse.h"
#include "events/xml_tree.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::uint32_t kSyncHeader = 0x77AA77AA;
constexpr std::uint32_t kTrailer = 0x77AB77AB;
constexpr std::uint32_t kAckVersion = 2;
// The acknowledgement's XML never reaches this; the limit only guards the buffer.
constexpr int kMaxAckXml = 491;
// An echo longer than this does not fit the acknowledgement buffer as the peers expect it.
constexpr std::uint32_t kMaxEcho = 511;

std::uint32_t readBE32(const char* pcData)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pcData);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void writeBE32(char* pcData, std::uint32_t udwValue)
{
    auto* p = reinterpret_cast<unsigned char*>(pcData);
    p[0] = static_cast<unsigned char>(udwValue >> 24);
    p[1] = static_cast<unsigned char>(udwValue >> 16);
    p[2] = static_cast<unsigned char>(udwValue >> 8);
    p[3] = static_cast<unsigned char>(udwValue);
}

/** Reads `pszName` after `pFrom` in document order into a text field; false when there is no such element. */
template <std::size_t N>
bool readText(const CXmlTree& tree, mxml_node_t* pFrom, const char* pszName, char (&szField)[N],
              std::size_t nMax = N - 1)
{
    mxml_node_t* pElement = tree.find(pszName, pFrom);
    if (!pElement)
        return false;
    if (const char* pszText = xmlElementText(pElement)) {
        std::memset(szField, 0, N);
        copyText(szField, (nMax < N - 1 ? nMax : N - 1) + 1, pszText);
    }
    return true;
}

/** A decimal number of at most 31 characters; no text gives 0. */
std::uint32_t numberOf(mxml_node_t* pElement)
{
    const char* pszText = xmlElementText(pElement);
    if (!pszText)
        return 0;
    char szText[32] = {};
    std::memcpy(szText, pszText, strnlen(pszText, sizeof(szText) - 1));
    return static_cast<std::uint32_t>(std::strtoul(szText, nullptr, 10));
}

bool readNumber(const CXmlTree& tree, mxml_node_t* pFrom, const char* pszName, std::uint32_t& udwValue)
{
    mxml_node_t* pElement = tree.find(pszName, pFrom);
    if (!pElement)
        return false;
    udwValue = numberOf(pElement);
    return true;
}

/** A number of one picture or face: looked up inside its own element, so that a gap never takes a neighbour's. */
bool readOwnNumber(mxml_node_t* pOwner, const char* pszName, std::uint32_t& udwValue)
{
    mxml_node_t* pElement = xmlFindElement(pOwner, pOwner, pszName);
    if (!pElement)
        return false;
    udwValue = numberOf(pElement);
    return true;
}

template <std::size_t N>
bool readOwnText(mxml_node_t* pOwner, const char* pszName, char (&szField)[N])
{
    mxml_node_t* pElement = xmlFindElement(pOwner, pOwner, pszName);
    if (!pElement)
        return false;
    if (const char* pszText = xmlElementText(pElement)) {
        std::memset(szField, 0, N);
        copyText(szField, pszText);
    }
    return true;
}

/** "x1,y1;x2,y2" into the face's corners, all four or none. */
void readPosition(const char* pszText, tagTAVRINTMSPersionFaceInfo& face)
{
    char szText[32] = {};
    std::memcpy(szText, pszText, strnlen(pszText, sizeof(szText) - 1));
    char* pComma = std::strchr(szText, ',');
    char* pSemicolon = pComma ? std::strchr(pComma + 1, ';') : nullptr;
    char* pSecondComma = pSemicolon ? std::strchr(pSemicolon + 1, ',') : nullptr;
    if (!pSecondComma)
        return;
    face.dwPosX1 = static_cast<std::int32_t>(std::strtol(szText, nullptr, 10));
    face.dwPosY1 = static_cast<std::int32_t>(std::strtol(pComma + 1, nullptr, 10));
    face.dwPosX2 = static_cast<std::int32_t>(std::strtol(pSemicolon + 1, nullptr, 10));
    face.dwPosY2 = static_cast<std::int32_t>(std::strtol(pSecondComma + 1, nullptr, 10));
}

/** The identifiers go into XML: a device's "&" or "<" must not change the acknowledgement's structure. */
std::string escaped(const char* pszText)
{
    std::string strText;
    for (const char* p = pszText; *p; ++p) {
        switch (*p) {
        case '&':
            strText += "&amp;";
            break;
        case '<':
            strText += "&lt;";
            break;
        case '>':
            strText += "&gt;";
            break;
        default:
            strText += *p;
        }
    }
    return strText;
}

int parseTMSPersonXml(const CXmlTree& tree, mxml_node_t* pPerson, std::uint32_t udwFrameBytes,
                      tagTAVRINTMSFaceParseInfo& faceInfo)
{
    tagTAVRINTMSPersonInfo& person = faceInfo.stPersonInfo;
    std::uint32_t udwPicNum = 0;
    std::uint32_t udwFaceNum = 0;
    const bool bRead =
        readText(tree, pPerson, "CamID", person.szCamID) && readText(tree, pPerson, "RecordID", person.szRecordID) &&
        readText(tree, pPerson, "TollgateID", person.szTollgateID) &&
        readText(tree, pPerson, "PassTime", person.szPassTime) && readNumber(tree, pPerson, "PicNumber", udwPicNum) &&
        readNumber(tree, pPerson, "FaceNum", udwFaceNum);
    person.udwFaceID = 0;
    // Every picture takes at least its 4-byte length in the frame: a larger count is a lie, not a table to make.
    if (!bRead || udwPicNum > udwFrameBytes / 4) {
        TLOG(4, "Xml Parse Person xml error.");
        return -1;
    }
    faceInfo.udwPicNum = udwPicNum;
    faceInfo.udwFaceNum = udwFaceNum;
    return 0;
}

/** One picture's fields, in their order; a missing element ends the entry, and the next picture is read all the same.
 */
void parseTMSImageXml(mxml_node_t* pImage, tagTAVRINTMSPersionPicInfo& picture)
{
    std::uint32_t udwImageIndex = 0;
    (void)(readOwnNumber(pImage, "ImageIndex", udwImageIndex) && readOwnNumber(pImage, "FaceID", picture.udwFaceID) &&
           readOwnNumber(pImage, "ImageType", picture.udwImageType) &&
           readOwnNumber(pImage, "ImageFormat", picture.udwImageFormat) &&
           readOwnText(pImage, "PassTime", picture.szPassTime) &&
           readOwnNumber(pImage, "ImageWidth", picture.udwImageWidth) &&
           readOwnNumber(pImage, "ImageHeight", picture.udwImageHeight));
}

int parseTMSPersonPicXml(mxml_node_t* pPictures, tagTAVRINTMSFaceParseInfo& faceInfo)
{
    if (faceInfo.udwPicNum > 0) {
        faceInfo.pstPicInfo = static_cast<tagTAVRINTMSPersionPicInfo*>(
            std::calloc(faceInfo.udwPicNum, sizeof(tagTAVRINTMSPersionPicInfo)));
        if (!faceInfo.pstPicInfo) {
            TLOG(4, "parseTMSPersonPicXml,malloc failed");
            TLOG(4, "Xml Parse Person Picture xml error.");
            return -1;
        }
    }
    std::uint32_t udwIndex = 0;
    for (mxml_node_t* pImage = xmlFirstElement(pPictures); pImage; pImage = xmlNextElement(pImage), ++udwIndex) {
        if (udwIndex >= faceInfo.udwPicNum) {
            TLOG(4, "parseTMSPersonPicXml,Xml Image node count error.");
            TLOG(4, "Xml Parse Person Picture xml error.");
            return -1;
        }
        parseTMSImageXml(pImage, faceInfo.pstPicInfo[udwIndex]);
    }
    return 0;
}

void CacheFaceInfo(const tagTAVRINTMSPersionFaceInfo& face, tagTAVRINTMSFaceParseInfo& faceInfo)
{
    for (std::uint32_t i = 0; i < faceInfo.udwPicNum && faceInfo.pstPicInfo; ++i) {
        if (faceInfo.pstPicInfo[i].udwFaceID == face.udwFaceID)
            faceInfo.pstPicInfo[i].stFaceInfo = face;
        if (faceInfo.pstPicInfo[0].udwFaceID == 0 && i == faceInfo.udwFaceNum)
            faceInfo.pstPicInfo[0].stFaceInfo = face;
    }
}

int parseTMSFaceXml(mxml_node_t* pFirstFace, tagTAVRINTMSFaceParseInfo& faceInfo)
{
    std::uint32_t udwCount = 0;
    for (mxml_node_t* pFace = pFirstFace; pFace; pFace = xmlNextElement(pFace)) {
        if (!xmlIsElement(pFace, "Face"))
            continue;
        if (++udwCount > faceInfo.udwFaceNum) {
            TLOG(4, "parseTMSFaceXml,Xml Face node count error.");
            TLOG(4, "Xml Parse Face xml error.");
            return -1;
        }
        tagTAVRINTMSPersionFaceInfo face{};
        std::uint32_t udwAttach = 0;
        char szPosition[32] = {};
        if (readOwnNumber(pFace, "AttachIndex", udwAttach) && readOwnNumber(pFace, "FaceID", face.udwFaceID) &&
            readOwnText(pFace, "Position", szPosition))
            readPosition(szPosition, face);
        else
            TLOG(4, "Call parseTMSFaceInfo ERROR.");
        CacheFaceInfo(face, faceInfo);
    }
    return 0;
}

/** The picture sizes of a face record. Only pictures that lie wholly in the frame are kept, so that a queued picture
 *  never reads past it; always 0. */
int parseTMSRecBufPic(std::uint32_t udwPicNum, char* pcPicData, std::uint32_t udwPicBytes,
                      tagTAVRINTMSFaceParseInfo& faceInfo)
{
    std::uint32_t udwAt = 0;
    std::uint32_t udwFound = 0;
    for (; udwFound < udwPicNum && udwFound < faceInfo.udwPicNum; ++udwFound) {
        if (udwPicBytes - udwAt < 4)
            break;
        const std::uint32_t udwSize = readBE32(pcPicData + udwAt);
        if (udwSize > udwPicBytes - udwAt - 4)
            break;
        faceInfo.pstPicInfo[udwFound].udwPicSize = udwSize;
        udwAt += 4 + udwSize;
    }
    faceInfo.udwPicNum = udwFound;
    faceInfo.pcPktPicData = pcPicData;
    return 0;
}

/** The pictures of a heat map or car plate: each wholly inside the frame, at most ten; 0, or -1 (logged). */
int readCommonPictures(std::uint32_t udwPicNum, char* pcPicData, std::uint32_t udwPicBytes,
                       tagTAVRINTMSPicData (&astPicInfo)[TAVRIN_TMS_PIC_COMMON_NUM], bool bHeatMap)
{
    if (udwPicNum == 0) {
        if (bHeatMap)
            TLOG(4, "parseTMSRecBufHeatMapPic PicNum is zero:%d", 0);
        else
            TLOG(4, "parseTMSRecBufCarPlatePic, PicNum is Zero : %d", 0);
        return -1;
    }
    if (udwPicNum > TAVRIN_TMS_PIC_COMMON_NUM) {
        if (bHeatMap)
            TLOG(4, "parseTMSRecBufHeatMapPic pic num is larger than TAVRIN_TMS_PIC_COMMON_NUM :%d ",
                 static_cast<int>(udwPicNum));
        else
            TLOG(4, "parseTMSRecBufCarPlatePic, PicNum is larger than TAVRIN_TMS_PIC_COMMON_NUM : %d",
                 static_cast<int>(udwPicNum));
        return -1;
    }
    std::uint32_t udwAt = 0;
    for (std::uint32_t i = 0; i < udwPicNum; ++i) {
        if (udwPicBytes - udwAt < 4)
            return -1;
        const std::uint32_t udwSize = readBE32(pcPicData + udwAt);
        if (udwSize > udwPicBytes - udwAt - 4)
            return -1;
        astPicInfo[i].udwPicSize = udwSize;
        astPicInfo[i].pcPicData = pcPicData + udwAt + 4;
        udwAt += 4 + udwSize;
    }
    return 0;
}

} // namespace

int CXmlParse::parseTMSPacketHeader(tagTAVRINTMSInterface& stTms, std::uint32_t& udwCmd)
{
    const std::uint32_t udwReceived = stTms.udwBuffLen;
    if (!stTms.pszBuf || udwReceived < 16) {
        TLOG(4, "TMS wrong pkt data len(%u)", udwReceived);
        return -1;
    }
    const std::uint32_t udwSync = readBE32(stTms.pszBuf);
    const std::uint32_t udwDataLen = readBE32(stTms.pszBuf + 4);
    const std::uint32_t udwVersion = readBE32(stTms.pszBuf + 8);
    const std::uint32_t udwCommand = readBE32(stTms.pszBuf + 12);
    if (udwSync != kSyncHeader) {
        TLOG(4, "TMS wrong pkt sync header(0x%x)", udwSync);
        return -1;
    }
    if (udwDataLen < 12 || udwDataLen > udwReceived) {
        TLOG(4, "TMS wrong pkt data len(%u)", udwDataLen);
        return -1;
    }
    if (udwVersion != 2 && udwVersion != 3) {
        TLOG(4, "TMS wrong Protocol version(%u))", udwVersion);
        return -1;
    }
    if (std::uint64_t{udwReceived} < std::uint64_t{udwDataLen} + 12) {
        TLOG(4, "TMS wrong pkt data len(%u)", udwDataLen);
        return -1;
    }
    stTms.udwTmsProtoVer = udwVersion;
    stTms.udwTmsProtoCmd = udwCommand;
    stTms.udwTmsPktLen = udwDataLen + 12;
    stTms.udwHeaderParsed = 1;
    udwCmd = udwCommand;
    TLOG(2,
         "parse packet header succeed,udwTmsProtoSyncHdr:0x%x,udwTmsPktDataLen:%u,udwTmsProtoVer:%u,"
         "udwTmsProtoCmd:%u",
         udwSync, udwDataLen, udwVersion, udwCommand);
    return 0;
}

int CXmlParse::parseTMSPacketData(tagTAVRINTMSInterface& stTms, std::uint32_t& udwXmlLen, char*& pszXml,
                                  std::uint32_t& udwPicNum, char*& pcPicData, std::uint32_t& udwPicBytes)
{
    // Every bound comes from the frame, never from the bytes that happen to follow it.
    const std::uint32_t udwFrame = stTms.udwHeaderParsed ? stTms.udwTmsPktLen : stTms.udwBuffLen;
    if (!stTms.pszBuf || udwFrame < 28) {
        TLOG(4, "Tms real or recodecmd pkt ERROR,dwBuffLen(%u).", udwFrame);
        return -1;
    }
    const std::uint32_t udwXml = readBE32(stTms.pszBuf + 16);
    if (udwXml > udwFrame - 24) {
        TLOG(4, "Check pkt xml len ERROR, udwXmlLen(%u) > udwPktLeftLen(%u).", udwXml, udwFrame - 24);
        return -1;
    }
    udwPicNum = readBE32(stTms.pszBuf + 20 + udwXml);
    stTms.pszBuf[20 + udwXml] = '\0';
    udwXmlLen = udwXml;
    pszXml = stTms.pszBuf + 20;
    pcPicData = stTms.pszBuf + 24 + udwXml;
    udwPicBytes = udwFrame - 24 - udwXml;
    return 0;
}

int CXmlParse::parseTMSRecBufRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                      char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms)
{
    tagTAVRINTMSFaceParseInfo& faceInfo = stTms.stFaceInfo;
    if (udwXmlLen == 0 || !pszXml) {
        TLOG(4, "parseTMSRecBufXml. Invalid param");
        TLOG(4, "Parse Face Xml Failure.");
        return -1;
    }
    const CXmlTree tree(pszXml);
    mxml_node_t* pPerson = tree.find("Person");
    mxml_node_t* pPictures = pPerson ? tree.find("Pictures", pPerson) : nullptr;
    mxml_node_t* pFace = pPerson ? tree.find("Face", pPerson) : nullptr;
    const std::uint32_t udwFrameBytes = stTms.udwTmsPktLen ? stTms.udwTmsPktLen : stTms.udwBuffLen;
    if (!pPerson || parseTMSPersonXml(tree, pPerson, udwFrameBytes, faceInfo) != 0 || !pPictures ||
        parseTMSPersonPicXml(pPictures, faceInfo) != 0 || !pFace || parseTMSFaceXml(pFace, faceInfo) != 0) {
        TLOG(4, "Parse Face Xml Failure.");
        return -1;
    }

    return parseTMSRecBufPic(udwPicNum, pcPicData, udwPicBytes, faceInfo);
}

int CXmlParse::parseTMSRecBufEndData(std::uint32_t udwXmlLen, const char* pszXml, tagTAVRINTMSInterface& stTms)
{
    if (udwXmlLen == 0 || !pszXml) {
        TLOG(4, "parseTMSRecBufXml. Invalid param");
        return -1;
    }
    const CXmlTree tree(pszXml);
    mxml_node_t* pMessage = tree.find("Message");
    tagTAVRINTMSPersonInfo& person = stTms.stFaceInfo.stPersonInfo;
    return pMessage && readText(tree, pMessage, "CamID", person.szCamID) &&
                   readText(tree, pMessage, "RecordID", person.szRecordID) &&
                   readText(tree, pMessage, "PassTime", person.szPassTime) &&
                   readNumber(tree, pMessage, "FaceID", person.udwFaceID) &&
                   readNumber(tree, pMessage, "FaceCaptureFinish", person.udwFaceCaptureFinish)
               ? 0
               : -1;
}

int CXmlParse::parseTMSRecBufHeatMapRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                             char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms)
{
    tagTAVRINTMSHeatMapInfo& heatMap = stTms.stHeatMapInfo;
    heatMap.udwPicNum = udwPicNum;
    bool bXml = false;
    if (udwXmlLen == 0 || !pszXml) {
        TLOG(4, "parseTMSRecBufHeatMapXml. Invalid param");
    } else {
        const CXmlTree tree(pszXml);
        mxml_node_t* pEvent = tree.find("Event");
        bXml = pEvent && readText(tree, pEvent, "DevID", heatMap.szDevID, 31) &&
               readText(tree, pEvent, "RecordID", heatMap.szRecordID, 15) &&
               readText(tree, pEvent, "CollectTime", heatMap.szCollectTime, 17) &&
               readNumber(tree, pEvent, "Columns", heatMap.udwColumns) &&
               readNumber(tree, pEvent, "RowS", heatMap.udwRows) &&
               readNumber(tree, pEvent, "HoldTime", heatMap.udwHoldTime);
    }
    // A record that failed carries no picture, so that nothing half-read is ever queued.
    if (!bXml) {
        TLOG(4, "Parse Heat Map Xml Failure.");
        heatMap.udwPicNum = 0;
        return -1;
    }
    if (readCommonPictures(udwPicNum, pcPicData, udwPicBytes, heatMap.astPicInfo, true) != 0) {
        TLOG(4, "Parse Every Pic Data Failure.");
        heatMap.udwPicNum = 0;
        std::memset(heatMap.astPicInfo, 0, sizeof(heatMap.astPicInfo));
        return -1;
    }
    return 0;
}

int CXmlParse::parseTMSRecBufCarPlateRealData(std::uint32_t udwXmlLen, const char* pszXml, std::uint32_t udwPicNum,
                                              char* pcPicData, std::uint32_t udwPicBytes, tagTAVRINTMSInterface& stTms)
{
    tagTAVRINTMSCarPlateInfo& carPlate = stTms.stCarPlateInfo;
    carPlate.udwPicNum = udwPicNum;
    bool bXml = false;
    if (udwXmlLen == 0 || !pszXml) {
        TLOG(4, "parseTMSRecBufHeatMapXml. Invalid param");
    } else {
        const CXmlTree tree(pszXml);
        mxml_node_t* pVehicle = tree.find("Vehicle");
        bXml = pVehicle && readText(tree, pVehicle, "CamID", carPlate.szCamID, 31) &&
               readText(tree, pVehicle, "RecordID", carPlate.szRecordID, 15) &&
               readText(tree, pVehicle, "TollgateID", carPlate.szTollgateID, 31) &&
               readText(tree, pVehicle, "PassTime", carPlate.szPassTime, 17) &&
               readText(tree, pVehicle, "LaneID", carPlate.szLaneID, 1) &&
               readText(tree, pVehicle, "CarPlate", carPlate.szCarPlate, 31);
    }
    if (!bXml) {
        TLOG(4, "Parse Car Plate Xml Failure.");
        carPlate.udwPicNum = 0;
        return -1;
    }
    if (readCommonPictures(udwPicNum, pcPicData, udwPicBytes, carPlate.astPicInfo, false) != 0) {
        TLOG(4, "Parse Every Pic Data Failure.");
        carPlate.udwPicNum = 0;
        std::memset(carPlate.astPicInfo, 0, sizeof(carPlate.astPicInfo));
        return -1;
    }
    return 0;
}

int CXmlParse::createAckPkt(std::uint32_t udwReqCmd, std::uint32_t udwAckCmd, std::uint32_t udwResult,
                            const tagTAVRINTMSInterface& stTms, char** ppszAck, int* piAckLen)
{
    const bool bHeatMap = udwReqCmd == 6061 || udwReqCmd == 6062;
    const std::string strDevice =
        escaped(bHeatMap ? stTms.stHeatMapInfo.szDevID : stTms.stFaceInfo.stPersonInfo.szCamID);
    const std::string strRecord =
        escaped(bHeatMap ? stTms.stHeatMapInfo.szRecordID : stTms.stFaceInfo.stPersonInfo.szRecordID);
    char* pcAck = *ppszAck;
    const int iWritten =
        std::snprintf(pcAck + 20, kMaxAckXml + 1,
                      bHeatMap ? "<?xml version=\"1.0\" ?>\r\n<Response>\r\n<DevID>%s</DevID>\r\n<RecordID>%s"
                                 "</RecordID>\r\n<Result>%u</Result>\r\n<ReqCmdID>%u</ReqCmdID>\r\n<DBRecordID>0"
                                 "</DBRecordID>\r\n</Response>"
                               : "<?xml version=\"1.0\" ?>\r\n<Response>\r\n<CamID>%s</CamID>\r\n<RecordID>%s"
                                 "</RecordID>\r\n<Result>%u</Result>\r\n<ReqCmdID>%u</ReqCmdID>\r\n<DBRecordID>0"
                                 "</DBRecordID>\r\n</Response>",
                      strDevice.c_str(), strRecord.c_str(), udwResult, udwReqCmd);
    const std::uint32_t udwXml = static_cast<std::uint32_t>(iWritten < 0 ? 0 : std::min(iWritten, kMaxAckXml));
    writeBE32(pcAck, kSyncHeader);
    writeBE32(pcAck + 4, udwXml + 12);
    writeBE32(pcAck + 8, kAckVersion);
    writeBE32(pcAck + 12, udwAckCmd);
    writeBE32(pcAck + 16, udwXml);
    writeBE32(pcAck + 20 + udwXml, kTrailer);
    *piAckLen = static_cast<int>(udwXml + 24);
    *ppszAck = pcAck + 20 + udwXml;
    return 0;
}

int CXmlParse::parseTmsInterfaceData(tagTAVRINTMSInterface& stTms, char** ppszAck, int* piAckLen)
{
    std::uint32_t udwCmd = 0;
    if (parseTMSPacketHeader(stTms, udwCmd) != 0) {
        TLOG(4, "invalid packet header fail");
        return -1;
    }
    if (!ppszAck || !*ppszAck || !piAckLen)
        return -1;

    std::uint32_t udwXmlLen = 0;
    char* pszXml = nullptr;
    std::uint32_t udwPicNum = 0;
    char* pcPicData = nullptr;
    std::uint32_t udwPicBytes = 0;
    const auto locate = [&] {
        if (parseTMSPacketData(stTms, udwXmlLen, pszXml, udwPicNum, pcPicData, udwPicBytes) == 0)
            return true;
        TLOG(4, "parse TMS Packet Data fail");
        return false;
    };

    switch (udwCmd) {
    case 101:
        if (stTms.udwBuffLen > kMaxEcho) {
            TLOG(4, "TMS Ack Buff Max Length is not enough");
            return -1;
        }
        std::memcpy(*ppszAck, stTms.pszBuf, stTms.udwBuffLen);
        writeBE32(*ppszAck + 12, 501);
        *piAckLen = static_cast<int>(stTms.udwBuffLen);
        break;
    case 118:
    case 119:
        if (!locate())
            return -1;
        parseTMSRecBufCarPlateRealData(udwXmlLen, pszXml, udwPicNum, pcPicData, udwPicBytes, stTms);
        break;
    case 2011:
    case 2012:
        if (!locate())
            return -1;
        parseTMSRecBufRealData(udwXmlLen, pszXml, udwPicNum, pcPicData, udwPicBytes, stTms);
        createAckPkt(udwCmd, 6012, 0, stTms, ppszAck, piAckLen);
        break;
    case 2015: {
        if (!locate())
            return -1;
        const int iResult = parseTMSRecBufEndData(udwXmlLen, pszXml, stTms);
        createAckPkt(udwCmd, 6014, static_cast<std::uint32_t>(iResult), stTms, ppszAck, piAckLen);
        break;
    }
    case 2016:
    case 6010:
        break;
    case 6061:
    case 6062:
        if (!locate())
            return -1;
        parseTMSRecBufHeatMapRealData(udwXmlLen, pszXml, udwPicNum, pcPicData, udwPicBytes, stTms);
        createAckPkt(udwCmd, 16011, 0, stTms, ppszAck, piAckLen);
        break;
    default:
        TLOG(4, "TMS DealPktDataByCmd CMD(%u) ERROR.", udwCmd);
        return -1;
    }
    TLOG(4, "TMS parseFaceSnapshot OK！dwTmsProtoCmd：%d", static_cast<int>(udwCmd));
    return 0;
}

} // namespace ns_OstrelDEV
