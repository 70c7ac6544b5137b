#include "onvif/plus/dmc_wire.h"

#include <cmath>

#include "gsoap/soapH.h"

namespace ns_OstrelDEV {

bool readDMCCodes(const std::vector<std::string>& vecTexts, const CEnumTable& table, std::vector<int32_t>& vecCodes)
{
    for (const std::string& strText : vecTexts) {
        int iCode = 0;
        if (!table.read(strText, iCode))
            return false;
        vecCodes.push_back(iCode);
    }
    return true;
}

bool readDMCCode(const std::string& strText, const CEnumTable& table, int32_t& iCode)
{
    int iValue = 0;
    if (!strText.empty() && !table.read(strText, iValue))
        return false;
    iCode = iValue;
    return true;
}

int32_t dmcInteger(float fValue)
{
    if (!std::isfinite(fValue) || fValue >= 2147483648.0F || fValue <= -2147483904.0F)
        return 0;
    return static_cast<int32_t>(fValue);
}

COnvifRect readDMCArea(const tplt__AreaVector* pstArea)
{
    COnvifRect stRect;
    if (!pstArea)
        return stRect;
    if (const tt__Vector2D* pstPoint = pstArea->LeftupPoint) {
        stRect.m_iLeftUpX = dmcInteger(pstPoint->x);
        stRect.m_iLeftUpY = dmcInteger(pstPoint->y);
    }
    if (const tt__Vector2D* pstPoint = pstArea->RightDownPoint) {
        stRect.m_iRightDownX = dmcInteger(pstPoint->x);
        stRect.m_iRightDownY = dmcInteger(pstPoint->y);
    }
    return stRect;
}

tplt__AreaVector* newDMCArea(soap* pstSoap, const COnvifRect& stArea)
{
    tplt__AreaVector* pstVector = soap_new_tplt__AreaVector(pstSoap);
    tt__Vector2D* pstLeftUp = soap_new_tt__Vector2D(pstSoap);
    tt__Vector2D* pstRightDown = soap_new_tt__Vector2D(pstSoap);
    if (!pstVector || !pstLeftUp || !pstRightDown) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    pstLeftUp->x = static_cast<float>(stArea.m_iLeftUpX);
    pstLeftUp->y = static_cast<float>(stArea.m_iLeftUpY);
    pstRightDown->x = static_cast<float>(stArea.m_iRightDownX);
    pstRightDown->y = static_cast<float>(stArea.m_iRightDownY);
    pstVector->LeftupPoint = pstLeftUp;
    pstVector->RightDownPoint = pstRightDown;
    return pstVector;
}

COnvifColor readDMCColor(const tt__Color* pstColor)
{
    COnvifColor stColor;
    if (pstColor) {
        stColor.m_iX = dmcInteger(pstColor->X);
        stColor.m_iY = dmcInteger(pstColor->Y);
        stColor.m_iZ = dmcInteger(pstColor->Z);
    }
    return stColor;
}

tt__Color* newDMCColor(soap* pstSoap, const COnvifColor& stColor)
{
    tt__Color* pstOut = soap_new_tt__Color(pstSoap);
    if (!pstOut) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    pstOut->X = static_cast<float>(stColor.m_iX);
    pstOut->Y = static_cast<float>(stColor.m_iY);
    pstOut->Z = static_cast<float>(stColor.m_iZ);
    return pstOut;
}

} // namespace ns_OstrelDEV
