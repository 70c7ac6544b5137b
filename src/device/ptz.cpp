// The device object's PTZ: presets, moves and stops, auxiliary switches, home position, area zoom, absolute move
// and status, each on the media profile of the channel's main stream; focus moves on the channel's video source.
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

/** The auxiliary switches and the command texts that the service knows them by. */
struct tagPTZAuxCommand {
    int iCode;
    const char* pszCommand;
};
// checkPTZAux compares these texts character by character with the commands that the device's node
// lists, so a change in case or spacing makes the switch count as unsupported.
constexpr tagPTZAuxCommand gastPTZAuxCommand[] = {
    {TAVRIN_PTZ_WIPER_ON, "tt:Wiper|On"},
    {TAVRIN_PTZ_WIPER_OFF, "tt:Wiper|Off"},
    {TAVRIN_PTZ_LAMP_ON, "tt:Lamp|On"},
    {TAVRIN_PTZ_LAMP_OFF, "tt:Lamp|Off"},
    {TAVRIN_PTZ_HEATER_ON, "tt:Heater|On"},
    {TAVRIN_PTZ_HEATER_OFF, "tt:Heater|Off"},
    {TAVRIN_PTZ_SNOW_REMOVAL_ON, "tt:SnowRemoving|On"},
    {TAVRIN_PTZ_SNOW_REMOVAL_OFF, "tt:SnowRemoving|Off"},
};

/** The axes of a continuous move, each -1, 0 or +1 times the velocity. */
struct tagPTZDirection {
    int iCode;
    int iPan;
    int iTilt;
    int iZoom;
};
// A diagonal sets two axes at once: left and up is pan -1 with tilt +1. A code that is absent here
// is refused by ctrlPTZMove, so a new direction needs just a row.
constexpr tagPTZDirection gastPTZDirection[] = {
    {TAVRIN_PTZ_ZOOM_IN, 0, 0, 1},     {TAVRIN_PTZ_ZOOM_OUT, 0, 0, -1},   {TAVRIN_PTZ_TILT_UP, 0, 1, 0},
    {TAVRIN_PTZ_TILT_DOWN, 0, -1, 0},  {TAVRIN_PTZ_PAN_RIGHT, 1, 0, 0},   {TAVRIN_PTZ_PAN_LEFT, -1, 0, 0},
    {TAVRIN_PTZ_LEFT_UP, -1, 1, 0},    {TAVRIN_PTZ_LEFT_DOWN, -1, -1, 0}, {TAVRIN_PTZ_RIGHT_UP, 1, 1, 0},
    {TAVRIN_PTZ_RIGHT_DOWN, 1, -1, 0},
};

// The result points into the constant table and stays valid; null means that the command is no
// direction.
const tagPTZDirection* findDirection(int iCommand)
{
    for (const tagPTZDirection& stDirection : gastPTZDirection) {
        if (stDirection.iCode == iCommand)
            return &stDirection;
    }
    return nullptr;
}

} // namespace

// The fallback token for a number that no table knows: 7 becomes "7". Printing as unsigned means
// that a negative number yields a large positive text and not a minus sign, which keeps the token
// decimal.
std::string CVavUzeice::numberToken(int iNumber)
{
    char szToken[32];
    std::snprintf(szToken, sizeof szToken, "%u", static_cast<unsigned>(iNumber));
    return szToken;
}

