// The serial ports of an XW video wall's decoder, and the address from which a device sees this host.

#include "api/frame.h"
#include "base/bp_log.h"
#include "tavrin/errors.h"
#include "tavrin/xw.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_XW_GetDeviceComList(void* lpUserID, tagTAVRINXDeviceComList* pstComList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstComList)}, "TAVRIN_XW_GetDeviceComList",
                      [&](CVavUzeice& device) { return device.getXWDeviceComList(*pstComList); });
}

int32_t TAVRIN_XW_GetComCfgInfo(void* lpUserID, tagTAVRINXWComCfgInfo* pstComCfgInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstComCfgInfo)}, "TAVRIN_XW_GetComCfgInfo",
                      [&](CVavUzeice& device) { return device.getXWComCfgInfo(*pstComCfgInfo); });
}

int32_t TAVRIN_GetNatIP(void* lpUserID, int32_t dwSize, char* pszNatIP)
{
    // The buffer is refused before anything is sent: the address would have nowhere to go.
    const auto bufferCheck = [=]() {
        if (!pszNatIP) {
            TLOG(4, "TAVRIN_GetNatIP, get NatIP fail, NatIP is empty");
            return static_cast<int>(TAVRIN_E_INVALID_PARAM);
        }
        if (dwSize < 1) {
            TLOG(4, "TAVRIN_GetNatIP, Invalid param, dwSize : %d", dwSize);
            return static_cast<int>(TAVRIN_E_INVALID_PARAM);
        }
        return 0;
    };
    return deviceCall(Frame(__func__).check(bufferCheck),
                      {ARG_LINE(lpUserID, "TAVRIN_GetNatIP, Invalid param, lpUserID : ")}, "TAVRIN_GetNatIP, get NatIP",
                      [&](CVavUzeice& device) { return device.getXWNatIPAddr(dwSize, pszNatIP); });
}
