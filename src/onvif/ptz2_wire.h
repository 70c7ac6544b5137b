// What the PTZ client's files share: vectors between the records and the request and reply types.
#pragma once

#include <string>

#include "gsoap/soapH.h"
#include "onvif/ptz2.h"

namespace ns_OstrelDEV {

/** Which of a record's spaces a request names. */
enum class EWireSpaces {
    kNone,      ///< none at all
    kAsGiven,   ///< both, an empty one as an empty attribute
    kWhenGiven, ///< those that are not empty: an empty attribute is no URI
};

/**
 * A record's vector as the request types hold it, for as long as the request lives: a pan-tilt and a zoom vector,
 * with the record's spaces as `eSpaces` says.
 */
class CWireSpeed {
public:
    CWireSpeed(const COnvifVectorSpeed& oVector, EWireSpaces eSpaces)
        : m_strPanTiltSpace(oVector.m_strPanTiltSpace), m_strZoomSpace(oVector.m_strZoomSpace)
    {
        const auto named = [eSpaces](std::string& strSpace) -> std::string* {
            if (eSpaces == EWireSpaces::kNone || (eSpaces == EWireSpaces::kWhenGiven && strSpace.empty()))
                return nullptr;
            return &strSpace;
        };
        m_stPanTilt.x = oVector.m_fPan;
        m_stPanTilt.y = oVector.m_fTilt;
        m_stPanTilt.space = named(m_strPanTiltSpace);
        m_stZoom.x = oVector.m_fZoom;
        m_stZoom.space = named(m_strZoomSpace);
        m_stSpeed.PanTilt = m_stVector.PanTilt = &m_stPanTilt;
        m_stSpeed.Zoom = m_stVector.Zoom = &m_stZoom;
    }
    CWireSpeed(const CWireSpeed&) = delete;
    CWireSpeed& operator=(const CWireSpeed&) = delete;

    tt__PTZSpeed* speed() { return &m_stSpeed; }
    tt__PTZVector* vector() { return &m_stVector; }

private:
    std::string m_strPanTiltSpace;
    std::string m_strZoomSpace;
    tt__Vector2D m_stPanTilt;
    tt__Vector1D m_stZoom;
    tt__PTZSpeed m_stSpeed;
    tt__PTZVector m_stVector;
};

/** Copies what a reply's vectors (a PTZVector's or the status's position) hold; what they lack keeps its value. */
template <class PanTilt, class Zoom>
void readVector(const PanTilt* pstPanTilt, const Zoom* pstZoom, COnvifVectorSpeed& oVector)
{
    if (pstPanTilt) {
        oVector.m_fPan = pstPanTilt->x;
        oVector.m_fTilt = pstPanTilt->y;
        if (pstPanTilt->space)
            oVector.m_strPanTiltSpace = *pstPanTilt->space;
    }
    if (pstZoom) {
        oVector.m_fZoom = pstZoom->x;
        if (pstZoom->space)
            oVector.m_strZoomSpace = *pstZoom->space;
    }
}

} // namespace ns_OstrelDEV
