// Binds of an XW video wall: the live source that a pane keeps, the sequence of sources that a window shows in turn,
// the control of those sequences and their state.
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kKeyRequired = 60068; // the device wants the passwords encrypted with its own key

constexpr char kSetLiveBindFail[] = "Http Set LiveBind fail,url : %s";
constexpr char kSetSequenceFail[] = "Http Set SequenceBind fail,url : %s";

std::string windowsPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "Scenes/Windows");
}

std::string sequenceBindPath(std::uint32_t udwTVWallID, std::uint32_t udwWindowID)
{
    return windowsPath(udwTVWallID) + "/" + std::to_string(udwWindowID) + "/SequenceBind";
}

/** A text member of the application's record, also when it fills its field without a terminator. */
template <std::size_t N>
std::string text(const char (&szText)[N])
{
    return std::string(szText, strnlen(szText, N));
}

// A source object's members before its credentials, and those after them; rows add their own two at the end.
template <class Source>
const HylaField<Source> kSourceHead[] = {
    field<&Source::udwVideoInChannelID>("VideoInChannelID"),
    field<&Source::udwStreamID>("StreamID"),
};
template <class Source>
const HylaField<Source> kSourceTail[] = {
    field<&Source::szURL>("URL"),
    field<&Source::udwTransMode>("TransMode"),
    field<&Source::bIsMulticast>("IsMulticast"),
    field<&Source::udwType>("Type"),
};
const HylaField<tagTAVRINXWSequenceSource> kRowTail[] = {
    field<&tagTAVRINXWSequenceSource::udwPreset>("Preset"),
    field<&tagTAVRINXWSequenceSource::udwSequenceInterval>("SequenceInterval"),
};

const HylaField<tagTAVRINXWSequenceStatus> kStatusFields[] = {
    field<&tagTAVRINXWSequenceStatus::udwWindowID>("WindowID"),
    field<&tagTAVRINXWSequenceStatus::udwStatus>("Status"),
};

} // namespace

// ---- Live binds

int CHYLAPlus::getXWLiveBind(const tagTAVRINXWDisplayerID& stPane, tagTAVRINXWVideoSource& stSource)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, xwPanePath(stPane, "LiveBind"), nullptr,
                                   "Http Get LiveBind Cfg fail,url : %s");
    return oReply.ok() ? readXWLiveBind(oReply, oReply.data(), stSource) : oReply.code();
}

int CHYLAPlus::createXWLiveBind(const tagTAVRINXWDisplayerID& stPane, const tagTAVRINXWVideoSource& stSource,
                                std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "WindowID", stPane.udwWindowID);
    oBody.number(oBody.root(), "PaneID", stPane.udwPaneID);
    cJSON* pSource = oBody.object(oBody.root(), "VideoInSource");
    if (!oBody.ok() || writeFields(pSource, stSource, kSourceHead<tagTAVRINXWVideoSource>) != 0) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    const std::string strUserName = text(stSource.szLoginName);
    const std::string strPassword = text(stSource.szPassword);
    // The key before the credentials, which are encoded with that same copy of it.
    const KeyState stKey = keyState();
    if (const int iResult = putKey(pSource, stKey))
        return iResult;
    if (stSource.bLoginEnable == 1)
        if (const int iResult = putLogin(pSource, stKey, strUserName, strPassword))
            return iResult;
    if (writeFields(pSource, stSource, kSourceTail<tagTAVRINXWVideoSource>) != 0) {
        TLOG(4, "malloc memory failed");
        return 7;
    }
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = xwPanePath(stPane, "LiveBind");
    stCall.eBody = HylaBody::Formatted;
    stCall.pszFirstFail = kSetLiveBindFail;
    const Reply oReply = requestWithKey(stCall, oBody.root(), pSource, strUserName, strPassword);
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    return 0;
}

