// The windows of a TV wall: one at a time and in batches.
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

// Builds the JSON requests that list, read, create, change and delete the windows of a TV wall,
// and parses the replies. Lists and single windows use the Scenes/Windows path, batches use
// Scenes/BatchWindows. One member table drives both directions: writeWindow adds the members a
// modify mask selects and readXWWnd reads them back, while the area is handled apart from the
// table. Codes 5 and 7 are returned before anything is sent, for a missing array and for a body
// that could not be built.
constexpr char kGetFail[] = "Http Get Windows Cfg fail,url : %s";
constexpr char kCreateFail[] = "Http Create Windows Cfg fail,url  %s";
constexpr char kCreateEnvelopeFail[] = "Parse responce fail, retcode  %d, url  %s, response  %s";
constexpr char kDeleteFail[] = "Http Delete Windows Cfg fail,url : %s";

// The window object's members before its area, each with the modify bit that selects it (0: always sent).
const HylaField<tagTAVRINXWSceneWndInfo> kWndFields[] = {
    field<&tagTAVRINXWSceneWndInfo::udwID>("ID"),
    field<&tagTAVRINXWSceneWndInfo::szName>("Name"),
    field<&tagTAVRINXWSceneWndInfo::udwSplitScreenMod>("SplitScreenMod"),
    field<&tagTAVRINXWSceneWndInfo::udwLayer>("Layer"),
    field<&tagTAVRINXWSceneWndInfo::udwTransparency>("Transparency"),
};
// Parallel to kWndFields by index: entry 3, TAVRIN_XW_WND_LAYER, belongs to "Layer". The 0 keeps
// "ID" in the body whatever the mask says.
const std::uint32_t kWndFieldMasks[] = {0, TAVRIN_XW_WND_NAME, TAVRIN_XW_WND_SPLIT_SCREEN_MOD, TAVRIN_XW_WND_LAYER,
                                        TAVRIN_XW_WND_TRANSPARENCY};
// Catches a member added to one table only. It compares lengths, not order, so a swapped pair of
// entries would still build and send the wrong member.
static_assert(sizeof(kWndFieldMasks) / sizeof(kWndFieldMasks[0]) == sizeof(kWndFields) / sizeof(kWndFields[0]),
              "one modify bit per window member");

// Read from each row of a batch create reply. ReqSeq is the number the request gave the window, so
// a row can be matched to its window without relying on position.
const HylaField<tagTAVRINXWSenceBatchResultInfo> kResultFields[] = {
    field<&tagTAVRINXWSenceBatchResultInfo::udwReqSeq>("ReqSeq"),
    field<&tagTAVRINXWSenceBatchResultInfo::udwResultCode>("ResultCode"),
    field<&tagTAVRINXWSenceBatchResultInfo::udwID>("ID"),
};

std::string windowsPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "Scenes/Windows");
}

// Window 7 gives the list path followed by "/7".
std::string windowPath(std::uint32_t udwTVWallID, std::uint32_t udwWndID)
{
    return windowsPath(udwTVWallID) + "/" + std::to_string(udwWndID);
}

std::string batchPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "Scenes/BatchWindows");
}

/** The members that `udwMask` selects (all with ~0), in the window object's order. */
bool writeWindow(cJSON* pJson, const tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t udwMask)
{
    // With only TAVRIN_XW_WND_LAYER in the mask, the body gets "ID" and "Layer" and no area. The
    // first member that cannot be added ends the write with false.
    for (std::size_t i = 0; i < sizeof(kWndFields) / sizeof(kWndFields[0]); ++i) {
        if ((kWndFieldMasks[i] == 0 || (udwMask & kWndFieldMasks[i]) != 0) &&
            !kWndFields[i].pfnWrite(pJson, kWndFields[i].pszKey, stWnd))
            return false;
    }
    return (udwMask & TAVRIN_XW_WND_AREA) == 0 || writeXWArea(pJson, stWnd.stArea, "BotRight");
}

} // namespace

bool CHYLAPlus::writeXWWnd(cJSON* pJson, const tagTAVRINXWSceneWndInfo& stWnd)
{
    return writeWindow(pJson, stWnd, ~0u);
}

// The returned code comes from the area alone; nothing is reported here for the plain members.
// stMissing is passed through to the area reader.
int CHYLAPlus::readXWWnd(const Reply& oReply, const cJSON* pJson, tagTAVRINXWSceneWndInfo& stWnd,
                         const XWMissingText& stMissing)
{
    readFields(pJson, stWnd, kWndFields);
    return readXWArea(oReply, pJson, stWnd.stArea, "BotRight", stMissing);
}

int CHYLAPlus::findXWWndList(std::uint32_t udwTVWallID, CWndInfoList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, windowsPath(udwTVWallID), nullptr, kGetFail);
    if (!oReply.ok())
        return oReply.code();
    // The lambda keeps oReply at hand for each item, because readXWWnd needs the whole reply as
    // well as the item's JSON. The two texts cover a missing count and a missing list.
    return readXWList(
        oReply, "Num", "SceneWindows", oList,
        [&](const cJSON* pItem, tagTAVRINXWSceneWndInfo& stWnd) { return readXWWnd(oReply, pItem, stWnd); },
        "SceneWindows Num is NULL, url : %s, response : %s", "SceneWindows is NULL, url : %s, response : %s");
}

// stWnd is input and output: its udwID must be set before the call to address the window, and the
// reply's members are then read into the same object.
int CHYLAPlus::getXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, windowPath(udwTVWallID, stWnd.udwID), nullptr, kGetFail);
    return oReply.ok() ? readXWWnd(oReply, oReply.data(), stWnd) : oReply.code();
}

