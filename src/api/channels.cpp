// The video channel queries.

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/device_info.h"
#include "tavrin/errors.h"

using namespace ns_OstrelDEV;

namespace {

// A count below 0 is no array size: refused before the device is asked.
Frame listFrame(const char* pszFunction, const int32_t* pdwCount)
{
    return Frame(pszFunction)
        .failLine([](int iCode) { TLOG(4, "Query Video Chl Detail fail, retcode : %d", iCode); })
        .check([pszFunction, pdwCount] {
            if (*pdwCount >= 0)
                return 0;
            TLOG(4, "%s. Invalid param, count : %d", pszFunction, *pdwCount);
            return static_cast<int>(TAVRIN_E_INVALID_PARAM);
        });
}

} // namespace

int32_t TAVRIN_QueryVideoChlDetailList(void* lpUserID, int32_t* pdwCount, tagTAVRINVideoChlDetailInfo* pstVideoChlList)
{
    return deviceCall(listFrame(__func__, pdwCount),
                      {ARG(lpUserID), ARG(pdwCount), ARG_LINE(pstVideoChlList, "Invalid param, pstVideoChlList : ")},
                      nullptr,
                      [&](CVavUzeice& device) { return device.queryVideoChlList(*pdwCount, pstVideoChlList); });
}

int32_t TAVRIN_QueryVideoChlDetailListEx(void* lpUserID, int32_t* pdwCount,
                                         tagTAVRINVideoChlDetailInfoEx* pstVideoChlList)
{
    return deviceCall(listFrame(__func__, pdwCount),
                      {ARG(lpUserID), ARG(pdwCount), ARG_LINE(pstVideoChlList, "Invalid param, pstVideoChlList : ")},
                      nullptr,
                      [&](CVavUzeice& device) { return device.queryVideoChlListEx(*pdwCount, pstVideoChlList); });
}

int32_t TAVRIN_QueryVideoChlInfo(void* lpUserID, int32_t dwChannelID, tagTAVRINVideoChlDetailInfo* pstVideoChlInfo)
{
    return deviceCall(Frame(__func__).extra(textf(", channel ID : %d", dwChannelID)),
                      {ARG(lpUserID), ARG_LINE(pstVideoChlInfo, "Invalid param, pstVideoChlInfo : ")},
                      "Query Video Chl info",
                      [&](CVavUzeice& device) { return device.queryVideoChlInfo(dwChannelID, *pstVideoChlInfo); });
}