int CHYLAPlus::deleteXWLiveBind(const tagTAVRINXWDisplayerID& stPane, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, xwPanePath(stPane, "LiveBind"), nullptr,
                   "Http Delete LiveBind fail,url : %s", udwLastChange);
}

int CHYLAPlus::findXWLiveBind(std::uint32_t udwTVWallID, CLiveBindSourceList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, windowsPath(udwTVWallID) + "/LiveBind", nullptr,
                                   "Http Get VideoInChl List Cfg fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    // No count here: an empty list is a wall without binds.
    const cJSON* pArray = nullptr;
    if (CJsonFunc::GetArray(oReply.data(), "LiveBindInfos", pArray) < 0)
        return oReply.fail(-1, "LiveBindInfos is NULL, url : %s, response : %s");
    for (const cJSON* pItem = pArray ? pArray->child : nullptr; pItem; pItem = pItem->next) {
        if (const int iResult = readXWLiveBind(oReply, pItem, oList.add())) {
            oList.records().pop_back();
            return iResult;
        }
    }
    return 0;
}

// ---- Sequence binds

int CHYLAPlus::getXWSequenceBind(std::uint32_t udwTVWallID, tagTAVRINXWSequenceSourceList& stList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, sequenceBindPath(udwTVWallID, stList.udwWindowID), nullptr,
                                   "Http Get SequenceBind Cfg fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "WindowID", stList.udwWindowID);
    return readXWSequenceSources(oReply, oReply.data(), stList, "VideoInSourceList is NULL, url : %s, response : %s");
}

int CHYLAPlus::XWSequenceBindDepacketize(const tagTAVRINXWSequenceSourceList& stList, bool bForceRSA,
                                         JsonBody& oBody) const
{
    if (stList.udwSourceNum > kXWMaxSequenceSources) {
        TLOG(4, "XWSequenceBind Depacketize fail, udwSourceNum : %u", stList.udwSourceNum);
        return 5;
    }
    // One copy of the key for the whole body, so that every PIN belongs to the key that travels with them.
    KeyState stKey = keyState();
    if (bForceRSA)
        stKey.iCredentialMode = 0;
    oBody.number(oBody.root(), "WindowID", stList.udwWindowID);
    if (!oBody.ok() || putKey(oBody.root(), stKey) != 0)
        return 7;
    cJSON* pSources = oBody.array(oBody.root(), "VideoInSourceList");
    for (std::uint32_t i = 0; i < stList.udwSourceNum && oBody.ok(); ++i) {
        const tagTAVRINXWSequenceSource& stRow = stList.astSources[i];
        cJSON* pRow = oBody.object(pSources);
        if (!pRow || writeFields(pRow, stRow, kSourceHead<tagTAVRINXWSequenceSource>) != 0)
            return 7;
        if (stRow.bLoginEnable == 1) {
            if (const int iResult = putLogin(pRow, stKey, text(stRow.szLoginName), text(stRow.szPassword)))
                return iResult;
        }
        if (writeFields(pRow, stRow, kSourceTail<tagTAVRINXWSequenceSource>) != 0 ||
            writeFields(pRow, stRow, kRowTail) != 0)
            return 7;
    }
    return oBody.ok() ? 0 : 7;
}

