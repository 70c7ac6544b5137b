// A channel's on-screen display through the configuration commands: the ONVIF fixed layout and list form against
// the simulated media service, and the HYLA contents, style and capability against the simulated HYLA device.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

// Each size is passed as the buffer length with its own record: the first with the fixed layout
// commands, the second with the _EX list commands. They must stay paired, as the length has to
// describe the record handed over.
constexpr uint32_t kCfgInfoSize = sizeof(tagTAVRINOsdCfgInfo);
constexpr uint32_t kListSize = sizeof(tagTAVRINChlOsdCfgList);

// The operation names the response element, so "GetOSDs" gives trt:GetOSDsResponse, and it has to
// match the name the reply is registered under. Empty content gives an empty response element,
// which is how the SetOSD and DeleteOSD answers are built.
sim::SoapReply mediaReply(const std::string& strOperation, const std::string& strContent)
{
    sim::SoapReply stReply;
    stReply.body =
        sim::envelope("<trt:" + strOperation + "Response>" + strContent + "</trt:" + strOperation + "Response>");
    return stReply;
}

/** One OSD as the element `strElement` ("trt:OSDs", "trt:OSD"); an empty text leaves the text part out. */
std::string osd(const std::string& strElement, const std::string& strToken, const std::string& strPosition,
                const std::string& strText, const std::string& strType = "Text")
{
    // Position and text go in as raw XML, so callers pass whole elements and nothing is escaped.
    // The fixed configuration token is the one expected for channel 1 of the camera.
    return "<" + strElement + " token=\"" + strToken +
           "\"><tt:VideoSourceConfigurationToken>Config_VideoSource_1</tt:VideoSourceConfigurationToken><tt:Type>" +
           strType + "</tt:Type><tt:Position>" + strPosition + "</tt:Position>" +
           (strText.empty() ? "" : "<tt:TextString>" + strText + "</tt:TextString>") + "</" + strElement + ">";
}

// ONVIF coordinates run from -1 to 1 with y pointing up, while the record runs from 0 to 10000
// with y pointing down. A read therefore gives x = (pos + 1) * 5000 and y = (1 - pos) * 5000:
// "0.5", "-0.5" becomes 7500, 7500. The arguments are text so that a test can also send a number
// out of range, such as "1e30".
std::string pos(const std::string& strX, const std::string& strY)
{
    return "<tt:Type>Custom</tt:Type><tt:Pos x=\"" + strX + "\" y=\"" + strY + "\"/>";
}

// The font size is part of the device's answer so that a write can be checked for not sending it
// back.
std::string dateAndTime(const std::string& strDate, const std::string& strTime)
{
    return "<tt:Type>DateAndTime</tt:Type><tt:DateFormat>" + strDate + "</tt:DateFormat><tt:TimeFormat>" + strTime +
           "</tt:TimeFormat><tt:FontSize>32</tt:FontSize>";
}

// An empty text still yields a PlainText element. The list test writes the type element by hand
// where it needs PlainText to be missing.
std::string plain(const std::string& strText)
{
    return "<tt:Type>Plain</tt:Type><tt:PlainText>" + strText + "</tt:PlainText>";
}

// Fixture for the ONVIF tests: a test starts a device, registers canned replies per operation,
// makes one configuration call and then checks the requests that m_pOnvif recorded.
class OnvifOsd : public SimulatedDevice {
protected:
    // Loads the source channels first, because the OSD calls work on a channel's video source
    // configuration. The requests this costs are then dropped, so operations() in a test begins
    // with the call under test.
    void startOn(sim::DeviceKind eKind, Identity stIdentity)
    {
        start(eKind, stIdentity);
        ASSERT_EQ(device().getSourceChnInfo(), 0);
        m_pOnvif->clearRequests();
    }
    void startCamera() { startOn(sim::DeviceKind::Camera, kCamera); }
    // The answer stays registered until the next call replaces it, so a test can change what the
    // device holds between two reads.
    void osds(const std::string& strOsds) { m_pOnvif->setReply("GetOSDs", mediaReply("GetOSDs", strOsds)); }

