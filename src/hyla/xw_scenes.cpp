// The scenes of a TV wall: list, create, rename and delete, and the wall's current scene.
#include <cstring>
#include <string>

#include "base/bp_log.h"
#include "hyla/hylaplus.h"
#include "hyla/json_body.h"

namespace ns_OstrelDEV {

namespace {

const HylaField<tagTAVRINXWSceneInfoShort> kShortFields[] = {
    field<&tagTAVRINXWSceneInfoShort::udwID>("ID"),
    field<&tagTAVRINXWSceneInfoShort::szName>("Name"),
    field<&tagTAVRINXWSceneInfoShort::bIsCurrent>("IsCurrent"),
};

std::string scenesPath(std::uint32_t udwTVWallID)
{
    return xwWallPath(udwTVWallID, "Scenes");
}

std::string scenePath(std::uint32_t udwTVWallID, std::uint32_t udwSceneID)
{
    return scenesPath(udwTVWallID) + "/" + std::to_string(udwSceneID);
}

void nameBody(JsonBody& oBody, const char* pszName, std::size_t uiSize)
{
    oBody.string(oBody.root(), "Name", std::string(pszName, strnlen(pszName, uiSize)).c_str());
}

} // namespace

int CHYLAPlus::findXWSceneCfgList(std::uint32_t udwTVWallID, CSceneInfoShortList& oList)
{
    const Reply oReply =
        xwRequest(HttpRequest::Method::Get, scenesPath(udwTVWallID), nullptr, "Http Get Scene Cfg List fail,url : %s");
    if (!oReply.ok())
        return oReply.code();
    return readXWList(
        oReply, "Num", "SceneInfos", oList,
        [](const cJSON* pItem, tagTAVRINXWSceneInfoShort& stScene) {
            readFields(pItem, stScene, kShortFields);
            return 0;
        },
        "SceneInfos Num is NULL, url : %s, response : %s", "SceneInfos is NULL, url : %s, response : %s");
}

int CHYLAPlus::XWCreateSceneInfo(std::uint32_t udwTVWallID, tagTAVRINXWSceneInfoBase& stScene,
                                 std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    nameBody(oBody, stScene.szName, sizeof(stScene.szName));
    return xwCreate(scenesPath(udwTVWallID), oBody, "Http Create Scene Cfg fail,url  %s",
                    "Parse responce fail, retcode  %d, url  %s, response  %s", udwLastChange, stScene.udwID);
}

int CHYLAPlus::modifyXWSceneInfo(std::uint32_t udwTVWallID, const tagTAVRINXWSceneModifyInfo& stScene,
                                 std::uint32_t& udwLastChange)
{
    std::string strPath = scenePath(udwTVWallID, stScene.udwID);
    if (stScene.udwModifyType == TAVRIN_XW_SCENE_RENAME) {
        strPath += "/Name";
    } else if (stScene.udwModifyType != TAVRIN_XW_SCENE_REWRITE) {
        TLOG(4, "Http Modify Scene Cfg fail,Modify Type invaild, url : %s", "");
        return 5;
    }
    JsonBody oBody;
    nameBody(oBody, stScene.szName, sizeof(stScene.szName));
    return xwWrite(HttpRequest::Method::Put, strPath, &oBody, "Http Modify Scene Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::deleteXWSceneInfo(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange)
{
    return xwWrite(HttpRequest::Method::Delete, scenePath(udwTVWallID, udwSceneID), nullptr,
                   "Http Delete Scene Cfg fail,url : %s", udwLastChange);
}

int CHYLAPlus::setXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t udwSceneID, std::uint32_t& udwLastChange)
{
    JsonBody oBody;
    oBody.number(oBody.root(), "SceneseID", udwSceneID);
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Put;
    stCall.strPath = scenesPath(udwTVWallID) + "/ChangeToCurrent";
    stCall.pszFirstFail = "Http Set Scene Cfg Status,url : %s";
    stCall.lConnectTimeout = 20;
    stCall.lTimeout = 20;
    const Reply oReply = xwRequest(stCall, &oBody);
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "LastChange", udwLastChange);
    return oReply.code();
}

int CHYLAPlus::getXWSceneStatus(std::uint32_t udwTVWallID, std::uint32_t& udwSceneID)
{
    const Reply oReply = xwRequest(HttpRequest::Method::Get, scenesPath(udwTVWallID) + "/GetCurrentLink", nullptr,
                                   "Http Get Scene Status fail,url : %s");
    if (oReply.ok())
        CJsonFunc::GetUINT32(oReply.data(), "SceneseID", udwSceneID);
    return oReply.code();
}

int CHYLAPlus::deleteXWSceneCurrent(int iTimeOut, std::uint32_t udwTVWallID)
{
    HylaCall stCall;
    stCall.eMethod = HttpRequest::Method::Delete;
    stCall.strPath = xwWallPath(udwTVWallID, "CurrentScene");
    stCall.pszFirstFail = "Http Delete Scene Current fail,url : %s";
    stCall.lConnectTimeout = iTimeOut;
    stCall.lTimeout = iTimeOut;
    return xwRequest(stCall, nullptr).code();
}

} // namespace ns_OstrelDEV
