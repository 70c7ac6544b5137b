// The sources of a window's panes: a written source reads back equal through the find list, the live address is
// split at the right separators, and parts that would change what the controller fetches are refused.

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "dmc_fixture.h"

using namespace dmc_test;

namespace {

// The struct starts zeroed, so the bytes behind each string's terminator are known. The round trip
// below compares whole structs byte by byte and depends on that.
tagTAVRINDMCWndResInfo networkSource()
{
    tagTAVRINDMCWndResInfo stSource{};
    stSource.dwVideoSourceType = TAVRIN_DMC_SOURCE_NETWORK;
    stSource.dwVideoSourceID = 7;
    stSource.bEnablePreset = 1;
    stSource.dwPresetID = 12;
    stSource.dwVideoStreamType = TAVRIN_DMC_STREAM_AUXILIARY;
    std::strcpy(stSource.szMAC, "00:11:22:33:44:55");
    std::strcpy(stSource.szSerialNumber, "SN-1");
    stSource.stLiveInfo.dwPort = 554;
    stSource.stLiveInfo.dwChannelID = 3;
    std::strcpy(stSource.stLiveInfo.szUserName, "u");
    std::strcpy(stSource.stLiveInfo.szPassword, "p@ss");
    std::strcpy(stSource.stLiveInfo.szIPAddr, "192.168.1.20");
    return stSource;
}

// Builds one source as the controller lists it. Its preset is off and it has no PresetToken unless
// pszExtra supplies one, which lands between EnablePreset and EnableOSD.
std::string listed(const std::string& strUrl, const char* pszExtra = "")
{
    return "<tpl:VideoSourceInfo><tplt:VideoSourceType>Network</tplt:VideoSourceType><tplt:LiveURL>" + strUrl +
           "</tplt:LiveURL><tplt:Mac>m</tplt:Mac><tplt:SerialNumber>s</tplt:SerialNumber>"
           "<tplt:EnablePreset>false</tplt:EnablePreset>" +
           pszExtra +
           "<tplt:EnableOSD>false</tplt:EnableOSD><tplt:VideoStreamType>Main</tplt:VideoStreamType>"
           "</tpl:VideoSourceInfo>";
}

class Sources : public Controller {
protected:
    /** The sources that the find list hands out, in order. */
    std::vector<tagTAVRINDMCWndResInfo> found()
    {
        std::vector<tagTAVRINDMCWndResInfo> vecFound;
        // The arguments are wall 2, scene 1, window 3, whereas the set call takes the scene first.
        void* pvFind = TAVRIN_FindWndVideoSourceList(handle(), 2, 1, 3);
        EXPECT_NE(pvFind, nullptr);
        // A fatal ASSERT needs a function returning void, so a failed find is recorded by EXPECT
        // and leaves here with an empty vector. The caller's check of the size then stops the
        // test.
        if (!pvFind)
            return vecFound;
        tagTAVRINDMCWndResInfo stSource;
        while (TAVRIN_FindNextWndVideoSourceSrv(pvFind, &stSource) == TAVRIN_TRUE)
            vecFound.push_back(stSource);
        // The loop ends at the first call that does not succeed, whatever the cause. Reading the
        // error before the close tells a list that ran out from one that broke off.
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
        EXPECT_EQ(TAVRIN_FindCloseWndVideoSourceSrv(pvFind), TAVRIN_TRUE);
        return vecFound;
    }
};

TEST_F(Sources, AWrittenSourceReadsBackEqual)
{
    reply("SetDMCWindowVideoSource");
    tagTAVRINDMCWndResInfos stSources{};
    stSources.dwSize = 1;
    stSources.astWndResInfo[0] = networkSource();
    ASSERT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, 2, 3, &stSources), TAVRIN_TRUE);
    const sim::SoapRequest stSet = only("SetDMCWindowVideoSource");
    // Joining the three tokens checks their order in one comparison: scene 1, wall 2, window 3.
    // Swapping two arguments would give "2/1/3".
    EXPECT_EQ(stSet.field("SceneToken") + "/" + stSet.field("VideoWallToken") + "/" + stSet.field("WindowToken"),
              "1/2/3");
    // Channel 3 becomes c3 and the auxiliary stream becomes video1. The @ of the password goes out
    // unescaped, so reading the address back has to split at the last @, not the first.
    EXPECT_EQ(stSet.field("VideoSourceInfo/LiveURL"), "rtsp://u:p@ss@192.168.1.20:554/c3/media/video1");
    EXPECT_EQ(stSet.field("VideoSourceInfo/VideoSourceType"), "Network");
    EXPECT_EQ(stSet.field("VideoSourceInfo/VideoStreamType"), "Auxiliary");
    EXPECT_EQ(stSet.field("VideoSourceInfo/PresetToken"), "12");
    EXPECT_TRUE(stSet.has("VideoSourceInfo/OSD")) << "sent although the text is off";
    EXPECT_FALSE(m_oLog.has("p@ss"));
    // Searches inside each line, so a password embedded in a longer message is caught too, and the
    // failing line is printed.
    for (const std::string& strLine : m_oLog.all())
        EXPECT_EQ(strLine.find("p@ss"), std::string::npos) << strLine;

    // The controller lists what it was given.
    const std::size_t uiBegin = stSet.envelope.find("<tpl:VideoSourceInfo>");
    // find() gives the start of the closing tag, and 22 is that tag's length. The slice therefore
    // holds the whole element with both its tags, ready to serve as the content of a listing.
    const std::size_t uiEnd = stSet.envelope.find("</tpl:VideoSourceInfo>") + 22;
    reply("GetDMCWindowVideoSource", stSet.envelope.substr(uiBegin, uiEnd - uiBegin));
    const std::vector<tagTAVRINDMCWndResInfo> vecFound = found();
    ASSERT_EQ(vecFound.size(), 1u);
    // A byte comparison also covers the tails of the strings. The struct in found() is declared
    // without an initialiser, so this holds only if the find fills or clears all of it.
    EXPECT_EQ(std::memcmp(&vecFound[0], &stSources.astWndResInfo[0], sizeof vecFound[0]), 0);
    EXPECT_EQ(only("GetDMCWindowVideoSource").field("SceneToken"), "1") << "the wall comes first in the find";
    EXPECT_EQ(only("GetDMCWindowVideoSource").field("VideoWallToken"), "2");
}