    // Returns copies in the order they were sent, so a later clearRequests() does not affect them.
    // Tests pick entries with at(), which throws when the request was not sent instead of reading
    // past the end.
    std::vector<sim::SoapRequest> requestsOf(const std::string& strOperation) const
    {
        std::vector<sim::SoapRequest> vecFound;
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == strOperation)
                vecFound.push_back(stRequest);
        return vecFound;
    }
};

// The time OSD, a plain text set aside as the name until the token "1" names it, and the name itself.
const std::string kThreeOsds = osd("trt:OSDs", "T", pos("0.5", "-0.5"), dateAndTime("yyyy-MM-dd", "hh:mm:ss tt")) +
                               osd("trt:OSDs", "2", "<tt:Type>LowerLeft</tt:Type>", plain("Gate")) +
                               osd("trt:OSDs", "1", "<tt:Type>UpperRight</tt:Type>", plain("Cam"));

// The fixed layout has one time, one name and a row of overlays, so the reader has to sort the
// device's flat list into these places. Token "1" wins the name over an earlier plain text, and
// the text it displaces becomes an overlay.
TEST_F(OnvifOsd, ReadFillsAReusedRecordWithWhatTheDeviceHasOnly)
{
    startCamera();
    osds(kThreeOsds);
    tagTAVRINOsdCfgInfo stInfo;
    // Filling the record with 0xFF makes a field that the read leaves alone stand out, as a zeroed
    // record would hide it. The same is done again before the second read.
    std::memset(&stInfo, 0xFF, sizeof stInfo);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSDCFG, &stInfo, kCfgInfoSize, &uiReturned), TAVRIN_TRUE);

    // Channel 1 is turned into its video source configuration token, which limits the query to
    // that channel.
    EXPECT_EQ(requestsOf("GetOSDs").at(0).field("ConfigurationToken"), "Config_VideoSource_1");
    EXPECT_EQ(stInfo.stTimeOsd.bEnabled, 1);
    EXPECT_EQ(stInfo.stTimeOsd.stArea.udwLocateX, 7500);
    EXPECT_EQ(stInfo.stTimeOsd.stArea.udwLocateY, 7500);
    // Formats are read as table indexes: "hh:mm:ss tt" is time format 1 and "yyyy-MM-dd" is date
    // format 4.
    EXPECT_EQ(stInfo.stTimeOsd.udwTimeFormat, 1u);
    EXPECT_EQ(stInfo.stTimeOsd.udwDateFormat, 4u);
    EXPECT_EQ(stInfo.stNameOsd.bEnabled, 1);
    EXPECT_STREQ(stInfo.stNameOsd.szText, "Cam");
    // Named corners map to the ends of the scale: UpperRight is 10000, 0 and LowerLeft, used by
    // the overlay below, has y = 10000.
    EXPECT_EQ(stInfo.stNameOsd.stArea.udwLocateX, 10000);
    EXPECT_EQ(stInfo.stNameOsd.stArea.udwLocateY, 0);
    ASSERT_EQ(stInfo.wTextNum, 1) << "the plain text set aside is the only overlay";
    EXPECT_STREQ(stInfo.astTextOverlay[0].szText, "Gate");
    EXPECT_EQ(stInfo.astTextOverlay[0].stArea.udwLocateY, 10000);
    // The overlays past wTextNum must be switched off too, or the 0xFF left in them would read as
    // enabled.
    for (int i = 1; i < TAVRIN_MAX_OSD_TEXT_OVERLAY; ++i)
        EXPECT_EQ(stInfo.astTextOverlay[i].bEnabled, 0) << "overlay " << i;

    // Without a time OSD the time reads as the defaults, and the first plain text is the name.
    osds(osd("trt:OSDs", "5", pos("0", "0"), plain("Yard")));
    std::memset(&stInfo, 0xFF, sizeof stInfo);
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSDCFG, &stInfo, kCfgInfoSize, &uiReturned), TAVRIN_TRUE);
    // The time position and formats still get defined values when the OSD is missing; bEnabled
    // alone tells that the device has none.
    EXPECT_EQ(stInfo.stTimeOsd.bEnabled, 0);
    EXPECT_EQ(stInfo.stTimeOsd.stArea.udwLocateX, 200);
    EXPECT_EQ(stInfo.stTimeOsd.udwDateFormat, 4u);
    EXPECT_EQ(stInfo.stTimeOsd.udwTimeFormat, 0u);
    // Token "5" is not the name's token, but with no "1" in the list the first plain text keeps
    // the name place, and no overlay is left over.
    EXPECT_STREQ(stInfo.stNameOsd.szText, "Yard");
    EXPECT_EQ(stInfo.stNameOsd.stArea.udwLocateX, 5000);
    EXPECT_EQ(stInfo.wTextNum, 0);
}