namespace {

// An empty text, a sign or a space makes a token not decimal. Leading zeros are accepted, so "007"
// counts as decimal and stands for 7.
bool decimal(const std::string& strToken)
{
    return !strToken.empty() &&
           std::all_of(strToken.begin(), strToken.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/**
 * Numbers a reading of tokens into `mapTokens`, which it then holds: a token that the table knows keeps its number,
 * and a decimal token is its number; the others, made by other clients, take the free numbers from 1 in the
 * device's order. Sets `bDeviceTokens` when a token is not decimal.
 */
std::vector<int> numberTokens(std::map<int, std::string>& mapTokens, const std::vector<std::string>& vecTokens,
                              bool& bDeviceTokens)
{
    // The table turned round, from token to number. If a token stands under two numbers the lower
    // one wins, because the map is walked in ascending order and emplace keeps the first entry.
    std::map<std::string, int> mapKnown;
    for (const auto& [iNumber, strToken] : mapTokens)
        mapKnown.emplace(strToken, iNumber);
    std::vector<int> vecNumbers(vecTokens.size(), 0);
    // Kept apart from the numbers because 0 cannot serve as a mark for "none yet": a device token
    // "0" really has the number 0.
    std::vector<bool> vecNumbered(vecTokens.size(), false);
    std::map<int, std::string> mapNew;
    for (std::size_t i = 0; i < vecTokens.size(); ++i) {
        const std::string& strToken = vecTokens[i];
        if (!decimal(strToken))
            bDeviceTokens = true;
        // The known number goes before the decimal value, so that a preset which a caller stored
        // as 7 remains 7 even if the device named it "12".
        const auto itKnown = mapKnown.find(strToken);
        int iNumber = 0;
        if (itKnown != mapKnown.end())
            iNumber = itKnown->second;
        else if (decimal(strToken))
            iNumber = CCommonFuncDEV::StrToInt(strToken.c_str());
        else
            continue;
        // The number is already taken in this reading, for instance by "1" when "01" follows. The
        // later token waits for the second pass and gets a free number there.
        if (mapNew.count(iNumber))
            continue;
        vecNumbers[i] = iNumber;
        vecNumbered[i] = true;
        mapNew.emplace(iNumber, strToken);
    }
    // Free numbers are given out only after all the first claims are in, or a foreign token could
    // take a number that a decimal token stands for. With an empty table, the tokens "3", "Home",
    // "1", "Gate" become 3, 2, 1, 4.
    int iFree = 1;
    for (std::size_t i = 0; i < vecTokens.size(); ++i) {
        if (vecNumbered[i])
            continue;
        while (mapNew.count(iFree))
            ++iFree;
        vecNumbers[i] = iFree;
        mapNew.emplace(iFree, vecTokens[i]);
    }
    // The table is replaced and not merged, so tokens that the device no longer lists drop out.
    // The returned numbers follow the order of vecTokens.
    mapTokens = std::move(mapNew);
    return vecNumbers;
}

} // namespace

// Every device's preset tables, by its address and port, for the life of the process: never freed, so that no
// session outlives them at exit.
std::shared_ptr<CVavUzeice::tagPresetTables> CVavUzeice::sharedPresetTables(const std::string& strKey)
{
    static std::mutex* s_pMutex = new std::mutex;
    static auto* s_pTables = new std::map<std::string, std::shared_ptr<CVavUzeice::tagPresetTables>>;
    // The lock spans both the lookup and the creation, so two sessions that open the same device
    // at once end up with one set of tables.
    std::lock_guard<std::mutex> guard(*s_pMutex);
    // A reference to the map's own pointer: a new key yields a null pointer, and filling it below
    // stores the tables in the map.
    std::shared_ptr<CVavUzeice::tagPresetTables>& pTables = (*s_pTables)[strKey];
    if (!pTables)
        pTables = std::make_shared<CVavUzeice::tagPresetTables>();
    return pTables;
}

// Takes m_oPresetMutex itself, so a caller must not hold it, since a std::mutex locked twice by
// one thread is undefined. The session keeps a shared pointer, and the contents of the tables are
// guarded by their own oLock, not by this mutex.
CVavUzeice::tagPresetTables& CVavUzeice::presetTables()
{
    std::lock_guard<std::mutex> guard(m_oPresetMutex);
    if (!m_pPresetTables)
        m_pPresetTables = sharedPresetTables(m_strAddr + "|" + std::to_string(m_usPort));
    return *m_pPresetTables;
}

// Element i of the result is the number of preset i in the device's list. An empty list is a valid
// reading and empties the channel's table.
std::vector<int> CVavUzeice::numberPresets(int iChannel, const COnvifPTZAllPresets& oPresets)
{
    std::vector<std::string> vecTokens;
    for (int i = 0; i < oPresets.m_iNum; ++i)
        vecTokens.push_back(oPresets.m_aoPresets[i].m_strToken);
    tagPresetTables& stTables = presetTables();
    std::vector<int> vecNumbers;
    {
        // The inner block ends this lock before m_oPresetMutex is taken, so the two are not held
        // together.
        JWriteAutoLock oGuard(stTables.oLock);
        tagPresetTable& stTable = stTables.mapChannels[iChannel];
        vecNumbers = numberTokens(stTable.mapTokens, vecTokens, stTable.bDeviceTokens);
    }
    std::lock_guard<std::mutex> guard(m_oPresetMutex);
    // The mark belongs to this session while the table is shared by all sessions of the device, so
    // each session makes its own first reading.
    m_setPresetsRead.insert(iChannel);
    return vecNumbers;
}

// Makes sure that this session has read the channel's presets once before a number is turned into
// a token. It reports nothing: after a failed read the channel stays unmarked, the next call tries
// again, and the present one works with what the shared table holds.
void CVavUzeice::fillPresetTable(int iChannel, const std::string& strProfileToken)
{
    {
        // Released before the device is asked, so a slow answer does not block other users of the
        // mutex. Two first calls at the same time may therefore both read the list.
        std::lock_guard<std::mutex> guard(m_oPresetMutex);
        if (m_setPresetsRead.count(iChannel))
            return;
    }
    auto pPresets = std::make_unique<COnvifPTZAllPresets>();
    const int iRet = m_oOnvif.getPTZPresets(strProfileToken, *pPresets);
    // No result means that the device has no presets, which is an answer like any other: it clears
    // the table and marks the channel as read.
    if (iRet == 0 || iRet == TAVRIN_E_NO_RESULT)
        numberPresets(iChannel, *pPresets);
}

// Both flags are set on every path. bKnown tells a token found in the table from one made out of
// the number, and bDeviceTokens tells whether tokens that are not decimal were met on this
// channel. The token is returned as a copy, so it may be used after the lock is gone.
std::string CVavUzeice::presetToken(int iChannel, int iNumber, bool& bKnown, bool& bDeviceTokens)
{
    tagPresetTables& stTables = presetTables();
    JReadAutoLock oGuard(stTables.oLock);
    bKnown = false;
    bDeviceTokens = false;
    const auto itTable = stTables.mapChannels.find(iChannel);
    // No table exists for this channel yet, for instance after a failed first read, so the number
    // itself is the best token there is.
    if (itTable == stTables.mapChannels.end())
        return numberToken(iNumber);
    bDeviceTokens = itTable->second.bDeviceTokens;
    const auto itFound = itTable->second.mapTokens.find(iNumber);
    bKnown = itFound != itTable->second.mapTokens.end();
    return bKnown ? itFound->second : numberToken(iNumber);
}

// The reverse of presetToken, answered from the table without a request. A token that is neither
// known nor decimal gives 0, which the token "0" gives as well.
int CVavUzeice::presetNumber(int iChannel, const std::string& strToken)
{
    tagPresetTables& stTables = presetTables();
    JReadAutoLock oGuard(stTables.oLock);
    const auto itTable = stTables.mapChannels.find(iChannel);
    if (itTable != stTables.mapChannels.end()) {
        for (const auto& [iNumber, strKnown] : itTable->second.mapTokens)
            if (strKnown == strToken)
                return iNumber;
    }
    return decimal(strToken) ? CCommonFuncDEV::StrToInt(strToken.c_str()) : 0;
}

// Numbers tours by the same rules as presets but in mapTours, so preset 1 and tour 1 of a channel
// are independent.
std::vector<int> CVavUzeice::numberTours(int iChannel, const COnvifPTZPresetTourList& oTours)
{
    std::vector<std::string> vecTokens;
    for (int i = 0; i < oTours.m_iNum; ++i)
        vecTokens.push_back(oTours.m_aoTours[i].m_strToken);
    tagPresetTables& stTables = presetTables();
    std::vector<int> vecNumbers;
    {
        JWriteAutoLock oGuard(stTables.oLock);
        // A local flag on purpose: tokens of tours must not switch setPTZPreset to creating
        // presets, which follows the table's own bDeviceTokens.
        bool bDeviceTokens = false;
        vecNumbers = numberTokens(stTables.mapChannels[iChannel].mapTours, vecTokens, bDeviceTokens);
    }
    std::lock_guard<std::mutex> guard(m_oPresetMutex);
    m_setToursRead.insert(iChannel);
    return vecNumbers;
}

// The tour counterpart of fillPresetTable, with a mark of its own, so reading the presets does not
// count as having read the tours.
void CVavUzeice::fillTourTable(int iChannel, const std::string& strProfileToken)
{
    {
        std::lock_guard<std::mutex> guard(m_oPresetMutex);
        if (m_setToursRead.count(iChannel))
            return;
    }
    auto pTours = std::make_unique<COnvifPTZPresetTourList>();
    const int iRet = m_oOnvif.getPTZPresetTours(strProfileToken, *pTours);
    if (iRet == 0 || iRet == TAVRIN_E_NO_RESULT)
        numberTours(iChannel, *pTours);
}

// Looks in the table alone and sends nothing. A number that is missing there comes back as its
// decimal text, with no sign to the caller that it was not found.
std::string CVavUzeice::tourToken(int iChannel, int iNumber)
{
    tagPresetTables& stTables = presetTables();
    JReadAutoLock oGuard(stTables.oLock);
    const auto itTable = stTables.mapChannels.find(iChannel);
    if (itTable != stTables.mapChannels.end()) {
        const auto itFound = itTable->second.mapTours.find(iNumber);
        if (itFound != itTable->second.mapTours.end())
            return itFound->second;
    }
    return numberToken(iNumber);
}

// Stores the current position under the caller's number, either over an existing token or as a new
// preset, and keeps the table in step so that later commands with this number reach the same
// preset.
int CVavUzeice::setPTZPreset(int iChannel, const std::string& strProfileToken, const char* pszPresetName, int iPresetID)
{
    fillPresetTable(iChannel, strProfileToken);
    bool bKnown = false;
    bool bDeviceTokens = false;
    const std::string strToken = presetToken(iChannel, iPresetID, bKnown, bDeviceTokens);
    std::string strNewToken;
    // An unknown number on a device with tokens of its own goes straight to creation. An unknown
    // number elsewhere is first tried as its own text, such as "7". If that is refused as an
    // invalid parameter, creation follows, as it does for a known token on a device with its own;
    // for a known number with decimal tokens only, the refusal is final.
    if (bKnown || !bDeviceTokens) {
        const int iRet = m_oOnvif.setPTZPreset(strProfileToken, pszPresetName, strToken, &strNewToken);
        // A device that names its presets itself refuses a token that it did not hand out, or no longer has.
        if (iRet != TAVRIN_E_INVALID_PARAM || (bKnown && !bDeviceTokens)) {
            if (iRet == 0) {
                tagPresetTables& stTables = presetTables();
                JWriteAutoLock oGuard(stTables.oLock);
                // The token in the device's answer takes precedence over the one sent; an empty
                // answer means that the sent one stands. The lock is taken after the request, so
                // it is not held while the device answers.
                stTables.mapChannels[iChannel].mapTokens[iPresetID] = strNewToken.empty() ? strToken : strNewToken;
            }
            return iRet;
        }
    }
    const int iRet = m_oOnvif.createPTZPreset(strProfileToken, pszPresetName, strNewToken);
    if (iRet != 0)
        return iRet;
    tagPresetTables& stTables = presetTables();
    JWriteAutoLock oGuard(stTables.oLock);
    tagPresetTable& stTable = stTables.mapChannels[iChannel];
    // Remembered so that the next unknown number skips the attempt with its own text.
    stTable.bDeviceTokens = true;
    // Ties the caller's number to a token that may look nothing like it: once number 7 has been
    // created as "Gate", a goto of 7 sends "Gate".
    stTable.mapTokens[iPresetID] = strNewToken;
    return 0;
}

// Reads the list from the device on every call and renumbers the shared table by it, so the IDs
// handed out are the ones that ctrlPTZPreset can translate back. The caller's array must have room
// for as many entries as the device reports.
int CVavUzeice::getPTZPresetList(int iChannel, tagstTAVRINPtzAllPresets* pstPresets)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Get PTZ preset list. Get profile token fail.");
        return iRet;
    }
    // Large: 255 entries of texts.
    auto pPresets = std::make_unique<COnvifPTZAllPresets>();
    iRet = m_oOnvif.getPTZPresets(strProfileToken, *pPresets);
    // Unlike in fillPresetTable, a device without presets counts as a failure here: its no-result
    // code goes back to the caller and the table is left as it was.
    if (iRet != 0) {
        TLOG(4, "Get PTZ preset list fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
        return iRet;
    }
    const std::vector<int> vecNumbers = numberPresets(iChannel, *pPresets);
    pstPresets->dwPresetNum = pPresets->m_iNum;
    for (int i = 0; i < pPresets->m_iNum; ++i) {
        tagTAVRINPtzPreset& stPreset = pstPresets->astPreset[i];
        stPreset.dwPresetID = vecNumbers[static_cast<std::size_t>(i)];
        copyText(stPreset.szPresetName, pPresets->m_aoPresets[i].m_strName.c_str());
    }
    return 0;
}

int CVavUzeice::ctrlPTZPreset(int iChannel, int iCommand, const char* pszPresetName, int iPresetID)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "PTZ preset control. Get profile token fail.");
        return iRet;
    }
    // Only the set command needs a name; clear and goto accept null.
    if (iCommand == TAVRIN_PTZ_PRESET_SET && !pszPresetName) {
        TLOG(4, "Set PTZ preset. Invalid param, presetName : %p", static_cast<const void*>(pszPresetName));
        return TAVRIN_E_INVALID_PARAM;
    }
    std::string strToken;
    // Set is left out because setPTZPreset does its own lookup and needs the two flags, which are
    // dropped here.
    if (iCommand == TAVRIN_PTZ_PRESET_CLEAR || iCommand == TAVRIN_PTZ_PRESET_GOTO) {
        fillPresetTable(iChannel, strProfileToken);
        bool bKnown = false;
        bool bDeviceTokens = false;
        strToken = presetToken(iChannel, iPresetID, bKnown, bDeviceTokens);
    }
    switch (iCommand) {
    case TAVRIN_PTZ_PRESET_SET:
        iRet = setPTZPreset(iChannel, strProfileToken, pszPresetName, iPresetID);
        break;
    case TAVRIN_PTZ_PRESET_CLEAR:
        iRet = m_oOnvif.removePTZPreset(strProfileToken, strToken);
        // The number is forgotten only once the device has confirmed the removal, so a failed
        // clear can be repeated with the right token. Erasing a number that was not in the table
        // does nothing.
        if (iRet == 0) {
            tagPresetTables& stTables = presetTables();
            JWriteAutoLock oGuard(stTables.oLock);
            stTables.mapChannels[iChannel].mapTokens.erase(iPresetID);
        }
        break;
    case TAVRIN_PTZ_PRESET_GOTO:
        iRet = m_oOnvif.gotoPTZPreset(strProfileToken, strToken);
        break;
    default:
        // Nothing is sent, and an unknown command is no success.
        iRet = TAVRIN_E_INVALID_PARAM;
        break;
    }
    if (iRet != 0)
        TLOG(4, "PTZ Preset fail, retcode : %d, IP : %s, chl : %d, Command Type : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

// Sorts the commands by the way they travel: stops, focus, auxiliary switches, and directions as
// the rest. Failures of these four are logged here with the command, which is why stopPTZ can
// return its code without a line.
int CVavUzeice::ctrlPTZMove(int iChannel, int iCommand, int iSpeed)
{
    int iRet = 0;
    switch (iCommand) {
    case TAVRIN_PTZ_ZOOM_IN_STOP:
    case TAVRIN_PTZ_ZOOM_OUT_STOP:
    case TAVRIN_PTZ_STOP_ALL:
    case TAVRIN_PTZ_PAN_TILT_STOP:
    case TAVRIN_PTZ_ZOOM_STOP:
        iRet = stopPTZ(iChannel, iCommand);
        break;
    case TAVRIN_PTZ_FOCUS_NEAR_STOP:
    case TAVRIN_PTZ_FOCUS_FAR_STOP:
    case TAVRIN_PTZ_FOCUS_STOP:
        iRet = stopFocus(iChannel);
        break;
    case TAVRIN_PTZ_FOCUS_NEAR:
    case TAVRIN_PTZ_FOCUS_FAR:
        iRet = ptzFocusIn(iChannel, iCommand, iSpeed);
        break;
    case TAVRIN_PTZ_WIPER_ON:
    case TAVRIN_PTZ_WIPER_OFF:
    case TAVRIN_PTZ_LAMP_ON:
    case TAVRIN_PTZ_LAMP_OFF:
    case TAVRIN_PTZ_HEATER_ON:
    case TAVRIN_PTZ_HEATER_OFF:
    case TAVRIN_PTZ_SNOW_REMOVAL_ON:
    case TAVRIN_PTZ_SNOW_REMOVAL_OFF:
        iRet = ctrlPTZAuxCmd(iChannel, iCommand);
        break;
    default:
        // Refused before any request and without a log line, since the return skips the common one
        // below.
        if (!findDirection(iCommand))
            return TAVRIN_E_INVALID_PARAM;
        iRet = ptzContinusMove(iChannel, iCommand, iSpeed);
        break;
    }
    if (iRet != 0)
        TLOG(4, "PTZ control fail, retcode : %d, IP : %s, chl : %d, Command Type : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

int CVavUzeice::ptzContinusMove(int iChannel, int iCommand, int iSpeed)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "PTZ move fail, get profile token fail");
        return iRet;
    }
    const tagPTZDirection* pstDirection = findDirection(iCommand);
    // Repeats the test made in ctrlPTZMove, so that a direct call with another command does not go
    // through a null pointer.
    if (!pstDirection)
        return TAVRIN_E_INVALID_PARAM;
    // Not limited: speeds above 9 go out above the full velocity.
    const float fVelocity = static_cast<float>(iSpeed) / 9.0F;
    COnvifPTZContinuousMove oMove;
    // Speed 3 with pan left gives -1 * 3 / 9, about -0.33, and the axes with 0 stay still. The
    // speed was made a float before the division; as integers every speed below 9 would come out
    // as 0. A negative speed reverses the direction.
    oMove.m_oVelocity.m_fPan = static_cast<float>(pstDirection->iPan) * fVelocity;
    oMove.m_oVelocity.m_fTilt = static_cast<float>(pstDirection->iTilt) * fVelocity;
    oMove.m_oVelocity.m_fZoom = static_cast<float>(pstDirection->iZoom) * fVelocity;
    iRet = m_oOnvif.continuousMovePTZ(strProfileToken, oMove);
    if (iRet != 0)
        TLOG(4, "Continus move PTZ fail, retcode : %d, IP : %s, chl : %d, Command Type : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

int CVavUzeice::stopPTZ(int iChannel, int iCommand)
{
    std::string strProfileToken;
    const int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Stop PTZ. Get profile token fail.");
        return iRet;
    }
    COnvifPTZStop oStop;
    // The zoom stop sends 0 and 1, the pan and tilt stop 1 and 0. The other stops, the ones after
    // zooming in or out among them, send 1 for both and so halt every axis.
    oStop.m_iPanTilt = iCommand == TAVRIN_PTZ_ZOOM_STOP ? 0 : 1;
    oStop.m_iZoom = iCommand == TAVRIN_PTZ_PAN_TILT_STOP ? 0 : 1;
    return m_oOnvif.stopPTZ(strProfileToken, oStop);
}

// Focus belongs to imaging and not to PTZ, so it is addressed by the video source token and needs
// no media profile.
int CVavUzeice::ptzFocusIn(int iChannel, int iCommand, int iSpeed)
{
    std::string strToken;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam&) {
            strToken = oVideoIn.m_strVideoSourceToken;
        }) != 0)
        return missingChannelCode();
    // The channel exists but its entry holds no video source token; without one there is nothing
    // to address, so no request is made.
    if (strToken.empty()) {
        TLOG(4,
             "PTZ focus in. Can not find the res, video source token is empty, IP : %s, chl : %d, stream type : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    // Not limited, like the moves: the sign gives the direction.
    const float fVelocity = static_cast<float>(iSpeed) / 9.0F;
    COnvifImageMove oMove;
    if (iCommand == TAVRIN_PTZ_FOCUS_FAR) {
        // Speed 9 gives +1.0 for far and, in the branch below, -1.0 for near.
        oMove.m_oContinuous.m_fSpeed = fVelocity;
    } else if (iCommand == TAVRIN_PTZ_FOCUS_NEAR) {
        oMove.m_oContinuous.m_fSpeed = -fVelocity;
    } else {
        TLOG(4, "PTZ focus in. Invalid param, not find command : %d, IP : %s, chl : %d, userID : %p", iCommand,
             m_strAddr.c_str(), iChannel, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet = m_oOnvif.moveImagingFocus(strToken, oMove);
    if (iRet != 0)
        TLOG(4, "PTZ focus in. Move imaging focus fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, handle());
    return iRet;
}

// Takes no command, because one stop ends a focus move in either direction.
int CVavUzeice::stopFocus(int iChannel)
{
    std::string strToken;
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn& oVideoIn, const CVideoInParam&) {
            strToken = oVideoIn.m_strVideoSourceToken;
        }) != 0)
        return missingChannelCode();
    if (strToken.empty()) {
        TLOG(4,
             "Stop imaging focus. Can not find the res, video source token is empty, IP : %s, chl : %d, stream type : "
             "%d, userID : %p",
             m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    const int iRet = m_oOnvif.stopImagingFocus(strToken);
    if (iRet != 0)
        TLOG(4, "Stop imaging focus fail, retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(),
             iChannel, handle());
    return iRet;
}

int CVavUzeice::ctrlPTZAuxCmd(int iChannel, int iCommand)
{
    std::string strProfileToken;
    std::string strNodeToken;
    COnvifPTZNode oNode;
    // All three values are copied in one read so that they describe the same moment, and the
    // requests that follow work on the copies.
    if (readStreamEntry(*this, iChannel, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            strProfileToken = oParam.m_strProfileToken;
            strNodeToken = oParam.m_oPTZCfg.m_strNodeToken;
            oNode = oParam.m_oPTZNode;
        }) != 0)
        return missingChannelCode();
    if (strProfileToken.empty()) {
        TLOG(4,
             "PTZ auxiliary. Can not find the res, profile token is empty, IP : %s, chl : %d, stream type : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, kMainStream, handle());
        return TAVRIN_E_INVALID_PARAM;
    }
    // A failed read, and a node without commands, store nothing: the node is asked again next time.
    const int iCached = fillStreamCache(
        *this, iChannel, kMainStream, &CVideoInParam::m_oPTZNode, oNode, [&](COnvifPTZNode& oFetched) -> int {
            const int iGot = m_oOnvif.getPTZNode(strNodeToken, oFetched);
            if (iGot != 0) {
                TLOG(4,
                     "PTZ auxiliary. Get PTZ Node fail, retcode : %d, IP : %s, chl : %d, "
                     "Command Type : %d, userID : %p",
                     iGot, m_strAddr.c_str(), iChannel, iCommand, handle());
                return iGot;
            }
            // Turned into an error code because a result of 0 would let the empty node be stored,
            // and the device would then not be asked again.
            if (oFetched.m_iAuxCmdNum == 0) {
                TLOG(4,
                     "PTZ auxiliary. Not support any PTZ auxiliary commonds, IP : %s, "
                     "chl : %d, userID : %p",
                     m_strAddr.c_str(), iChannel, handle());
                return TAVRIN_E_FUNCTION_UNAVAILABLE;
            }
            return 0;
        });
    if (iCached != 0)
        return iCached;
    std::string strCommand;
    // Looks at the node stored in the channel's entry and not at the local copy. The answer is 1
    // for supported, 0 for not supported, or the invalid parameter code when the entry is gone, so
    // it must be tested in that way and not as a plain truth value.
    const int iFound = checkPTZAux(iChannel, iCommand, strCommand);
    if (iFound == TAVRIN_E_INVALID_PARAM)
        return iFound; // the channel went away meanwhile
    if (iFound != 1) {
        TLOG(4,
             "PTZ auxiliary. Not support this PTZ auxiliary commonds, IP : %s, chl : %d, commond type : %d, "
             "userID : %p",
             m_strAddr.c_str(), iChannel, iCommand, handle());
        return TAVRIN_E_FUNCTION_UNAVAILABLE;
    }
    const int iRet = m_oOnvif.sendPTZAuxiliaryCommond(strProfileToken, strCommand);
    if (iRet != 0)
        TLOG(4, "Send ptz auxiliary commond fail, retcode : %d, IP : %s, chl : %d, commond type : %d, userID : %p",
             iRet, m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

// Supported means two things here: the command has a row in the table, and the device's node lists
// the same text. strAuxCommand is filled as soon as the row is found, so it says nothing by
// itself; the return value decides.
int CVavUzeice::checkPTZAux(int iChannel, int iCommand, std::string& strAuxCommand)
{
    const tagPTZAuxCommand* pstRow = nullptr;
    for (const tagPTZAuxCommand& stRow : gastPTZAuxCommand) {
        if (stRow.iCode == iCommand) {
            pstRow = &stRow;
            break;
        }
    }
    if (!pstRow) {
        TLOG(4, "Not find this PTZ AuxCmd, IP : %s, chl : %d, Command Type : %d, userID : %p", m_strAddr.c_str(),
             iChannel, iCommand, handle());
        return 0;
    }
    strAuxCommand = pstRow->pszCommand;
    // Held to the end of the function, since pParam and oNode refer to the shared entry itself and
    // not to a copy.
    JReadAutoLock guard(m_oVideoInLock);
    CVideoIn* pVideoIn = getChnVideoIn(iChannel);
    const CVideoInParam* pParam = pVideoIn ? getVideoInParam(*pVideoIn, kMainStream) : nullptr;
    if (!pParam)
        return TAVRIN_E_INVALID_PARAM;
    const COnvifPTZNode& oNode = pParam->m_oPTZNode;
    // Keeps the loop inside m_szAuxCmd whatever the count says: -1 becomes 0 and a count above
    // kPTZAuxCmdMax is cut to it.
    const int iStored = std::min(std::max(oNode.m_iAuxCmdNum, 0), kPTZAuxCmdMax);
    for (int i = 0; i < iStored; ++i) {
        if (strAuxCommand == oNode.m_szAuxCmd[i])
            return 1;
    }
    TLOG(4, "No find this PTZ AuxCmd, IP : %s, chl : %d, Command Type : %d, userID : %p", m_strAddr.c_str(), iChannel,
         iCommand, handle());
    return 0;
}

int CVavUzeice::ctrlPTZHomePosition(int iChannel, int iCommand)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "PTZ home position. Get profile token fail.");
        return iRet;
    }
    // Going home passes a default speed object, as the caller has no speed to give; setting the
    // position needs the profile alone.
    if (iCommand == TAVRIN_PTZ_HOME_SET)
        iRet = m_oOnvif.setPTZHomePosition(strProfileToken);
    else if (iCommand == TAVRIN_PTZ_HOME_GOTO)
        iRet = m_oOnvif.gotoPTZHomePosition(strProfileToken, COnvifVectorSpeed());
    else
        iRet = TAVRIN_E_INVALID_PARAM; // nothing is sent for an unknown command
    if (iRet != 0)
        TLOG(4, "PTZ home position fail, retcode : %d, IP : %s, chl : %d, Command Type : %d, userID : %p", iRet,
             m_strAddr.c_str(), iChannel, iCommand, handle());
    return iRet;
}

int CVavUzeice::operatePTZArea(int iChannel, const tagTAVRINPtzOperateAreaInfo& stArea)
{
    // The zoom to an area is the maker's own service, which a device of another make does not have.
    if (getManufacturer() != 1) {
        TLOG(4, "Operate PTZ area. Not supported by this make of device, IP : %s, userID : %p", m_strAddr.c_str(),
             handle());
        return TAVRIN_E_NOT_SUPPORTED;
    }
    std::string strProfileToken;
    const int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Operate PTZ area. Get profile token fail.");
        return iRet;
    }
    // The horizontal direction in which the area was drawn selects the zoom. From x 10 to x 50
    // zooms in, from 50 to 10 zooms out, and equal values also zoom out; y plays no part in the
    // choice.
    const int iOperation = stArea.iBeginPointX < stArea.iEndPointX ? TAVRIN_PTZ_AREA_ZOOM_IN : TAVRIN_PTZ_AREA_ZOOM_OUT;
    return m_oOnvif.operatePTZArea(strProfileToken, stArea, iOperation);
}

// The caller's record is written only after the device has answered, so on failure it keeps its
// old contents.
int CVavUzeice::getPTZStatus(int iChannel, tagTAVRINPTZStatus* pstStatus)
{
    std::string strProfileToken;
    int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Get PTZ status. Get profile token fail.");
        return iRet;
    }
    COnvifPTZStatus oStatus;
    iRet = m_oOnvif.getPTZStatus(strProfileToken, oStatus);
    if (iRet != 0) {
        TLOG(4, "Get PTZ status fail.retcode : %d, IP : %s, chl : %d, userID : %p", iRet, m_strAddr.c_str(), iChannel,
             handle());
        return iRet;
    }
    // Pan goes to the X field and tilt to the Y field, the same pairing as in absoluteMovePTZ, so
    // a position read here can be sent back there unchanged.
    pstStatus->fPanTiltX = oStatus.m_oPosition.m_fPan;
    pstStatus->fPanTiltY = oStatus.m_oPosition.m_fTilt;
    pstStatus->fZoomX = oStatus.m_oPosition.m_fZoom;
    pstStatus->iPanTiltMoveStatus = oStatus.m_oMoveStatus.m_iPanTiltStatus;
    pstStatus->iZoomMoveStatus = oStatus.m_oMoveStatus.m_iZoomStatus;
    return 0;
}

// The position is passed on without a range check, and the device's result is returned without a
// log line.
int CVavUzeice::absoluteMovePTZ(int iChannel, const tagTAVRINPTZAbsoluteMove& stMove)
{
    std::string strProfileToken;
    const int iRet = getProfileToken(iChannel, kMainStream, strProfileToken);
    if (iRet != 0) {
        TLOG(4, "Absolute Move PTZ. Get profile token fail.");
        return iRet;
    }
    COnvifPTZAbsoluteMove oMove;
    oMove.m_oPosition.m_fPan = stMove.fPanTiltX;
    oMove.m_oPosition.m_fTilt = stMove.fPanTiltY;
    oMove.m_oPosition.m_fZoom = stMove.fZoomX;
    // The caller's record supplies just the position; no speed value is filled in besides this
    // flag.
    oMove.m_bDeviceSpeed = true;
    return m_oOnvif.absoluteMovePTZ(strProfileToken, oMove);
}

} // namespace ns_OstrelDEV
