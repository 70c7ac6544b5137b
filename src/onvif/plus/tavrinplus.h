// The client of the devices' private SOAP service, the plus service. Its operations follow the request frame of
// every SOAP client; an empty address means that the device offers no plus service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soap/soap_request.h"
#include "tavrin/ptz.h"

/** One disk of a recorder as the plus service reports it; capacities are in the device's own unit. */
class COnvifDisksInfo {
public:
    int32_t m_iDiskCabinetIndex = 0;
    int32_t m_iSlotIndex = 0;
    int32_t m_iTotalCapacity = 0;
    int32_t m_iUsedCapacity = 0;
    std::string m_strStatus;
    std::string m_strManufacturer;
};

namespace ns_OstrelDEV {

class CTavrinPlus : public CSoapClient {
public:
    CTavrinPlus();

    void setPlusUrl(const std::string& strUrl);
    std::string getPlusUrl() const;

    // Each operation gives 0, or the frame's codes (-1 without a plus service, else the fault's code after its
    // failure line), unless it names its own; its outputs are written only on success.

    /** Appends one record per disk in reply order; a reply without disks appends nothing and gives 0. */
    int getDisksInfo(std::vector<COnvifDisksInfo>& vecDisks);

    // PTZ area zoom and tracks (ptz.cpp), each on the media profile that it is given first.

    /**
     * Zooms into the area for #TAVRIN_PTZ_AREA_ZOOM_IN, else out of it. The area is in centred coordinates, +-5000
     * at the picture's edges, and goes out scaled to +-1; zooming out exchanges its corners. The record is only read.
     */
    int operatePTZArea(const std::string& strProfileToken, const tagTAVRINPtzOperateAreaInfo& stArea,
                       std::int32_t iOperation);
    /** How many tracks the channel has, never more than 1; 20 (and 0 stored) when the reply has no options. */
    int getTrackOptions(const std::string& strProfileToken, int& iTrackNum);
    /** The token of the first track that has one, as the first name; the count is 0 or 1. */
    int getTracks(const std::string& strProfileToken, tagTAVRINPtzTrackinfo& stTracks);
    /** The device's new track; -1 when the reply names none. */
    int createTrack(const std::string& strProfileToken, std::string& strTrackToken);
    int deleteTrack(const std::string& strProfileToken, const std::string& strTrackToken);
    /** Starts (#TAVRIN_TRACK_CRUISE_START) or otherwise stops recording the camera's movement into the track. */
    int recordTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                    tagTAVRINTrackCruiseState eState);
    /** Starts (#TAVRIN_TRACK_CRUISE_START) or otherwise stops running the track. */
    int operateTrack(const std::string& strProfileToken, const std::string& strTrackToken,
                     tagTAVRINTrackCruiseState eState);
};

} // namespace ns_OstrelDEV