int CHYLAPlus::createXWWnd(std::uint32_t udwTVWallID, tagTAVRINXWSceneWndInfo& stWnd, std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    // Creation sends the full window, area included, and does not look at udwModifyMask.
    if (!oBody.ok() || !writeXWWnd(oBody.root(), stWnd)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwCreate(windowsPath(udwTVWallID), oBody, kCreateFail, kCreateEnvelopeFail, udwLastChange, stWnd.udwID);
}

int CHYLAPlus::modifyXWWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSceneWndInfo& stWnd,
                           std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    // Only members whose bit is set in udwModifyMask go out. A mask of 0 still sends a PUT, whose
    // body holds just the ID.
    if (!oBody.ok() || !writeWindow(oBody.root(), stWnd, stWnd.udwModifyMask)) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    return xwWrite(HttpRequest::Method::Put, windowPath(udwTVWallID, stWnd.udwID), &oBody,
                   "Http Modify Windows Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::deleteXWWnd(std::uint32_t udwTVWallID, std::uint32_t udwWndID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, windowPath(udwTVWallID, udwWndID), nullptr, kDeleteFail, udwLastChange);
}

int CHYLAPlus::createXWBatchWnd(std::uint32_t udwTVWallID, const tagTAVRINXWSenceBatchWndList& stWnds,
                                tagTAVRINXWSenceBatchResultList& stResults)
{
    // An empty batch may come with null arrays. Otherwise pstResultInfo must have room for udwNum
    // rows, since the reply is written there without a further size check.
    if (stWnds.udwNum > 0 && (!stWnds.pstBatchWndInfo || !stResults.pstResultInfo)) {
        TLOG(4, "XW Create Batch Wnd fail, udwNum : %u, window or result array is NULL", stWnds.udwNum);
        return 5;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", stWnds.udwNum);
    cJSON* pWindows = oBody.array(oBody.root(), "BatchAddWindows");
    // The loop also ends once the body reports a failure, so no more rows are built on it.
    for (std::uint32_t i = 0; i < stWnds.udwNum && oBody.ok(); ++i) {
        const tagTAVRINXWSenceBatchWndInfo& stRow = stWnds.pstBatchWndInfo[i];
        cJSON* pWindow = oBody.object(pWindows);
        oBody.number(pWindow, "ReqSeq", stRow.udwReqSeq);
        if (pWindow && !writeXWWnd(pWindow, stRow.stWndInfo)) {
            TLOG(4, "malloc memory failed");
            return 7;
        }
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Post;
    stCall.strPath = batchPath(udwTVWallID);
    stCall.pszFirstFail = kCreateFail;
    stCall.pszEnvelopeFail = kCreateEnvelopeFail;
    const Reply oReply = xwRequest(stCall, &oBody);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "Num", stResults.udwNum);
    // The caller's array has one row per requested window: a device that reports more is cut to that.
    if (stResults.udwNum > stWnds.udwNum)
        stResults.udwNum = stWnds.udwNum;
    CJsonFunc::GetUINT32(oReply.data(), "LastChange", stResults.udwLastChange);
    const cJSON* pResults = nullptr;
    // On 41 the count and LastChange may already be stored while no row has been filled, so the
    // rows mean nothing after a failure.
    if (CJsonFunc::GetArray(oReply.data(), "Result", pResults) < 0)
        return 41;
    // k counts the rows really read. For 3 requested windows, a reply with Num 5 and 4 rows is cut
    // to 3 and fills 3; a reply with Num 3 and 2 rows ends with udwNum 2.
    std::uint32_t k = 0;
    for (const cJSON* pItem = pResults ? pResults->child : nullptr; pItem && k < stResults.udwNum;
         pItem = pItem->next, ++k)
        readFields(pItem, stResults.pstResultInfo[k], kResultFields);
    // Nor more than the reply holds.
    stResults.udwNum = k;
    return 0;
}

// The result list serves as the request here: ReqSeq and ID of each row name the windows to
// delete. Only LastChange is written back; the rows stay as the caller filled them.
int CHYLAPlus::deleteXWBatchWnd(int iTimeOut, std::uint32_t udwTVWallID, tagTAVRINXWSenceBatchResultList& stWnds)
{
    if (stWnds.udwNum > 0 && !stWnds.pstResultInfo) {
        TLOG(4, "XW Delete Batch Wnd fail, udwNum : %u, window array is NULL", stWnds.udwNum);
        return 5;
    }
    JsonBody oBody;
    oBody.number(oBody.root(), "Num", stWnds.udwNum);
    cJSON* pWindows = oBody.array(oBody.root(), "BatchDeleteWindows");
    for (std::uint32_t i = 0; i < stWnds.udwNum && oBody.ok(); ++i) {
        cJSON* pWindow = oBody.object(pWindows);
        oBody.number(pWindow, "ReqSeq", stWnds.pstResultInfo[i].udwReqSeq);
        // The key is "WindowID" here, while the create reply carries the same field as "ID".
        oBody.number(pWindow, "WindowID", stWnds.pstResultInfo[i].udwID);
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Delete;
    stCall.strPath = batchPath(udwTVWallID);
    stCall.pszFirstFail = kDeleteFail;
    // One caller value limits both the connecting and the transfer.
    stCall.lConnectTimeout = iTimeOut;
    stCall.lTimeout = iTimeOut;
    const Reply oReply = xwRequest(stCall, &oBody);
    // After a failed request udwLastChange keeps the value it had.
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "LastChange", stWnds.udwLastChange);
    return oReply.code();
}

} // namespace ns_OstrelDEV
