// The client of the devices' private SOAP service, the plus service. Its operations follow the request frame of
// every SOAP client; an empty address means that the device offers no plus service.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "onvif/dmc_records.h"
#include "onvif/onvif_records.h"
#include "onvif/record_param.h"
#include "soap/soap_request.h"
#include "tavrin/alarm_io.h"
#include "tavrin/ptz.h"
#include "tavrin/record.h"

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

/** What a manual recording request names: the channel's token and the store type ("Manual", "Normal" or empty). */
class COnvifManualRecordInfo {
public:
    std::string m_strToken;
    std::string m_strStoreType;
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
    // Recording and smart search (search.cpp). A start gives the search token, GetRecordingSearchResults
    // collects the hits of that search and endRecordingSearch ends it. Each gives 0, the frame's codes or its own
    // as noted; the token is written on success only, and hits stay in the list whatever ends the collection.

    /**
     * Starts a search of one source for one record type, `stCond.dwFileType` (1 to 12, else 5); stream type 2
     * asks for the third stream's recordings. -1 when the reply carries no token.
     */
    int startRecordingSearch(const std::string& strRecordingRef, const tagTAVRINFindCond& stCond,
                             std::string& strSearchToken);
    /**
     * Starts a search of one source for the condition's record types and, when any of columns, rows and
     * sensitivity is set, for motion in the grid's selected cells. -1 when the grid is wanted but absent or the
     * reply carries no token; 5 for a grid of more than 396 cells.
     */
    int startSmartSearch(const std::string& strRecordingRef, const COnvifFindSmartCond& stCond,
                         std::string& strSearchToken);
    /**
     * Appends one record per hit until the device says "Completed": token, span and the codes of the record types
     * it names (names outside the table are passed over). A hit without a span is passed over. 41 for a reply
     * without a result list; 19 when the device stops bringing hits (see CSearchPace).
     */
    int GetRecordingSearchResults(const std::string& strSearchToken, CRecordQryList& oList);
    /** Ends a search on the device. */
    int endRecordingSearch(const std::string& strSearchToken);

    // The encodings beside ONVIF's, such as H265 (encoder.cpp).

    /** The encodings offered, "H265" as 3; a reply without any leaves the record. The cached flag is not touched. */
    int getVideoEncoderCfgOptions(COnvifPlusEncoderOptions& oOptions);
    /** Sets the encoding to 3 when the configuration is H265, else leaves it; a failed call gives its code. */
    int getVideoEncoderCfg(const std::string& strToken, COnvifVideoEncodePlusCfg& oCfg);
    /**
     * Reads the configuration and writes it back with "H265" for encoding 3, else without an encoding (which
     * turns H265 off). A failed read gives its code and writes nothing.
     */
    int setVideoEncoderCfg(const std::string& strToken, const COnvifVideoEncodePlusCfg& oCfg);
    // A channel's alarm inputs and relay outputs (alarm_io.cpp), by its video source token, and its manual
    // recording (record.cpp). A token over 64 characters makes the reply unreadable (19).

    /** The tokens of the first 64 inputs that have one, cut to 63 characters; the count is the entries filled. */
    int getChlAlarmInputInfo(const std::string& strToken, tagTAVRINAlarmInputInfoList& stList);
    /**
     * The first 64 relays, each entry at its relay's position: the token cut to 63 characters, the idle state (1
     * open, 2 closed) and the delay in whole seconds (5 for one under a millisecond); what a relay leaves out is
     * stored empty or 0, and the channel numbers are left alone. -1 when the reply lists no relay.
     */
    int getChlAlarmOutputCfgs(const std::string& strToken, tagTAVRINAlarmOutputList& stList);
    /** Starts (1) or stops (0) recording into the record's store type. */
    int setManualRecord(int iEnable, const COnvifManualRecordInfo& stInfo);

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
    // Privacy masks (privacy_mask.cpp), of the video source configuration that each names first. Areas are on the
    // 0 to 10000 grid, Y downwards; the device's polygons are read back from their first three points in single
    // precision, which may lose one unit (an edge written as 167 reads as 166).