int CHYLAPlus::createXWSequenceBind(std::uint32_t udwTVWallID, const tagTAVRINXWSequenceSourceList& stList,
                                    std::uint32_t& udwLastChange)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = sequenceBindPath(udwTVWallID, stList.udwWindowID);
    stCall.eBody = HylaBody::Formatted;
    stCall.pszFirstFail = kSetSequenceFail;
    stCall.pszRepeatFail = "Http Set SequenceBind fail, url : %s";
    // The body is built for each sending: the resend encodes every row anew with the key just fetched.
    const auto send = [&](bool bForceRSA, int& iResult) -> Reply {
        JsonBody oBody;
        iResult = XWSequenceBindDepacketize(stList, bForceRSA, oBody);
        if (iResult != 0) {
            TLOG(4, "XWSequenceBind Depacketize fail,TVWallID : %d", static_cast<int>(udwTVWallID));
            return Reply(iResult, stCall.strPath, {});
        }
        stCall.pJson = oBody.root();
        return request(stCall);
    };
    int iResult = 0;
    Reply oReply = send(false, iResult);
    if (iResult != 0)
        return iResult;
    if (oReply.code() == kKeyRequired) {
        const CLoginInfoHYLAEx stLogin = loginInfo();
        const int iFetch = getRSAPublicKey(stLogin.m_strDeviceIP, static_cast<std::int16_t>(stLogin.m_usPort),
                                           stLogin.m_strUserName, stLogin.m_strPassword);
        if (iFetch != 0) {
            TLOG(4, "Get RSA Public Key faild");
            return iFetch;
        }
        stCall.pszRepeatFail = kSetSequenceFail;
        oReply = send(true, iResult);
        if (iResult != 0)
            return iResult;
    }
    if (!oReply.ok())
        return oReply.code();
    CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    return 0;
}

int CHYLAPlus::deleteXWSequenceBind(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, sequenceBindPath(udwTVWallID, udwWindowID), nullptr,
                   "Http Delete SequenceBind fail,url : %s", udwLastChange);
}

int CHYLAPlus::findXWSequenceBind(std::uint32_t udwTVWallID, CSequenceBindSourceList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, windowsPath(udwTVWallID) + "/SequenceBind", nullptr,
                                   "Http Get SequenceBind List Cfg fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    return readXWList(
        oReply, "Num", "SequenceBindInfos", oList,
        [&](const cJSON* pItem, tagTAVRINXWSequenceSourceList& stList) {
            CJsonFunc::GetUINT32(pItem, "WindowID", stList.udwWindowID);
            return readXWSequenceSources(oReply, pItem, stList,
                                         "findXWSequenceBind fail, VideoInSourceList is NULL, url : %s, response : %s");
        },
        "findXWSequenceBind fail, SequenceList Num is NULL, url : %s, response : %s",
        "findXWSequenceBind fail, SequenceBindInfos is NULL, url : %s, response : %s");
}

// ---- Sequence control and state

int CHYLAPlus::controlXWSequence(std::uint32_t udwTVWallID, std::uint32_t udwWindowID, std::uint32_t udwOperation)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "WindowID", udwWindowID);
    oBody.number(oBody.root(), "Operation", udwOperation);
    return xwRequest(HttpRequest::Method::Put, windowsPath(udwTVWallID) + "/SequenceCtrl", &oBody,
                     "Http Control Sequence fail,url : %s")
        .code();
}

int CHYLAPlus::modifyXWSequenceInterval(std::uint32_t udwTVWallID, std::uint32_t udwWindowID,
                                        std::uint32_t udwSequenceInterval)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "WindowID", udwWindowID);
    oBody.number(oBody.root(), "SequenceInterval", udwSequenceInterval);
    return xwRequest(HttpRequest::Method::Put, windowsPath(udwTVWallID) + "/ModifySequenceInterval", &oBody,
                     "Http Modify Sequence Interval fail,url : %s")
        .code();
}

int CHYLAPlus::findXWSequenceStatus(std::uint32_t udwTVWallID, CSequenceStatusList& oList)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, windowsPath(udwTVWallID) + "/Sequence", nullptr,
                                   "Http Get Sequence Status List Cfg fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    return readXWList(
        oReply, "Num", "SequenceList", oList,
        [](const cJSON* pItem, tagTAVRINXWSequenceStatus& stStatus) {
            readFields(pItem, stStatus, kStatusFields);
            return 0;
        },
        "SequenceList Num is NULL, url : %s, response : %s", "SequenceList is NULL, url : %s, response : %s");
}

} // namespace ns_OstrelDEV
