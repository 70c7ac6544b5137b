// How a video-wall controller's values travel on the plus service: its enumerations by text, its areas as two
// points and its colours as three components, both in floating point where the records hold integers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "onvif/dmc_records.h"
#include "soap/enum_text.h"
#include "tavrin/dmc.h"

struct soap;
class tt__Vector2D;
class tplt__AreaVector;
class tt__Color;

namespace ns_OstrelDEV {

inline constexpr tagEnumText gastDMCScreenRatioRows[] = {
    {TAVRIN_DMC_RATIO_4TO3, "4to3"},
    {TAVRIN_DMC_RATIO_16TO9, "16to9"},
    {TAVRIN_DMC_RATIO_FULL, "full"},
};
inline constexpr tagEnumText gastDMCPicFormatRows[] = {
    {TAVRIN_DMC_PIC_JPG, "JPG"},
    {TAVRIN_DMC_PIC_BMP, "BMP"},
    {TAVRIN_DMC_PIC_PNG, "PNG"},
};
inline constexpr tagEnumText gastDMCMoveModeRows[] = {
    {TAVRIN_DMC_LED_MOVE_NORMAL, "Normal"},
    {TAVRIN_DMC_LED_MOVE_SMOOTH, "Smooth"},
    {TAVRIN_DMC_LED_MOVE_STATIC, "Static"},
};
inline constexpr tagEnumText gastDMCDirectionRows[] = {
    {TAVRIN_DMC_MOVE_LEFT, "Left"},
    {TAVRIN_DMC_MOVE_RIGHT, "Right"},
    {TAVRIN_DMC_MOVE_ANY, "Any"},
};
inline constexpr tagEnumText gastDMCFontStyleRows[] = {
    {TAVRIN_DMC_FONT_SONG, "SongTypeface"},
    {TAVRIN_DMC_FONT_BOLD, "Boldface"},
    {TAVRIN_DMC_FONT_YOUYUAN, "YouYuan"},
    {TAVRIN_DMC_FONT_MICRO_ACCOR_BLACK, "MicroAccorBlack"},
};

inline constexpr tagEnumText gastDMCSourceTypeRows[] = {
    {TAVRIN_DMC_SOURCE_LOCAL, "Local"},
    {TAVRIN_DMC_SOURCE_NETWORK, "Network"},
};
inline constexpr tagEnumText gastDMCStreamTypeRows[] = {
    {TAVRIN_DMC_STREAM_MAIN, "Main"},
    {TAVRIN_DMC_STREAM_AUXILIARY, "Auxiliary"},
    {TAVRIN_DMC_STREAM_THIRD, "Third"},
};

inline constexpr tagEnumText gastDMCWorkTypeRows[] = {
    {TAVRIN_DMC_WORK_LIVE, "Live"},
    {TAVRIN_DMC_WORK_REPLAY, "Replay"},
};
inline constexpr tagEnumText gastDMCLinkTypeRows[] = {
    {TAVRIN_DMC_LINK_VGA, "VGA"},
    {TAVRIN_DMC_LINK_DVI, "DVI"},
    {TAVRIN_DMC_LINK_HDMI, "HDMI"},
};
inline constexpr tagEnumText gastDMCAddrTypeRows[] = {
    {TAVRIN_DMC_ADDR_IPV4, "IPv4"},
    {TAVRIN_DMC_ADDR_IPV6, "IPv6"},
};

inline constexpr CEnumTable gDMCWorkType(gastDMCWorkTypeRows);
inline constexpr CEnumTable gDMCLinkType(gastDMCLinkTypeRows);
inline constexpr CEnumTable gDMCAddrType(gastDMCAddrTypeRows);
inline constexpr CEnumTable gDMCSourceType(gastDMCSourceTypeRows);
inline constexpr CEnumTable gDMCStreamType(gastDMCStreamTypeRows);
inline constexpr CEnumTable gDMCScreenRatio(gastDMCScreenRatioRows);
inline constexpr CEnumTable gDMCPicFormat(gastDMCPicFormatRows);
inline constexpr CEnumTable gDMCMoveMode(gastDMCMoveModeRows);
inline constexpr CEnumTable gDMCDirection(gastDMCDirectionRows);
inline constexpr CEnumTable gDMCFontStyle(gastDMCFontStyleRows);

/** Appends the code of each text; false at the first text that `table` cannot read. */
bool readDMCCodes(const std::vector<std::string>& vecTexts, const CEnumTable& table, std::vector<int32_t>& vecCodes);

/** An empty text reads as 0; false for a text that `table` cannot read, `iCode` untouched then. */
bool readDMCCode(const std::string& strText, const CEnumTable& table, int32_t& iCode);

/** A value as the records hold it: truncated toward zero, 0 when it is no number or does not fit. */
int32_t dmcInteger(float fValue);

/** The corners of `pstArea`; a missing area, point or coordinate reads as 0. */
COnvifRect readDMCArea(const tplt__AreaVector* pstArea);
/** An area in the context, null (with the context's error set) when it cannot be had. */
tplt__AreaVector* newDMCArea(soap* pstSoap, const COnvifRect& stArea);

/** The components of `pstColor`; a missing colour reads as 0. */
COnvifColor readDMCColor(const tt__Color* pstColor);
/** A colour in the context, null (with the context's error set) when it cannot be had. */
tt__Color* newDMCColor(soap* pstSoap, const COnvifColor& stColor);

} // namespace ns_OstrelDEV