// One write covers all three outcomes for a place in the layout: enabled and present on the device
// is changed, disabled and present is deleted, enabled and absent is created.
TEST_F(OnvifOsd, WriteChangesEnabledDeletesDisabledAndCreatesNew)
{
    startCamera();
    osds(kThreeOsds);
    m_pOnvif->setReply("GetOSD",
                       mediaReply("GetOSD", osd("trt:OSD", "T", pos("0", "0"), dateAndTime("yyyy-MM-dd", "HH:mm:ss"))));
    m_pOnvif->setReply("SetOSD", mediaReply("SetOSD", ""));
    m_pOnvif->setReply("DeleteOSD", mediaReply("DeleteOSD", ""));
    m_pOnvif->setReply("CreateOSD", mediaReply("CreateOSD", "<trt:OSDToken>9</trt:OSDToken>"));

    tagTAVRINOsdCfgInfo stInfo{};
    // In order: enabled, a field left at 0, the position at the upper right corner, time format 1
    // and date format 2. These come out below as "hh:mm:ss tt" and "dd/MM/yyyy".
    stInfo.stTimeOsd = {1, 0, {10000, 0}, 1, 2};
    stInfo.stNameOsd.bEnabled = 0; // the device's name OSD "1" goes
    // Overlays pair with the device's by their order. The device has a single overlay, "2", so
    // index 0 stands for it and index 1 has no counterpart and must be created.
    stInfo.wTextNum = 2;
    stInfo.astTextOverlay[0].bEnabled = 0; // so does the overlay "2"
    stInfo.astTextOverlay[1] = {1, {2500, 7500}, "Dock", {}};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stInfo, kCfgInfoSize), TAVRIN_TRUE);

    // The exact sequence matters: the device's list is read before anything is changed, the time
    // OSD is looked up with GetOSD before SetOSD, and the steps then follow the layout as time,
    // name, overlays. Deletes need no look-up.
    EXPECT_EQ(m_pOnvif->operations(), (std::vector<std::string>{"GetOSDs", "GetOSDs", "GetOSD", "SetOSD", "DeleteOSD",
                                                                "DeleteOSD", "CreateOSD"}));
    const sim::SoapRequest stSet = requestsOf("SetOSD").at(0);
    EXPECT_EQ(stSet.field("OSD/@token"), "T");
    EXPECT_EQ(stSet.field("OSD/Position/Type"), "Custom");
    // Comparing as numbers leaves the spelling free, so "1" and "1.0" both pass. Here x is 10000 /
    // 5000 - 1 = 1 and y is 1 - 0 / 5000 = 1.
    EXPECT_EQ(std::stof(stSet.field("OSD/Position/Pos/@x")), 1.0F);
    EXPECT_EQ(std::stof(stSet.field("OSD/Position/Pos/@y")), 1.0F);
    EXPECT_EQ(stSet.field("OSD/TextString/TimeFormat"), "hh:mm:ss tt");
    EXPECT_EQ(stSet.field("OSD/TextString/DateFormat"), "dd/MM/yyyy");
    EXPECT_FALSE(stSet.has("OSD/TextString/FontSize")) << "the font is left to the device";
    const std::vector<sim::SoapRequest> vecDeletes = requestsOf("DeleteOSD");
    // The name's token comes before the overlay's, in line with the order of the layout.
    EXPECT_EQ(vecDeletes.at(0).field("OSDToken"), "1");
    EXPECT_EQ(vecDeletes.at(1).field("OSDToken"), "2");
    const sim::SoapRequest stCreate = requestsOf("CreateOSD").at(0);
    EXPECT_EQ(stCreate.field("OSD/VideoSourceConfigurationToken"), "Config_VideoSource_1");
    EXPECT_EQ(stCreate.field("OSD/Type"), "Text");
    EXPECT_EQ(stCreate.field("OSD/TextString/Type"), "Plain");
    EXPECT_EQ(stCreate.field("OSD/TextString/PlainText"), "Dock");
    // The reverse of the read: x is 2500 / 5000 - 1 = -0.5 and y is 1 - 7500 / 5000 = -0.5.
    EXPECT_EQ(std::stof(stCreate.field("OSD/Position/Pos/@x")), -0.5F);
    EXPECT_EQ(std::stof(stCreate.field("OSD/Position/Pos/@y")), -0.5F);
}

