// A channel's image capabilities and enhancement values.

#include "tavrin/imaging.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetChnImgCapabilities(void* lpUserID, int32_t dwChannelID, tagTAVRINImageCapabilities* pstImageCap)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstImageCap)},
                      "TAVRIN_GetChnImgCapabilities",
                      [&](CVavUzeice& device) { return device.getChnImgCapabilities(dwChannelID, *pstImageCap); });
}

int32_t TAVRIN_SetChnImgEnhance(void* lpUserID, int32_t dwChannelID, tagTAVRINImagingEnhance* pstImageEnhance)
{
    return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstImageEnhance)},
                      "SetChnImgEnhance",
                      [&](CVavUzeice& device) { return device.setChnImgEnhance(dwChannelID, *pstImageEnhance); });
}

int32_t TAVRIN_GetChnImgEnhance(void* lpUserID, int32_t dwChannelID, tagTAVRINImagingEnhance* pstImageEnhance)
{
    return deviceCall(Frame(__func__).prefix("TAVRIN_getChnImgEnhance").extra(textf(", chl : %d", dwChannelID)),
                      {ARG(lpUserID), ARG(pstImageEnhance)}, "GetChnImgEnhance",
                      [&](CVavUzeice& device) { return device.getChnImgEnhance(dwChannelID, *pstImageEnhance); });
}
