// The plus client: privacy masks. The system's rectangle on the 0 to 10000 grid (Y downwards) travels as a polygon
// of four points in the device's space, -1 to 1 on each axis with the origin at the centre and Y upwards.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/bp_log.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "soap/enum_text.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"
#include "tavrin/osd.h"

namespace ns_OstrelDEV {

namespace {

enum EPolygonType { kRectangle, kTriangle, kOther, kExtended };

constexpr tagEnumText gastPolygonTypeRows[] = {
    {kRectangle, "Rectangle"},
    {kTriangle, "Triangle"},
    {kOther, "Other"},
    {kExtended, "Extended"},
};
constexpr CEnumTable gPolygonType(gastPolygonTypeRows);

constexpr std::size_t kMaskCorners = 4;
constexpr std::size_t kMaxWalkedMasks = TAVRIN_MAX_PRIVACY_MASK_NUM;

/** A device coordinate on the grid, in single precision in this order; false when it does not fit an int. */
bool toGrid(float fValue, bool bUpwards, std::int32_t& iGrid)
{
    const float fScaled = fValue * 100.0F * 5000.0F / 100.0F;
    const float fGrid = bUpwards ? -(fScaled - 5000.0F) : fScaled + 5000.0F;
    if (!std::isfinite(fGrid) || fGrid >= 2147483648.0F || fGrid < -2147483648.0F)
        return false;
    iGrid = static_cast<std::int32_t>(fGrid);
    return true;
}

float toDeviceX(std::int32_t iValue)
{
    return (static_cast<float>(iValue) - 5000.0F) / 5000.0F;
}

float toDeviceY(std::int32_t iValue)
{
    return -(static_cast<float>(iValue) - 5000.0F) / 5000.0F;
}

/**
 * The rectangle of a reported mask from its first three points; false for a point without both coordinates or
 * an edge that does not fit the grid's integers, and the mask is then passed over.
 */
bool readArea(const tt__Polygon& stPolygon, COnvifPrivacyMaskAreaInfo& stArea)
{
    float afX[3];
    float afY[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const tt__Vector* pstPoint = stPolygon.Point[i];
        if (!pstPoint || !pstPoint->x || !pstPoint->y)
            return false;
        afX[i] = *pstPoint->x;
        afY[i] = *pstPoint->y;
    }
    const auto [pfLeft, pfRight] = std::minmax_element(afX, afX + 3);
    const auto [pfBottom, pfTop] = std::minmax_element(afY, afY + 3);
    COnvifPrivacyMaskAreaInfo stRead;
    stRead.m_iEnable = 1;
    if (!toGrid(*pfLeft, false, stRead.m_iTopLeftX) || !toGrid(*pfRight, false, stRead.m_iBottomRightX) ||
        !toGrid(*pfTop, true, stRead.m_iTopLeftY) || !toGrid(*pfBottom, true, stRead.m_iBottomRightY))
        return false;
    stArea = stRead;
    return true;
}

/**
 * A mask configuration in the context whose area has the four corners in the given order, each a pair of
 * left/right and top/bottom picks; null after an allocation failed (the context then reports it).
 */
tplt__PrivacyMaskConfiguration* maskConfiguration(soap* pstSoap, const std::string& strToken,
                                                  const std::string& strCfgToken,
                                                  const COnvifPrivacyMaskAreaInfo& stArea,
                                                  const bool (&abRightBottom)[kMaskCorners][2])
{
    auto* pstMask = soap_new_tplt__PrivacyMaskConfiguration(pstSoap);
    auto* pstPolygon = soap_new_tt__Polygon(pstSoap);
    auto* pstrCfgToken = CSoapFunc::NewText(pstSoap, strCfgToken);
    auto* pstrType = CSoapFunc::NewText(pstSoap, gPolygonType.text(kRectangle));
    auto* pstrToken = CSoapFunc::NewText(pstSoap, strToken);
    if (!pstMask || !pstPolygon || !pstrCfgToken || !pstrType || !pstrToken) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    for (const bool(&abCorner)[2] : abRightBottom) {
        auto* pstPoint = soap_new_tt__Vector(pstSoap);
        auto* pfX = static_cast<float*>(soap_malloc(pstSoap, sizeof(float)));
        auto* pfY = static_cast<float*>(soap_malloc(pstSoap, sizeof(float)));
        if (!pstPoint || !pfX || !pfY) {
            pstSoap->error = SOAP_EOM;
            return nullptr;
        }
        *pfX = toDeviceX(abCorner[0] ? stArea.m_iBottomRightX : stArea.m_iTopLeftX);
        *pfY = toDeviceY(abCorner[1] ? stArea.m_iBottomRightY : stArea.m_iTopLeftY);
        pstPoint->x = pfX;
        pstPoint->y = pfY;
        pstPolygon->Point.push_back(pstPoint);
    }
    pstMask->token = pstrToken;
    pstMask->VideoSourceConfigurationToken = pstrCfgToken;
    pstMask->Type = pstrType;
    pstMask->MaskArea = pstPolygon;
    return pstMask;
}

} // namespace

int CTavrinPlus::getPrivacyMaskCap(const std::string& strCfgToken, int& iMaskNum)
{
    return call("Get Privacy Mask Options fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetPrivacyMaskOptions stRequest;
        stRequest.ConfigurationToken = strCfgToken;
        _tpl__GetPrivacyMaskOptionsResponse stResponse;
        if (soap_call___tpl__GetPrivacyMaskOptions(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const tplt__PrivacyMaskConfigurationOptions* pstOptions = stResponse.Options;
        if (!pstOptions || pstOptions->PolygonType.empty()) {
            TLOG(4, "Get Mask Options Response Options is null, retcode : %d, url : %s", 0, pszUrl);
            return TAVRIN_E_FAILED;
        }
        bool bRectangle = false;
        for (const std::string& strType : pstOptions->PolygonType) {
            int iType = 0;
            if (!gPolygonType.read(strType, iType))
                return unreadableReply(pstSoap);
            bRectangle = bRectangle || iType == kRectangle;
        }
        if (!bRectangle) {
            TLOG(4, "Not support Rectangle privacy mask, retcode : %d, url : %s", 0, pszUrl);
            return TAVRIN_E_FAILED;
        }
        // A maximum of 0 or below is passed on: the device object then finds no mask support.
        iMaskNum = std::min(pstOptions->MaximumNumberOfPrivacyMasks, static_cast<int>(kMaxWalkedMasks));
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::getPrivacyMasksInfo(const std::string& strCfgToken, COnvifPrivacyMaskInfo& oMasks)
{
    return call("Get Privacy Masks fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__GetPrivacyMasks stRequest;
        stRequest.ConfigurationToken = strCfgToken;
        _tpl__GetPrivacyMasksResponse stResponse;
        if (soap_call___tpl__GetPrivacyMasks(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        const std::size_t uiWalked = std::min(stResponse.PrivacyMask.size(), kMaxWalkedMasks);
        for (std::size_t i = 0; i < uiWalked; ++i) {
            const tplt__PrivacyMaskConfiguration* pstMask = stResponse.PrivacyMask[i];
            // Only four-point shapes are rectangles; the others still count towards the eight looked at.
            if (!pstMask || !pstMask->token || !pstMask->MaskArea || pstMask->MaskArea->Point.size() != kMaskCorners)
                continue;
            COnvifPrivacyMaskAreaInfo stArea;
            if (!readArea(*pstMask->MaskArea, stArea))
                continue;
            oMasks.m_vecToken.push_back(*pstMask->token);
            oMasks.m_vecArea.push_back(stArea);
        }
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::setPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea,
                                     const std::string& strMaskToken)
{
    return call("Set Privacy Mask fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        // (R, B), (R, T), (L, T), (L, B)
        static const bool s_abCorners[kMaskCorners][2] = {{true, true}, {true, false}, {false, false}, {false, true}};
        tplt__PrivacyMaskConfiguration* pstMask =
            maskConfiguration(pstSoap, strMaskToken, strCfgToken, stArea, s_abCorners);
        if (!pstMask)
            return TAVRIN_E_NO_MEMORY;
        _tpl__SetPrivacyMask stRequest;
        stRequest.PrivacyMask = pstMask;
        _tpl__SetPrivacyMaskResponse stResponse;
        soap_call___tpl__SetPrivacyMask(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::createPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea)
{
    return call("Create Privacy Mask fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        // (L, T), (L, B), (R, B), (R, T). The device gives the mask its own token, which is not read here.
        static const bool s_abCorners[kMaskCorners][2] = {{false, false}, {false, true}, {true, true}, {true, false}};
        tplt__PrivacyMaskConfiguration* pstMask =
            maskConfiguration(pstSoap, strCfgToken, strCfgToken, stArea, s_abCorners);
        if (!pstMask)
            return TAVRIN_E_NO_MEMORY;
        _tpl__CreatePrivacyMask stRequest;
        stRequest.PrivacyMask = pstMask;
        _tpl__CreatePrivacyMaskResponse stResponse;
        soap_call___tpl__CreatePrivacyMask(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

int CTavrinPlus::deletePrivacyMasksInfo(const std::string& strCfgToken, const std::string& strMaskToken)
{
    return call("Delete Privacy Mask fail", [&](soap* pstSoap, const char* pszUrl) -> int {
        _tpl__DeletePrivacyMask stRequest;
        stRequest.ConfigurationToken = strCfgToken;
        stRequest.PrivacyMaskToken = strMaskToken;
        _tpl__DeletePrivacyMaskResponse stResponse;
        soap_call___tpl__DeletePrivacyMask(pstSoap, pszUrl, nullptr, &stRequest, stResponse);
        return TAVRIN_E_SUCCEED;
    });
}

} // namespace ns_OstrelDEV