// The OSD may vanish between the list and the look-up. The write then falls back from SetOSD to
// CreateOSD and passes the token from the list, so the name keeps token "1" and is still
// recognised as the name on the next read.
TEST_F(OnvifOsd, OsdThatTheDeviceNoLongerKnowsIsCreatedUnderItsOldToken)
{
    startCamera();
    osds(osd("trt:OSDs", "1", pos("0", "0"), plain("Cam")));
    m_pOnvif->setReply("GetOSD", sim::fault("env:Sender", {"ter:InvalidArgVal", "ter:NoConfig"}));
    m_pOnvif->setReply("CreateOSD", mediaReply("CreateOSD", "<trt:OSDToken>1</trt:OSDToken>"));
    tagTAVRINOsdCfgInfo stInfo{};
    stInfo.stNameOsd = {1, {5000, 5000}, "Hall", {}};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stInfo, kCfgInfoSize), TAVRIN_TRUE)
        << "a failed look-up of the OSD is no failure of the write";
    // SetOSD is absent because the look-up failed. The disabled time OSD causes no request either,
    // as the device's list has none to delete.
    EXPECT_EQ(m_pOnvif->operations(), (std::vector<std::string>{"GetOSDs", "GetOSDs", "GetOSD", "CreateOSD"}));
    const sim::SoapRequest stCreate = requestsOf("CreateOSD").at(0);
    EXPECT_EQ(stCreate.field("OSD/@token"), "1");
    EXPECT_EQ(stCreate.field("OSD/TextString/PlainText"), "Hall");
    EXPECT_EQ(std::stof(stCreate.field("OSD/Position/Pos/@x")), 0.0F);
}

// Two kinds of failure: a device fault in the middle of a write ends it at that step, while a
// position outside 0 to 10000 is caught before the first request.
TEST_F(OnvifOsd, RefusedStepStopsTheWriteAndBadPositionsSendNothing)
{
    startCamera();
    osds(kThreeOsds);
    m_pOnvif->setReply("GetOSD",
                       mediaReply("GetOSD", osd("trt:OSD", "T", pos("0", "0"), dateAndTime("yyyy-MM-dd", "HH:mm:ss"))));
    m_pOnvif->setReply("SetOSD", sim::fault("env:Sender", {"ter:InvalidArgVal"}));
    tagTAVRINOsdCfgInfo stInfo{};
    // The name OSD stays off while the device has one, so a write that carried on after the fault
    // would send DeleteOSD next.
    stInfo.stTimeOsd.bEnabled = 1;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stInfo, kCfgInfoSize), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(m_pOnvif->operations().back(), "SetOSD") << "the name OSD is not touched after the failure";

    // The log still holds the failed write, so it has to be emptied for the final check that
    // nothing was sent.
    m_pOnvif->clearRequests();
    stInfo.stNameOsd.stArea.udwLocateX = 10001; // checked even though the name OSD is off
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stInfo, kCfgInfoSize), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // The name's position is made valid again, so that the second refusal can come from the
    // overlay alone. That overlay is disabled as well, but lies within wTextNum.
    stInfo.stNameOsd.stArea.udwLocateX = 0;
    stInfo.wTextNum = 3;
    stInfo.astTextOverlay[2].stArea.udwLocateY = -1;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG, &stInfo, kCfgInfoSize), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    // Not even GetOSDs goes out, so all positions are checked ahead of the read of the device's
    // list.
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

