// The device's channel list and the conversions between the application's and the device's channel numbers.
#include <cstdlib>
#include <cstring>

#include "base/bp_log.h"
#include "hyla/hyla_alarm.h"
#include "hyla/hylaplus.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::size_t kIdPrefix = 14;

const HylaField<CChlInfoHYLA> kChannelFields[] = {
    flag<&CChlInfoHYLA::m_bBound>("Bound"),
    flag<&CChlInfoHYLA::m_bOnline>("Online"),
    field<&CChlInfoHYLA::m_strID>("ID"),
    field<&CChlInfoHYLA::m_strName>("Name"),
};

} // namespace

int CHYLAPlus::updateBaseInfo()
{
    HylaCall stCall;
    stCall.strPath = "/HYLA/V1.0/Manage/Channel";
    stCall.pszFirstFail = "Http get channel fail, retcode: %d, url: %s";
    stCall.pszEnvelopeFail = "Analysis Responce fail. retcode : %d, url: %s, responce : %s";
    const Reply oReply = request(stCall);
    if (!oReply.ok()) // the list is refused as a whole, whatever the device's code
        return oReply.code() == 34 || oReply.code() == 5 ? oReply.code() : -1;

    std::map<int, CChlInfoHYLA> mapChl;
    const int iResult = GetChannelList(oReply, mapChl);
    if (iResult != 0) {
        TLOG(4, "Get channel list fail, retcode : %d, IP : %s", iResult, loginInfo().m_strDeviceIP.c_str());
        return -1;
    }
    const JWriteAutoLock guard(m_oChlLock);
    m_mapChlInfo.swap(mapChl);
    return 0;
}

int CHYLAPlus::GetChannelList(const Reply& oReply, std::map<int, CChlInfoHYLA>& mapChl)
{
    const cJSON* pArray = nullptr;
    const int iCount = CJsonFunc::GetArray(oReply.data(), "Channel", pArray);
    if (iCount < 0)
        return oReply.fail(-1, "No channel info in data, url: %s, responce : %s");
    if (iCount == 0)
        return oReply.fail(41, "Channel list is empty, url: %s, responce : %s");
    for (const cJSON* pItem = pArray->child; pItem; pItem = pItem->next) {
        CChlInfoHYLA oChannel;
        readFields(pItem, oChannel, kChannelFields);
        const int iKey = getChlIDByRes(oChannel.m_strID);
        mapChl.emplace(iKey, oChannel); // of two entries with one key the first stays
    }
    return 0;
}

int CHYLAPlus::getChlIDByRes(std::string& strID)
{
    if (strID.size() < kIdPrefix)
        strID.assign(kIdPrefix, '0');
    else
        strID.replace(0, kIdPrefix, kIdPrefix, '0');
    const long long llValue = std::strtoll(strID.c_str(), nullptr, 16); // the largest value when out of range
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(llValue)));
}

int CHYLAPlus::convIPCChannelID(int iChannel) const
{
    const tagTAVRINDeviceType eType = loginInfo().m_eDeviceType;
    if (eType == TAVRIN_DEVICE_IPC || eType == TAVRIN_DEVICE_FISHEYE_IPC || eType == TAVRIN_DEVICE_ECONOMIC_FISHEYE)
        return iChannel > 0 ? iChannel - 1 : 0;
    return iChannel;
}

int CHYLAPlus::parseChannelID(const char* pszBuf, int& iChannel)
{
    return ns_OstrelDEV::parseChannelID(pszBuf, iChannel);
}

std::map<int, CChlInfoHYLA> CHYLAPlus::channelMap() const
{
    const JReadAutoLock guard(m_oChlLock);
    return m_mapChlInfo;
}

} // namespace ns_OstrelDEV