TEST_F(Sources, LiveAddressesAreSplitAtTheRightSeparators)
{
    // In the first address the user ends at the first colon and the host begins after the last @,
    // which leaves "a@b:c" as the password. The brackets keep the colons of an IPv6 host apart
    // from the port and are dropped from the result. A missing port or channel reads as 0, and
    // missing credentials as empty strings.
    const struct {
        const char* pszUrl;
        const char* pszUser;
        const char* pszPassword;
        const char* pszHost;
        int32_t dwPort;
        int32_t dwChannel;
    } astCases[] = {
        {"rtsp://admin:a@b:c@10.0.0.1:8554/c12/media/video0", "admin", "a@b:c", "10.0.0.1", 8554, 12},
        {"rtsp://[fe80::1]:554/c2/media/video0", "", "", "fe80::1", 554, 2},
        {"rtsp://u:p@[2001:db8::5]/c4/media/video1", "u", "p", "2001:db8::5", 0, 4},
        {"rtsp://host.example", "", "", "host.example", 0, 0},
    };
    std::string strReply;
    for (const auto& c : astCases)
        strReply += listed(c.pszUrl);
    // A fifth source, outside the table, carries a preset token that is not a number. It has to
    // read as preset 0 without costing the list this entry.
    strReply += listed("rtsp://x", "<tplt:PresetToken>abc</tplt:PresetToken>");
    reply("GetDMCWindowVideoSource", strReply);
    const std::vector<tagTAVRINDMCWndResInfo> vecFound = found();
    ASSERT_EQ(vecFound.size(), 5u);
    // Stops at 4 because the table has four rows. The fifth source has no expected row and is
    // checked after the loop.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(astCases[i].pszUrl);
        const tagTAVRINDMCLiveInfo& stLive = vecFound[i].stLiveInfo;
        EXPECT_STREQ(stLive.szUserName, astCases[i].pszUser);
        EXPECT_STREQ(stLive.szPassword, astCases[i].pszPassword);
        EXPECT_STREQ(stLive.szIPAddr, astCases[i].pszHost);
        EXPECT_EQ(stLive.dwPort, astCases[i].dwPort);
        EXPECT_EQ(stLive.dwChannelID, astCases[i].dwChannel);
    }
    EXPECT_EQ(vecFound[4].dwPresetID, 0);
    EXPECT_EQ(vecFound[4].dwVideoSourceID, 0);

    // A listing without sources gives no handle at all, not a handle to an empty list. found()
    // cannot be used here, since it expects a handle.
    reply("GetDMCWindowVideoSource");
    EXPECT_EQ(TAVRIN_FindWndVideoSourceList(handle(), 2, 1, 3), nullptr);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_NO_RESULT);
}