// The first call fetches GetOSDOptions and the second is served without a request, yet both must
// fill the record in full.
TEST_F(OnvifOsd, AbilityIsAskedOnce)
{
    startCamera();
    m_pOnvif->setReply(
        "GetOSDOptions",
        mediaReply("GetOSDOptions",
                   "<trt:OSDOptions><tt:MaximumNumberOfOSDs Total=\"9\" PlainText=\"9\" DateAndTime=\"1\"/>"
                   "<tt:Type>Text</tt:Type><tt:PositionOption>Custom</tt:PositionOption><tt:TextOption>"
                   "<tt:Type>Plain</tt:Type><tt:DateFormat>yyyy-MM-dd</tt:DateFormat><tt:DateFormat>dd.MM.yy"
                   "</tt:DateFormat><tt:TimeFormat>HH:mm:ss</tt:TimeFormat><tt:TimeFormat>hh:mm:ss tt"
                   "</tt:TimeFormat></tt:TextOption></trt:OSDOptions>"));
    for (int i = 0; i < 2; ++i) {
        // A new zeroed record in each pass keeps the second pass from succeeding on values left by
        // the first.
        tagTAVRINOsdAbilityInfo stAbility{};
        ASSERT_EQ(device().getOsdAbility(1, stAbility), 0);
        EXPECT_EQ(stAbility.bTimeOsdSupported, 1u);
        EXPECT_EQ(stAbility.bNameOsdSupported, 1u);
        EXPECT_EQ(stAbility.udwOsdNum, 8u) << "time, name and six overlays";
        EXPECT_EQ(stAbility.udwTextLimit, 20u);
        // The supported formats come back as a bit mask with one bit per table index. "HH:mm:ss"
        // is index 0 and "hh:mm:ss tt" index 1, giving 1 + 2 = 3; "yyyy-MM-dd" is index 4, giving
        // 1 << 4 = 16.
        EXPECT_EQ(stAbility.udwTimeFormats, 3u);
        EXPECT_EQ(stAbility.udwDateFormats, 16u) << "a format outside the table is passed over";
    }
    // The list covers both passes, so a second query would show up as a second entry.
    EXPECT_EQ(m_pOnvif->operations(), std::vector<std::string>{"GetOSDOptions"});
}

