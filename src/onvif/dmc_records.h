// The value records that cross between the device object and the plus client for a video-wall controller. Tokens
// and texts are the controller's own; enumerations hold the codes of the public records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "onvif/onvif_records.h"

/** An area of a wall: upper-left x and y, lower-right x and y. */
class COnvifRect {
public:
    int32_t m_iLeftUpX = 0;
    int32_t m_iLeftUpY = 0;
    int32_t m_iRightDownX = 0;
    int32_t m_iRightDownY = 0;
};

/** A colour's X, Y and Z components. */
class COnvifColor {
public:
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iZ = 0;
};

class COnvifDMCRange {
public:
    int32_t m_iMin = 0;
    int32_t m_iMax = 0;
};

class COnvifDMCVideoWallCap {
public:
    int32_t m_iMaxVideoWallNum = 0;
    int32_t m_iMaxScreenNumHorizontal = 0;
    int32_t m_iMaxScreenNumVertical = 0;
    std::vector<int32_t> m_vecSupportScreenRatio;
};

class COnvifDMCWindowCap {
public:
    int32_t m_iMaxWindowNum = 0;
    int32_t m_iMaxLayerArea = 0;
    int32_t m_iMaxWindowPaneNum = 0;
    int32_t m_iMaxVideoSource = 0;
    int32_t m_iMaxPollWindow = 0;
    int32_t m_iMinWindowWidth = 0;
    int32_t m_iMinWindowHeight = 0;
    int32_t m_iSupportTransparency = 0;
};

class COnvifDMCBaseMapCap {
public:
    int32_t m_iMaxBaseMapNum = 0;
    int32_t m_iMaxPicSourceNum = 0;
    int32_t m_iMaxPicPixel = 0;
    std::vector<int32_t> m_vecSupportPicFormat;
};

class COnvifDMCLedCap {
public:
    int32_t m_iMaxVirtualLEDNum = 0;
    int32_t m_iMaxCharNum = 0;
    int32_t m_iSupportColorBg = 0;
    int32_t m_iSupportColorFg = 0;
    std::vector<int32_t> m_vecSupportMoveMode;
    std::vector<int32_t> m_vecSupportMoveDirection;
    COnvifDMCRange m_stMoveSpeedRange;
    COnvifDMCRange m_stFontSizeRange;
    std::vector<int32_t> m_vecSupportFontStyle;
    int32_t m_iSupportTransparency = 0;
};

class COnvifDMCCapability {
public:
    COnvifDMCVideoWallCap m_stVideoWall;
    COnvifDMCWindowCap m_stWindow;
    COnvifDMCBaseMapCap m_stBaseMap;
    COnvifDMCLedCap m_stVirtualLED;
    int32_t m_iSupportBackDisplay = 0;
    int32_t m_iMaxSceneNum = 0;
    int32_t m_iVideoInNum = 0;
    int32_t m_iVideoOutNum = 0;
};

class COnvifDMCSceneInfo {
public:
    std::string m_strSceneToken;
    std::string m_strSceneName;
    std::string m_strSceneDesc;
};

class COnvifDMCSceneStatus {
public:
    std::string m_strSceneToken;
    int32_t m_iStartScene = 0; ///< 0 stops the scene, anything else starts it
};

class COnvifDMCScreenOutputBind {
public:
    std::string m_strVideoOutToken;
    std::string m_strScreenToken;
};

class COnvifDMCSceneVideoWallInfo {
public:
    int32_t m_iRowNum = 0;
    int32_t m_iColumnNum = 0;
    int32_t m_iScreenRatio = 0;
    std::string m_strVideoWallName;
    std::string m_strVideoWallToken;
    std::vector<COnvifDMCScreenOutputBind> m_vecOutputBind;
};

class COnvifDMCSceneLedInfo {
public:
    int32_t m_iEnable = 0;
    std::string m_strLedToken;
    std::string m_strContent;
    int32_t m_iTransparency = 0;
    int32_t m_iMoveMode = 0;
    int32_t m_iMoveDirection = 0;
    int32_t m_iMoveSpeed = 0;
    int32_t m_iFontSize = 0;
    int32_t m_iFontStyle = 0;
    COnvifColor m_stFontColor;
    COnvifColor m_stBackgroundColor;
    COnvifRect m_stArea;
};

class COnvifDMCSceneWndInfo {
public:
    int32_t m_iLocked = 0;
    COnvifRect m_stArea;
    int32_t m_iTransparency = 0;
    int32_t m_iWndLevel = 0;
    int32_t m_iPaneNum = 0;
    int32_t m_iSequenceInterval = 0;
    std::string m_strVideoWallToken;
    std::string m_strWndToken;
};

class COnvifDMCWndResInfo {
public:
    int32_t m_iVideoSourceType = 0;
    int32_t m_iVideoSourceID = 0;
    int32_t m_iEnablePreset = 0;
    std::string m_strPresetToken;
    int32_t m_iEnableOSD = 0;
    int32_t m_iVideoStreamType = 0;
    std::string m_strLiveURL; ///< carries the source's credentials: never logged
    std::string m_strOSD;
    std::string m_strMac;
    std::string m_strSerialNumber;
};

/** An address and its kind: 0 IPv4, 1 IPv6. */
class COnvifDMCAddr {
public:
    int32_t m_iType = 0;
    std::string m_strAddr;
};

class COnvifDMCPaneStreamInfo {
public:
    int32_t m_iWorkType = -1;
    std::string m_strReplayStatus;
    COnvifDMCAddr m_stIpAddress;
    int32_t m_iPort = -1;
    int32_t m_iRemoteChlId = -1;
    COnvifVideoResolution m_stResolution;
    int32_t m_iFrameRate = -1;
    int32_t m_iBitrate = -1;
};

class COnvifDMCTime {
public:
    int32_t m_iHour = 0;
    int32_t m_iMinute = 0;
    int32_t m_iSecond = 0;
};

class COnvifDMCPlanTime {
public:
    COnvifDMCTime m_stBeginTime;
    COnvifDMCTime m_stEndTime;
    std::string m_strSceneToken;
};

class COnvifDMCPlanConfig {
public:
    std::vector<COnvifDMCPlanTime> m_lstPlanTime;
};

class COnvifDMCScenePlan {
public:
    int32_t m_iEnable = 0;
    std::vector<COnvifDMCPlanConfig> m_lstPlanConfig;
};

class COnvifDMCVideoInInfo {
public:
    int32_t m_iLinkStatus = 0;
    int32_t m_iLinkType = 0;
    int32_t m_iHeight = 0;
    int32_t m_iWidth = 0;
    std::string m_strVideoInToken;
};

class COnvifDMCVideoOutInfo {
public:
    int32_t m_iLinkStatus = 0;
    int32_t m_iLinkType = 0;
    std::string m_strVideoOutToken;
    COnvifVideoResolution m_stBestResolution;
    std::vector<COnvifVideoResolution> m_lstResolutionList;
};

class COnvifDMCBaseMapConfig {
public:
    int32_t m_iEnable = 0;
    std::string m_strVideoWallToken;
    std::string m_strBaseMapConfigToken;
    std::string m_strPicToken;
    COnvifRect m_stArea;
};

class COnvifDMCBaseMapInfo {
public:
    std::string m_strBaseMapName;
    std::string m_strPicToken;
};