TEST_F(Sources, AnIPv6SourceIsBracketedAndUnsafePartsAreRefused)
{
    reply("SetDMCWindowVideoSource");
    tagTAVRINDMCWndResInfos stSources{};
    stSources.dwSize = 1;
    stSources.astWndResInfo[0] = networkSource();
    // Replaces the IPv4 host with a shorter text. Bytes of the old address remain behind the
    // terminator, which does not matter here because only the address sent is compared.
    std::strcpy(stSources.astWndResInfo[0].stLiveInfo.szIPAddr, "fe80::2");
    ASSERT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, 2, 3, &stSources), TAVRIN_TRUE);
    // Without the brackets the colons of fe80::2 could not be told from the one before port 554.
    EXPECT_EQ(only("SetDMCWindowVideoSource").field("VideoSourceInfo/LiveURL"),
              "rtsp://u:p@ss@[fe80::2]:554/c3/media/video1");

    // Forgets the accepted set above, so that the count of 0 at the end speaks for the refused
    // calls alone.
    m_pOnvif->clearRequests();
    // A slash would end the host early and turn the rest into a path, and an @ would move the
    // point where the host begins. Line breaks and control characters are refused in the user name
    // and password.
    const struct {
        const char* pszField;
        const char* pszValue;
    } astBad[] = {{"host", "10.0.0.1/evil"}, {"host", "a@10.0.0.1"}, {"user", "u\r\nx"}, {"password", "p\x01"}};
    for (const auto& c : astBad) {
        // Each case starts from a fresh copy of the accepted sources, so exactly one part is bad
        // at a time and the refusal can be put down to it.
        tagTAVRINDMCWndResInfos stBad = stSources;
        tagTAVRINDMCLiveInfo& stLive = stBad.astWndResInfo[0].stLiveInfo;
        // A name other than "host" or "user" falls through to the password, so a row for a new
        // field needs its own branch here.
        char* pszTarget = std::string(c.pszField) == "host"   ? stLive.szIPAddr
                          : std::string(c.pszField) == "user" ? stLive.szUserName
                                                              : stLive.szPassword;
        std::strcpy(pszTarget, c.pszValue);
        EXPECT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, 2, 3, &stBad), TAVRIN_FALSE) << c.pszField;
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    // One below zero and one above the capacity of the array. The first entry is still valid, so
    // the count alone causes the refusal.
    for (const int32_t dwSize : {-1, TAVRIN_DMC_MAX_WND_SOURCE_NUM + 1}) {
        stSources.dwSize = dwSize;
        EXPECT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, 2, 3, &stSources), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_EQ(TAVRIN_SetWndVideoSource(handle(), 1, 2, 3, nullptr), TAVRIN_FALSE);
    // Covers the four bad parts, both bad counts and the null list: each was turned down before a
    // request left.
    EXPECT_EQ(sent(), 0u);
}

TEST_F(Sources, SequenceCommandsGoOutAsText)
{
    reply("OperateDMCWindowSequence");
    // Commands 0 to 3 have a text. 7 and -1 lie outside the table, yet the call still succeeds and
    // sends an empty OperateType, so it is left to the controller to judge them.
    const struct {
        int32_t dwCommand;
        const char* pszText;
    } astCases[] = {{0, "Start"}, {1, "Stop"}, {2, "Page Up"}, {3, "Page Down"}, {7, ""}, {-1, ""}};
    for (const auto& c : astCases) {
        // Clears the previous command's request, so that only() finds just the one sent in this
        // round.
        m_pOnvif->clearRequests();
        ASSERT_EQ(TAVRIN_CtrlSceneWndSrv(handle(), 1, 2, 3, c.dwCommand), TAVRIN_TRUE);
        const sim::SoapRequest stRequest = only("OperateDMCWindowSequence");
        EXPECT_EQ(stRequest.field("OperateType"), c.pszText) << c.dwCommand;
        EXPECT_EQ(stRequest.field("WindowToken"), "3");
    }
}

} // namespace