// The list form keeps the device's order and sorts nothing into places. An entry's ID is the last
// digit of its token plus one, and a write turns the ID back into the token.
TEST_F(OnvifOsd, ListReadsEightAndWritesBackInPlace)
{
    startCamera();
    std::string strOsds = osd("trt:OSDs", "0", pos("-1", "1"), dateAndTime("dd.MM.yyyy", "HH:mm:ss")) +
                          osd("trt:OSDs", "1", "<tt:Type>LowerRight</tt:Type>", "<tt:Type>Plain</tt:Type>") +
                          osd("trt:OSDs", "ab", pos("0", "0"), plain("Two letters")) +
                          osd("trt:OSDs", "3", pos("1e30", "0"), "", "Image");
    // Four OSDs are listed above and six more are added here, ten in all, so the read has to stop
    // at the eight it returns.
    for (int i = 4; i < 10; ++i)
        strOsds += osd("trt:OSDs", std::to_string(i), pos("0", "0"), plain("More"));
    osds(strOsds);
    tagTAVRINChlOsdCfgList stList;
    std::memset(&stList, 0xFF, sizeof stList);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSDCFG_EX, &stList, kListSize, &uiReturned), TAVRIN_TRUE);
    ASSERT_EQ(stList.udwNum, 8u);
    // Token "0" reads as ID 1, and "1" below as ID 2.
    EXPECT_EQ(stList.astOsdCfg[0].udwID, 1u);
    EXPECT_EQ(stList.astOsdCfg[0].enType, 0);
    // A time OSD has no text of its own, so its date and time formats are joined with a point and
    // put in the text field.
    EXPECT_STREQ(stList.astOsdCfg[0].szText, "dd.MM.yyyy.HH:mm:ss");
    EXPECT_EQ(stList.astOsdCfg[0].stArea.udwLocateX, 0);
    EXPECT_EQ(stList.astOsdCfg[0].stArea.udwLocateY, 0);
    EXPECT_EQ(stList.astOsdCfg[1].udwID, 2u);
    EXPECT_EQ(stList.astOsdCfg[1].enType, 1);
    // An OSD without PlainText must give an empty string, not the 0xFF bytes that filled the
    // record before.
    EXPECT_STREQ(stList.astOsdCfg[1].szText, "");
    EXPECT_EQ(stList.astOsdCfg[1].stArea.udwLocateX, 10000);
    EXPECT_EQ(stList.astOsdCfg[2].udwID, 0xFFFFFFFFu) << "a two-letter token names no number";
    EXPECT_EQ(stList.astOsdCfg[3].enType, 0) << "an image OSD lists as kind 0";
    EXPECT_EQ(stList.astOsdCfg[3].stArea.udwLocateX, 0) << "a position that does not fit is not taken";

    m_pOnvif->setReply("SetOSD", mediaReply("SetOSD", ""));
    m_pOnvif->clearRequests();
    // Writes back the first two entries and leaves the other six, with their unusable ID and
    // position, out of the write.
    stList.udwNum = 2;
    std::strcpy(stList.astOsdCfg[1].szText, "Cam");
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG_EX, &stList, kListSize), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecSets = requestsOf("SetOSD");
    ASSERT_EQ(vecSets.size(), 2u);
    EXPECT_EQ(vecSets[0].field("OSD/@token"), "0");
    // The date format contains points itself, so "dd.MM.yyyy.HH:mm:ss" can be taken apart only at
    // its last one. Splitting at the first would leave "dd" as the date.
    EXPECT_EQ(vecSets[0].field("OSD/TextString/DateFormat"), "dd.MM.yyyy") << "split at the last point";
    EXPECT_EQ(vecSets[0].field("OSD/TextString/TimeFormat"), "HH:mm:ss");
    EXPECT_EQ(std::stof(vecSets[0].field("OSD/Position/Pos/@x")), -1.0F);
    EXPECT_EQ(vecSets[1].field("OSD/@token"), "1");
    EXPECT_EQ(vecSets[1].field("OSD/TextString/PlainText"), "Cam");
    EXPECT_EQ(requestsOf("GetOSDs").size(), 0u) << "the list is written as it stands";

    m_pOnvif->clearRequests();
    // The first entry is still valid, so the empty log below shows that all IDs are checked before
    // the first OSD is sent.
    stList.astOsdCfg[1].udwID = 9;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSDCFG_EX, &stList, kListSize), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

// A recorder's token carries the channel in front of the number: channel 3 with ID 2 gives
// "00301", whose last digit is the ID less one, as on a camera.
TEST_F(OnvifOsd, RecorderTokensNameChannelAndNumber)
{
    startOn(sim::DeviceKind::Recorder, kRecorder);
    m_pOnvif->setReply("SetOSD", mediaReply("SetOSD", ""));
    tagTAVRINChlOsdCfgList stList{};
    stList.udwNum = 1;
    stList.astOsdCfg[0] = {2, 1, {100, 100}, "Lobby"};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 3, TAVRIN_SET_OSDCFG_EX, &stList, kListSize), TAVRIN_TRUE);
    EXPECT_EQ(requestsOf("SetOSD").at(0).field("OSD/@token"), "00301");

    // From channel 10 on the tokens are longer; their last digit is still the number.
    osds(osd("trt:OSDs", "00301", pos("0", "0"), plain("a")) + osd("trt:OSDs", "001001", pos("0", "0"), plain("b")));
    std::memset(&stList, 0, sizeof stList);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 3, TAVRIN_GET_OSDCFG_EX, &stList, kListSize, &uiReturned), TAVRIN_TRUE);
    // Both tokens end in 1 and so read as ID 2, whatever their length. The channel part of the
    // token plays no role in the ID.
    EXPECT_EQ(stList.astOsdCfg[0].udwID, 2u);
    EXPECT_EQ(stList.astOsdCfg[1].udwID, 2u);
}