    /**
     * The most masks the channel takes, never more than 8 (0 or below as the device says). -1 when the options
     * name no polygon type or not "Rectangle".
     */
    int getPrivacyMaskCap(const std::string& strCfgToken, int& iMaskNum);
    /**
     * Appends token and area of each four-point mask among the first eight reported, in reply order; others, and
     * masks whose points lack a coordinate, are passed over. The areas read enabled.
     */
    int getPrivacyMasksInfo(const std::string& strCfgToken, COnvifPrivacyMaskInfo& oMasks);
    /** Gives the mask `strMaskToken` the area's rectangle. */
    int setPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea,
                            const std::string& strMaskToken);
    /** Creates a mask of the area's rectangle; its token is the device's. */
    int createPrivacyMasksInfo(const std::string& strCfgToken, const COnvifPrivacyMaskAreaInfo& stArea);
    int deletePrivacyMasksInfo(const std::string& strCfgToken, const std::string& strMaskToken);

    // ---- Video-wall controller (dmc_*.cpp) -------------------------------------------------------------------
    // Lists are appended to; an empty list gives 41 after "Get empty list" unless noted. A reply value outside an
    // enumeration's table that is no number makes the reply unreadable (19).

    /** The controller's capability; a reply without it gives 0 and leaves the record as it was. */
    int getDMCCapability(COnvifDMCCapability& stCapability);
    int getDMCSceneInfoList(std::vector<COnvifDMCSceneInfo>& vecScenes);
    int setDMCSceneInfo(const COnvifDMCSceneInfo& stScene);
    /** The shown scene's token; 41 when the reply names none. */
    int getDMCCurrentScene(std::string& strSceneToken);
    int operateDMCSceneStatus(const COnvifDMCSceneStatus& stStatus);
    int copyDMCSceneInfo(const std::string& strSrcSceneToken, const std::string& strDstSceneToken);
    int clearDMCSceneInfo(const std::string& strSceneToken);
    /** The walls of a scene; bindings that lack a token are passed over. */
    int getDMCSceneVideoWallInfoList(const std::string& strSceneToken,
                                     std::vector<COnvifDMCSceneVideoWallInfo>& vecWalls);
    /** Sends the wall without a token and stores the new one in it; a reply without a token leaves it empty. */
    int createDMCSceneVideoWall(const std::string& strSceneToken, COnvifDMCSceneVideoWallInfo& stWall);
    int deleteDMCSceneVideoWall(const std::string& strSceneToken, const std::string& strVideoWallToken);
    int modifyDMCSceneVideoWallInfo(const std::string& strSceneToken, const COnvifDMCSceneVideoWallInfo& stWall);
    /** The LEDs of a wall; a missing area, point or colour reads as zeros. */
    int getDMCSceneLedInfoList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                               std::vector<COnvifDMCSceneLedInfo>& vecLeds);
    /** Sends the LED without a token and stores the new one in it; a reply without a token leaves it empty. */
    int createDMCSceneLed(const std::string& strSceneToken, const std::string& strVideoWallToken,
                          COnvifDMCSceneLedInfo& stLed);
    int modifyDMCSceneLedInfo(const std::string& strSceneToken, const std::string& strVideoWallToken,
                              const COnvifDMCSceneLedInfo& stLed);
    int deleteDMCSceneLed(const std::string& strSceneToken, const std::string& strVideoWallToken,
                          const std::string& strLedToken);
    /** The windows of a wall; -1 after "WindowConfig is null." for a reply without any. Missing corners read as 0. */
    int getSceneWndInfoList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                            std::vector<COnvifDMCSceneWndInfo>& vecWindows);
    /** Sends the windows with their tokens empty and stores the reply's tokens in order, as far as they go. */
    int createSenceWnd(const std::string& strSceneToken, std::vector<COnvifDMCSceneWndInfo>& vecWindows);
    int modifySenceWnd(const std::string& strSceneToken, const std::vector<COnvifDMCSceneWndInfo>& vecWindows);
    int deleteSenceWnd(const std::string& strSceneToken, const std::string& strVideoWallToken,
                       const std::vector<int32_t>& vecWindowIDs);
    /** The sources of a window's panes; 41 for a reply without any. */
    int getSenceWndResList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                           const std::string& strWndToken, std::vector<COnvifDMCWndResInfo>& vecSources);
    int setDMCSceneWndVideoSource(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                  const std::string& strWndToken, const std::vector<COnvifDMCWndResInfo>& vecSources);
    int operateDMCWndSequence(const std::string& strSceneToken, const std::string& strVideoWallToken,
                              const std::string& strWndToken, const std::string& strOperateType);
    /** What a pane decodes; a reply without a stream gives 0 and leaves the record as it was. */
    int getDMCPaneCurStreamInfo(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                const std::string& strWndToken, const std::string& strPaneToken,
                                COnvifDMCPaneStreamInfo& stStream);
    /** 41 for a reply without a plan; slots that lack a time or their scene are passed over. */
    int getDMCScenePlan(COnvifDMCScenePlan& stPlan);
    int setDMCScenePlan(const COnvifDMCScenePlan& stPlan);
    int getDMCVideoInInfo(std::vector<COnvifDMCVideoInInfo>& vecInputs);
    int getDMCVideoOutInfo(std::vector<COnvifDMCVideoOutInfo>& vecOutputs);
    /** 41 when the reply names no resolution. */
    int getDMCVideoOutCfg(COnvifVideoResolution& stResolution);
    int setDMCVideoOutCfg(const COnvifVideoResolution& stResolution);
    /** The placements of a wall; -1 after "BaseMapConfig is null." for a reply without any. */
    int getDMCBaseMapConfigList(const std::string& strSceneToken, const std::string& strVideoWallToken,
                                std::vector<COnvifDMCBaseMapConfig>& vecConfigs);
    // One request per record, in order, until one fails; its code is returned.
    int createDMCBaseMap(const std::string& strSceneToken, const std::vector<COnvifDMCBaseMapConfig>& vecConfigs);
    int modifyDMCBaseMap(const std::string& strSceneToken, const std::vector<COnvifDMCBaseMapConfig>& vecConfigs);
    int deleteDMCBaseMap(const std::string& strSceneToken, const std::string& strVideoWallToken,
                         const std::string& strBaseMapConfigToken);
    int getDMCBaseMapInfoList(std::vector<COnvifDMCBaseMapInfo>& vecPictures);
    int setDMCBaseMapInfoList(const std::vector<COnvifDMCBaseMapInfo>& vecPictures);
    /** The transfer addresses; a reply without one leaves the text as it was. */
    int getDMCUploadBaseMapURL(std::string& strUrl);
    int getDMCDownloadBaseMapURL(std::string& strUrl);
};

} // namespace ns_OstrelDEV