/** A HYLA camera whose OSD paths keep what is written and answer it back. */
class HylaOsd : public SimulatedDevice {
protected:
    // Channel 1 of the calls is channel 0 in the paths. The handlers capture strPath by value,
    // because they run long after the loop's string is gone.
    void SetUp() override
    {
        start(sim::DeviceKind::Camera, kCamera);
        for (const char* pszLeaf : {"Contents", "ContentStyle"}) {
            const std::string strPath = std::string("/HYLA/V1.0/Channels/0/Media/OSDs/") + pszLeaf;
            m_pHyla->server().setHandler("PUT", strPath, [this, strPath](const sim::Request& stRequest) {
                store(strPath, nlohmann::json::parse(stRequest.body));
                return sim::hylaReply(nlohmann::json::object());
            });
            m_pHyla->server().setHandler(
                "GET", strPath, [this, strPath](const sim::Request&) { return sim::hylaReply(stored(strPath)); });
        }
    }

    // The handlers and the test body both use the map, so each access goes through store() or
    // stored() under the lock. A test may also call store() directly to put an answer in place
    // without a PUT.
    void store(const std::string& strPath, nlohmann::json jValue)
    {
        const std::lock_guard<std::mutex> oGuard(m_oMutex);
        m_mapStored[strPath] = std::move(jValue);
    }
    // Returns a copy, so the lock is not needed once the caller has the value. A path that was not
    // stored before gives null, and looking it up adds that null entry to the map.
    nlohmann::json stored(const std::string& strPath)
    {
        const std::lock_guard<std::mutex> oGuard(m_oMutex);
        return m_mapStored[strPath];
    }

    std::mutex m_oMutex;
    std::map<std::string, nlohmann::json> m_mapStored;
};

// Checks the written JSON as well as the value read back, since an error made the same way in both
// directions would survive the round trip.
TEST_F(HylaOsd, ContentsAndStyleRoundTrip)
{
    tagTAVRINOsdContent stContent{};
    stContent.num = 1;
    stContent.contentList[0].enabled = 1;
    stContent.contentList[0].id = 7;
    stContent.contentList[0].num = 2;
    stContent.contentList[0].x = 120;
    stContent.contentList[0].y = 340;
    stContent.contentList[0].contentInfo[0] = {3, "Gate & Yard"};
    // An empty value must still be written as "", so that the item count and the list keep the
    // same length.
    stContent.contentList[0].contentInfo[1] = {5, ""};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSD_CONTENT_CFG, &stContent, sizeof stContent), TAVRIN_TRUE);
    const nlohmann::json jWritten = stored("/HYLA/V1.0/Channels/0/Media/OSDs/Contents");
    // The comparison is between parsed values, so neither the order of the keys nor the spacing
    // counts.
    EXPECT_EQ(jWritten, nlohmann::json::parse(R"({"Num":1,"ContentList":[{"ID":7,"Enabled":1,"Num":2,
        "ContentInfo":[{"ContentType":3,"Value":"Gate & Yard"},{"ContentType":5,"Value":""}],
        "Area":{"TopLeft":{"X":120,"Y":340}}}]})"));

    tagTAVRINOsdContent stRead;
    // memcmp below compares whole records, unused entries included, so the record has to start
    // zeroed like the one that was written.
    std::memset(&stRead, 0, sizeof stRead);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSD_CONTENT_CFG, &stRead, sizeof stRead, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stRead, &stContent, sizeof stRead), 0);

    // The -1 in the alignment list checks that negative entries survive both directions; the last
    // member, 8, goes with the eight entries of the list.
    tagTAVRINOsdContentStyle stStyle = {1, 2, 0xFF00, 3, 1, {0, 1, 2, -1, 4, 5, 6, 7}, 8};
    ASSERT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSD_CONTENT_STYLE_CFG, &stStyle, sizeof stStyle),
              TAVRIN_TRUE);
    EXPECT_EQ(stored("/HYLA/V1.0/Channels/0/Media/OSDs/ContentStyle")["FontAlignList"].size(), 8u);
    tagTAVRINOsdContentStyle stStyleRead{};
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_OSD_CONTENT_STYLE_CFG, &stStyleRead, sizeof stStyleRead,
                                  &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(std::memcmp(&stStyleRead, &stStyle, sizeof stStyle), 0);
}

// A count beyond the record's arrays would send the writer past their end. Both the outer count,
// 33 where 32 fit, and the count inside an entry are checked before anything is sent.
TEST_F(HylaOsd, ContentsThatTheRecordCannotHoldAreRefused)
{
    tagTAVRINOsdContent stContent{};
    stContent.num = 33;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSD_CONTENT_CFG, &stContent, sizeof stContent), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    stContent.num = 1;
    stContent.contentList[0].num = 9;
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_OSD_CONTENT_CFG, &stContent, sizeof stContent), TAVRIN_FALSE);
    EXPECT_TRUE(m_pHyla->server().requests().empty());
}

TEST_F(HylaOsd, ReadersTakeListLengthsAndStopAtAMissingList)
{
    // "Num" says 2 while the list gets 40 entries, and each entry says 10 while it stores one
    // item. The readers must go by the lists and cut them to what the record holds.
    nlohmann::json jContents = {{"Num", 2}, {"ContentList", nlohmann::json::array()}};
    for (int i = 0; i < 40; ++i)
        jContents["ContentList"].push_back({{"ID", i},
                                            {"Enabled", 1},
                                            {"Num", 10},
                                            {"ContentInfo", {{{"ContentType", 1}, {"Value", std::string(80, 'v')}}}}});
    store("/HYLA/V1.0/Channels/0/Media/OSDs/Contents", jContents);
    tagTAVRINOsdContent stContent{};
    stContent.contentList[0].x = 55; // no "Area": the position stays
    ASSERT_EQ(device().getDeviceOSDContent(1, &stContent), 0);
    // 40 entries are cut to 32, so the last one kept has ID 31.
    EXPECT_EQ(stContent.num, 32u);
    EXPECT_EQ(stContent.contentList[31].id, 31u);
    EXPECT_EQ(stContent.contentList[0].num, 1u) << "no more than the items stored";
    // The 80 characters are cut to 67, leaving room for the terminating zero.
    EXPECT_EQ(std::strlen(stContent.contentList[0].contentInfo[0].value), 67u);
    EXPECT_EQ(stContent.contentList[0].x, 55u);

    // setData takes the path without the "/HYLA/V1.0/" prefix, unlike the paths given to store().
    const std::string strCapPath = "Channels/0/Media/OSDs/Capabilities";
    nlohmann::json jCap = {{"IsSupportCfg", 1},
                           {"MaxOSDNum", 8},
                           {"SupportedOSDContentTypeNum", 30},
                           {"SupportedOSDContentTypeList", nlohmann::json::array()},
                           {"SupportedTimeFormatNum", 5}};
    for (int i = 0; i < 30; ++i)
        jCap["SupportedOSDContentTypeList"].push_back(i);
    m_pHyla->setData(strCapPath, jCap);
    tagTAVRINOsdCapabilities stCap{};
    // A marker that shows how far the reader got: the date formats come after the time formats,
    // whose list is missing.
    stCap.supportedDateFormatNum = 99;
    EXPECT_EQ(device().getDeviceOSDCapability(1, &stCap), TAVRIN_E_FAILED) << "no time format list";
    // The 30 types are cut to 26, so index 25 is the last one filled.
    EXPECT_EQ(stCap.supportedOSDContentTypeNum, 26u);
    EXPECT_EQ(stCap.supportedOSDContentTypeList[25], 25u);
    EXPECT_EQ(stCap.maxOSDNum, 8u);
    // The fields read before the missing list keep their new values although the call fails, the
    // time format count among them, so after a failure the record is partly filled.
    EXPECT_EQ(stCap.supportedTimeFormatNum, 5u);
    EXPECT_EQ(stCap.supportedDateFormatNum, 99u) << "not reached";
}

} // namespace
