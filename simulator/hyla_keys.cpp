// The keys of every HYLA path that the device serves, with their types, and the names that it uses (hyla_table.cpp
// reads them).
#include <cstddef>

namespace sim {

extern const char* const kHylaKeys[];
// Needed beside the array because it is declared without a bound: code in another source file
// cannot apply sizeof to it. It needs extern for the same reason as the array.
extern const std::size_t kHylaKeyParts;

// Each element is a complete JSON document with "Names" or "Paths" at its top. The compiler does
// not check raw string text, so a slip shows when it is parsed. A path can occur in several parts:
// Scenes/{n} has its GET in one and its PUT in another. Spellings are the keys on the wire:
// "HardewareID" here must match defaultData in hyla_device.cpp. Codes belong to one list:
// "DiskAbnormal" is 202 in "AlarmTypes", 402 in "LogSubTypes" and 8 in "ListenAlarmTypes". A name
// can repeat within a list, as "EnableAlarmOutput" does for 518 and 519. pushHylaAlarm accepts
// names from "AlarmTypes".
const char* const kHylaKeys[] = {
    // The names of pushed alarms, alarm-listen messages, log types and sub-types and stored alarms, with their
    // codes.
    R"json({"Names": {
 "AlarmTypes": [
  [0, "MotionAlarmOn"], [1, "MotionAlarmOff"], [2, "MaskImageAlarmOn"], [3, "MaskImageAlarmOff"],
  [4, "AbnormalAudioOn"], [5, "AbnormalAudioOff"], [6, "LineDetectorCrossed"], [7, "FieldDetectorObjectsInside"],
  [8, "ObjectIsRecognized"], [9, "GlobalSceneChange"], [10, "ImageTooBlurryOn"], [11, "ImageTooBlurryOff"],
  [12, "InputAlarmOn"], [13, "InputAlarmOff"], [100, "EnterArea"], [101, "LeaveArea"], [102, "Loitering"],
  [103, "FenceCrossing"], [104, "ObjectRemoved"], [105, "ObjectLeftBehind"], [106, "PeopleGathering"],
  [107, "PeopleGatheringCleared"], [108, "FastMoving"], [109, "Parking"], [110, "HeatMap"], [201, "DiskOffline"],
  [202, "DiskAbnormal"], [203, "IllegalLogin"], [204, "NetworkDisconnected"], [205, "NetworkDisconnectedCleared"],
  [206, "IPConflict"], [207, "IPConflictCleared"], [208, "StorageFailure"], [209, "RunningOutOfRecordingSpace"],
  [210, "RecordingSpaceUsedUp"], [211, "DeviceOnline"], [212, "DeviceOffline"], [213, "RAIDDisabled"],
  [214, "DiskOnline"], [215, "RAIDDegraded"], [216, "RAIDRecovered"], [217, "ManualAlarm"],
  [218, "VideoLossAlarmOn"], [219, "VideoLossAlarmOff"], [220, "ScheduledRecordingFailure"],
  [221, "ScheduledRecordingFailureCleared"], [222, "IPCOnline"], [223, "IPCOffline"], [224, "ChannelDeleted"],
  [225, "ControlPanelAlarm"], [226, "AccessControlAlarm"], [227, "ReadErrorRate"], [228, "SpinUpTime"],
  [229, "StartStopCount"], [230, "ReallocatedSectorCount"], [231, "SeekErrorRate"], [232, "PowerOnHours"],
  [233, "SpinRetryCount"], [234, "CalibrationRetryCount"], [235, "PowerCycleCount"], [236, "PoweroffRetractCount"],
  [237, "LoadCycleCount"], [238, "TemperatureCelsius"], [239, "ReallocatedEventCount"],
  [240, "CurrentPendingSector"], [241, "OfflineUncorrectable"], [242, "UdmaCrcErrorCount"],
  [243, "MultiZoneErrorRate"]],
 "LogMainTypes": [[0, "AllTypes"], [1, "Alarm"], [2, "Alert"], [3, "Operation"], [4, "Notification"]],
 "LogSubTypes": [
  [257, "AllTypes"], [310, "IPCOnline"], [311, "IPCOffline"], [312, "RAIDRecovered"], [313, "InitializeRAID"],
  [314, "RebuildRAID"], [315, "PoePortStatus"], [316, "NetworkPortStatus"], [317, "DiskOnline"],
  [350, "MotionAlarmOn"], [351, "MotionAlarmOff"], [352, "VideoLossAlarmOn"], [353, "VideoLossAlarmOff"],
  [354, "MaskImageAlarmOn"], [355, "MaskImageAlarmOff"], [356, "InputAlarmOn"], [357, "InputAlarmOff"],
  [360, "AbnormalAudioOn"], [361, "AbnormalAudioOff"], [362, "LineDetectorCrossed"], [363, "ObjectIsRecognized"],
  [364, "FieldDetectorObjectsInside"], [365, "POSAlarm"], [366, "ImageTooBlurryOn"], [367, "ImageTooBlurryOff"],
  [368, "GlobalSceneChange"], [369, "AutoTrackingOn"], [370, "AutoTrackingOff"], [401, "DiskOffline"],
  [402, "DiskAbnormal"], [403, "StorageFailure"], [404, "StorageFailureCleared"], [405, "ScheduledRecordingFailure"],
  [406, "ScheduledRecordingFailureCleared"], [407, "IllegalLogin"], [408, "IPConflict"],
  [409, "NetworkDisconnected"], [415, "RunningOutOfRecordingSpace"], [416, "RunningOutOfImageSpace"],
  [417, "RecordingSpaceUsedUp"], [418, "ImageSpaceUsedUp"], [419, "AntiDisassemblyAlarm"],
  [420, "AntiDisassemblyAlarmCleared"], [421, "RAIDDisabled"], [422, "RAIDDegraded"],
  [423, "RecordSnapshotAbnormal"], [424, "NetworkDisconnectedCleared"], [425, "IPConflictCleared"], [450, "Login"],
  [451, "Logout"], [452, "AddUser"], [453, "DeleteUser"], [454, "ModifyUser"], [455, "StartRecording"],
  [456, "EndRecording"], [457, "PlaybackDownload"], [458, "Download"], [459, "ControlPTZ"], [460, "PreviewLiveView"],
  [461, "StartPatrolRecording"], [462, "EndPatrolRecording"], [463, "StartTwowayAudio"], [464, "EndTwowayAudio"],
  [465, "AddIPC"], [466, "DeleteIPC"], [467, "ModifyIPC"], [468, "QuickAddIPC"], [469, "AddIPCByNetworkSegment"],
  [470, "ModifyIPCAddr"], [500, "RecordingBackup"], [501, "SetDeviceTime"], [502, "SetDeviceSerial"],
  [503, "SetOSD"], [504, "SetCameraName"], [505, "SetVideoEncoding"], [506, "SetImageParameters"], [507, "SetPTZ"],
  [508, "SetPresetPatrol"], [509, "SetPreset"], [510, "SetRecordingSchedule"], [511, "SetMotionDetection"],
  [512, "SetVideoLoss"], [513, "SetVideoTampering"], [514, "SetPrivacyMask"], [515, "SetOsdContent"],
  [516, "SetAlarmInput"], [517, "SetAlarmOutput"], [518, "EnableAlarmOutput"], [519, "EnableAlarmOutput"],
  [520, "SetAlert"], [521, "SetHardDisk"], [522, "SetTCPIP"], [523, "SetPPPoE"], [524, "SetPort"], [525, "SetDDNS"],
  [527, "SetAudioDetection"], [528, "SearchExtendedDisk"], [529, "AddExtendedDisk"], [530, "DeleteExtendedDisk"],
  [531, "SetExtendedDisk"], [532, "LiveViewByMulticast"], [533, "SetBasicDeviceInfo"], [534, "SetPreview"],
  [535, "SetEmail"], [536, "TestEmail"], [537, "SetIPControl"], [538, "SetPortMapping"], [539, "AddTag"],
  [540, "DeleteTag"], [541, "ModifyTag"], [542, "LockRecording"], [543, "UnlockRecording"],
  [545, "DDNSUpdateSucceeded"], [546, "DDNSUpdateFailedIncorrectUsernameOrPassword"],
  [547, "DDNSUpdateFailedDomainNameNotExist"], [548, "DDNSUpdateFailed"], [549, "SetHttps"],
  [550, "SetIPCOfflineAlarm"], [551, "SetTelnet"], [552, "TestDDNSDomainName"], [553, "DDNSDomainConflict"],
  [554, "InvalidDDNSDomainName"], [555, "DeletePreset"], [556, "PTZ3DPositioning"], [557, "SetSnapshotSchedule"],
  [558, "SetImageUploadSchedule"], [559, "SetFTPServer"], [560, "TestFTPServerConnection"],
  [561, "ManualSnapshotOn"], [562, "ManualSnapshotOff"], [563, "SetSnapshot"], [564, "AddHoliday"],
  [565, "DeleteHoliday"], [566, "ModifyHoliday"], [567, "EnableDisableHoliday"], [568, "SetSpace"],
  [569, "SetDiskFullPolicy"], [570, "SetAudioStream"], [571, "SetRAIDProperty"], [572, "SetHotSpaceDisk"],
  [573, "CreateRAID"], [574, "CreateRAIDByOneClick"], [575, "RebuildRAID"], [576, "DeleteRAID"], [577, "EnableRAID"],
  [578, "DisableRAID"], [579, "TestS.M.A.R.T"], [580, "SetS.M.A.R.T"], [581, "DetectBadSector"],
  [582, "SetAudioAlarmDuration"], [583, "ClearAudioAlarm"], [584, "SetIPCTimeSync"], [585, "EnableDiskGroup"],
  [586, "DisableDiskGroup"], [587, "SetONVIFAuthentication"], [588, "Set802Dot1x"], [589, "SetARPProtection"],
  [590, "SetVCABasicInformation"], [591, "SetCrossLineDetection"], [592, "SetIntrusionDetection"],
  [593, "SetPeopleCounting"], [594, "SetFaceDetection"], [595, "SetFisheye"], [596, "SetCustomProtocol"],
  [597, "BehaviorSearch"], [598, "FaceSearch"], [599, "PeopleCounting"], [600, "StartUpDevice"],
  [601, "ShutDownDevice"], [602, "RestartDevice"], [603, "LocalUpgrade"], [604, "ExportDiagnosticInformation"],
  [605, "ExportConfigurationFile"], [606, "ImportConfigurationFile"], [607, "RestoreDefault"],
  [608, "RestoreFactoryDefault"], [700, "VCABackup"], [701, "Set3G4G"], [702, "MountExtendedDisk"],
  [703, "UnmountExtendedDisk"], [704, "ForceUserOffline"], [709, "AutoFunction"], [710, "UpgradeIPC"],
  [711, "RestoreIPCDefaults"], [712, "AddTransactionSettings"], [713, "ModifyTransactionSettings"],
  [714, "DeleteTransactionSettings"], [715, "SetPOSOSD"], [716, "AddHotSpareDevice"], [718, "DeleteHotSpareDevice"],
  [719, "DeleteWorkingDevice"], [720, "SetWorkingModetoNormal"], [721, "SetWorkingModetoHotSpare"],
  [723, "SetAutoGuard"], [724, "SetMulticast"], [725, "SetDefocusDetection"], [726, "SetSceneChange"],
  [727, "SetAutoTracking"], [728, "SortCamera"], [729, "SetWatermark"]],
 "StoredAlarmTypes": [
  [1, "StorageIsFull"], [2, "StorageWillFull"], [3, "StorageFailure"], [4, "StorageErrorCleared"],
  [5, "MotionAlarmOn"], [6, "MotionAlarmOff"], [7, "MaskImageAlarmOn"], [8, "MaskImageAlarmOff"],
  [9, "InputAlarmOn"], [10, "InputAlarmOff"], [11, "BandwidthChange"], [12, "ImageTooBlurryOn"],
  [13, "ImageTooBlurryOff"], [14, "GlobalSceneChange"], [15, "IllegalLogin"], [16, "DeviceOnline"],
  [17, "DeviceOffline"], [18, "VideoLossAlarmOn"], [19, "VideoLossAlarmOff"], [20, "CountAggregation"],
  [21, "HeatMap"], [22, "LineDetector"], [23, "CellMotionDetector"], [24, "LineDetectorCrossed"],
  [25, "IntrusionZone"], [26, "AccessZone"], [27, "LeaveZone"], [28, "HoverZone"], [29, "OverFence"],
  [30, "CareArticle"], [31, "RemainArticle"], [32, "FaceRecognitionDetector"], [33, "GatherOn"], [34, "GatherOff"],
  [35, "FastMove"], [36, "IllegalParked"]],
 "ListenAlarmTypes": [
  [1, "MotionAlarmOn"], [1001, "MotionAlarmOff"], [2, "VideoLossAlarmOn"], [1002, "VideoLossAlarmOff"],
  [3, "MaskImageAlarmOn"], [1003, "MaskImageAlarmOff"], [4, "InputAlarmOn"], [1004, "InputAlarmOff"],
  [7, "AbnormalAudioOn"], [1007, "AbnormalAudioOff"], [503, "LineDetectorCrossed"], [505, "ObjectIsRecognized"],
  [504, "FieldDetectorObjectsInside"], [506, "ImageTooBlurryOn"], [1506, "ImageTooBlurryOff"],
  [507, "GlobalSceneChange"], [508, "AutoTrackingOn"], [8, "DiskAbnormal"], [9, "DiskOffline"],
  [502, "IllegalLogin"], [10, "DiskOnline"], [1508, "AutoTrackingOff"]],
 "WeekPlanEvents": [
  [1, "MotionDetect"], [2, "AudioDetect"], [3, "TamperDetect"], [4, "InputSwitch"], [5, "OutputSwitch"],
  [6, "CrossLine"], [7, "IntrosionZone"], [8, "AccessZone"], [9, "LeaveZone"], [10, "HoverZone"],
  [11, "CareArticle"], [12, "RemainArticle"], [13, "Gather"], [14, "FastMove"], [15, "CarStop"], [16, "OutFocus"],
  [17, "ScenceChange"], [18, "FaceDetect"], [19, "RoadDetect"], [20, "PeopleCount"], [21, "Heatmap"],
  [22, "SDStorage"]]}})json",
    // Device information, channel lists, permissions, upgrade, bandwidth, output switches, image, storage, clock,
    // DNS, users and network interfaces.
    R"json({"Paths": {
 "Manage/Channel": {"GET": {"Channel": [{"ID": "s", "Name": "s", "Online": "b", "Bound": "b"}]}},
 "System/DeviceInfo": {
  "GET": {
    "DeviceType": "u", "DeviceModel": "s", "SerialNumber": "s", "FirmwareVersion": "s", "HardewareID": "s",
    "UbootVersion": "s"}},
 "Channels/{n}/System/DeviceInfo": {
  "GET": {"DeviceModel": "s", "SerialNumber": "s", "FirmwareVersion": "s", "HardewareID": "s", "UbootVersion": "s"}},
 "System/IntegrationInfo": {"GET": {"SDKInfoList": [{"Type": "s", "Version": "s"}]}},
 "Channels/System/DeviceInfos": {
  "GET": {
    "DeviceInfos": [
      {
        "ID": "i", "DeviceModel": "s", "SerialNumber": "s", "FirmwareVersion": "s", "HardewareID": "s",
        "UbootVersion": "s"}]}},
 "Channels/System/ChannelDetailInfos": {
  "GET": {
    "DetailInfos": [
      {
        "ID": "i", "PtzSupport": "b", "Status": "u", "StreamNums": "i", "ChannelType": "u", "VideoFormat": "u",
        "AddressInfo": {"AddressType": "u", "Address": "s", "Port": "u"}, "Name": "s", "AllowDistribution": "b"}]}},
 "System/Security/User/ChannelPermission": {
  "GET": {"Num": "u", "ChannelPermissionList": [{"ID": "i", "Permission": "i"}]}},
 "System/UpgradeInfo": {"GET": {"HasNewVersion": "u", "NewFirmwareVersion": "s"}},
 "System/Upgrade": {"PUT": {"UpgradeType": "i"}},
 "Channels/System/Upgrade": {"PUT": {"Channels": ["i"], "UpgradeType": "i"}, "PUT reply": {"UpgradeTaskID": "s"}},
 "System/UpgradeStatus": {"GET": {"Status": "i", "Percent": "i"}},
 "Channels/System/UpgradeStatuses": {"GET": {"UpgradeStatuses": [{"ID": "i", "Status": "i", "Percent": "i"}]}},
 "Network/BandWidth": {
  "GET": {
    "Live": {"Input": "u", "Output": "u"}, "ReplayAndDownload": {"Input": "u", "Output": "u"},
    "Free": {"Input": "u", "Output": "u"}, "StreamNum": {"Current": "i", "Total": "i"}}},
 "Channels/{n}/Smart/FaceRecognition/FeatureInfo": {
  "GET": {
    "GalleyNum": "u",
    "Galley": [
      {
        "GalleyID": "s", "GalleyType": "u", "FeatureFileDataLength": "u", "FeatureVersion": "s",
        "FeatureFileDataMD5": "s"}]}},
 "System/Diagnosis/FileURL": {"GET": {"Url": "s"}},
 "System/Diagnosis/Infos": {"GET": {"Num": "i", "DiagnosisInfoList": [{"Time": "i", "FileName": "s", "Size": "i"}]}},
 "Network/Cloud": {"PUT": {"Enabled": "i"}, "GET": {"ActiveCode": "s"}},
 "IO/OutputSwitches/AlarmStatus": {"GET": {"AlarmStatusList": [{"ID": "i", "AlarmStatus": "i"}]}},
 "IO/OutputSwitches/ManualAlarm": {"PUT": {"Num": "i", "IDs": ["i"], "AlarmAction": "i"}},
 "Channels/{n}/Image/Capabilities": {
  "GET": {
    "IsSupportCfg": "b",
    "Enhance": {
      "ImageRotationModeNum": "i", "ImageRotationModeList": ["u"], "IsSupportSharpness": "b",
      "IsSupport2DNoiseReduce": "b", "IsSupport3DNoiseReduce": "b"}}},
 "Channels/{n}/Image/Enhance": {
  "GET": {
    "Brightness": "u", "Contrast": "u", "Saturation": "u", "Sharpness": "u", "ImageRotation": "u",
    "2DNoiseReduce": "u", "3DNoiseReduce": "u"},
  "PUT": "=GET"},
 "Channels/Storage/Quota": {
  "PUT": {"RecordQuota": "u", "PictureQuota": "u", "GroupID": "u", "CopyTo": {"Nums": "u", "Channels": ["i"]}},
  "GET": {
    "Nums": "u",
    "Quotas": [
      {
        "ChannelID": "u", "ChannelName": "s", "DeviceName": "s", "RecordQuota": "u", "PictureQuota": "u",
        "GroupID": "u", "OrgID": "u"}]}},
 "Storage/StoreStrategy": {"GET": {"StoreStrategy": "u"}, "PUT": "=GET"},
 "System/Time/DST": {
  "GET": {
    "Enabled": "b", "BeginTime": {"Month": "i", "WeekNum": "i", "WeekDay": "i", "Hour": "i"},
    "EndTime": {"Month": "i", "WeekNum": "i", "WeekDay": "i", "Hour": "i"}, "DSTBias": "i"},
  "PUT": "=GET"},
 "Network/DNS": {
  "GET": {"Num": "u", "DNSList": [{"AddressType": "u", "IPAddress": "s", "IPv6Address": "s"}]}, "PUT": "=GET"},
 "System/Security/User": {
  "POST": {
    "level": "i", "UserName": "s", "BasePermission": "u", "Num": "u",
    "ChannelPermissionList": [{"ID": "i", "Permission": "i"}], "PIN": "s",
    "RSAPublicKey": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"}},
  "PUT": {
    "level": "i", "UserName": "s", "BasePermission": "u", "Num": "u",
    "ChannelPermissionList": [{"ID": "i", "Permission": "i"}], "NewPIN?": "s", "CurrentPIN?": "s",
    "RSAPublicKey": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"}},
  "DELETE": {"UserName": "s"},
  "GET": {
    "UserDetailInfoList": [
      {
        "level": "i", "UserName": "s", "BasePermission": "u", "Num": "u",
        "ChannelPermissionList": [{"ID": "i", "Permission": "i"}]}],
    "PIN": "s", "level": "i", "UserName": "s", "BasePermission": "u", "Num": "u",
    "ChannelPermissionList": [{"ID": "i", "Permission": "i"}]}},
 "Network/Interfaces": {
  "GET": {
    "Num": "u", "DefaultRouteNIC": "u", "WorkMode": "u",
    "NetworkInterfaceList": [
      {
        "ID": "u", "Name": "s", "WorkMode": "u", "IsInnerNIC": "b", "InnerNICIPAddress": "s", "InnerNICNetmask": "s",
        "InnerNICName": "s", "MTU": "u", "MAC": "s", "NegotiationMode": "u",
        "IPv4": {
          "IPGetType": "u", "AddressNum": "u", "PPPoE?": {"LoginName": "s", "PIN": "s"},
          "AddressList": [{"Address": "s", "Gateway": "s", "Netmask": "s"}]},
        "IPv6": {
          "IPGetType": "u", "AddressNum": "u", "AddressList": [{"Address": "s", "Gateway": "s", "PrefixLenth": "u"}]}}]},
  "PUT": {
    "Num": "u", "DefaultRouteNIC": "u", "WorkMode": "u",
    "NetworkInterfaceList": [
      {
        "ID": "u", "Name": "s", "WorkMode": "u", "IsInnerNIC": "b", "InnerNICIPAddress": "s", "InnerNICNetmask": "s",
        "InnerNICName": "s", "MTU": "u", "MAC": "s", "NegotiationMode": "u",
        "IPv4": {
          "IPGetType": "u", "AddressNum": "u", "PPPoE": {"LoginName": "s", "PIN": "s"},
          "AddressList": [{"Address": "s", "Gateway": "s", "Netmask": "s"}]},
        "IPv6": {
          "IPGetType": "u", "AddressNum": "u", "AddressList": [{"Address": "s", "Gateway": "s", "PrefixLenth": "u"}]}}]}},
 "System/Diagnosis/PackStatus": {"GET": {"Status": "i"}}}})json",
    // Location, subscriptions, audio, smart capabilities, week plans, recording schedules, passenger flow, recording
    // distribution, snapshots, logs, OSD and video.
    R"json({"Paths": {
 "Smart/Geolocation": {"GET": {"Longitude": "n|s", "Latitude": "n|s"}},
 "Smart/Compass": {"GET": {"Angle": "n"}},
 "Network/WiFiSniffer": {"GET": {"Nums": "i", "SnifferResults": [{"MAC": "s", "MaxSig": "i", "MaxSigTime": "s"}]}},
 "Network/NATOutAddress": {"GET": {"IPAddress": "s"}},
 "System/NetworkTomography": {"PUT": {"Size": "u", "Num": "u", "Duration": "u", "Url": "s"}},
 "System/Event/Subscription": {
  "POST": {"AddressType": "u", "IPAddress": "s", "Port": "u", "Duration": "u"}, "POST reply": {"ID": "u"}},
 "System/Event/Subscription/{n}": {"PUT": {"Duration": "u"}},
 "Channels/{n}/Media/Audio/Capabilities": {
  "GET": {
    "AudioInNum": "i", "AudioInModeInfoList": [{"Channel": "i", "ModeNum": "u", "ModeList": ["u"]}],
    "AudioInEncodeFormatNum": "i", "AudioInEncodeFormatInfoList": [{"Type": "u", "Num": "u", "SampleList": ["u"]}],
    "SerialInNum": "i", "SerialInModeInfoList": [{"Channel": "i", "ModeNum": "u", "ModeList": ["u"]}],
    "SerialInEncodeFormatNum?": "i", "SerialInEncodeFormatNum ?": "i",
    "SerialInEncodeFormatInfoList": [{"Type": "u", "Num": "u", "SampleList": ["u"]}]}},
 "Media/Audio/Input": {
  "GET": {
    "IsMute": "b", "Type": "u", "EncodeFormat": "u", "SampleRate": "u", "InputGain": "u",
    "NoiseReduction": {"Enabled": "b"}, "AudioInputNum": "i",
    "AudioInputList": [{"ID": "i", "Enabled": "u", "Mode": "u"}], "SerialInputNum": "i",
    "SerialInputList": [{"ID": "i", "Enabled": "u", "Mode": "u"}]},
  "PUT": "=GET"},
 "Channels/{n}/Media/Video/Streams/AudioDecodeStatuses": {
  "GET": {"Nums": "i", "Statuses": [{"StreamID": "i", "IsDecodeAudio": "b"}]}, "PUT": "=GET"},
 "Channels/{n}/Smart/Capabilities": {
  "GET": {
    "FaceDetection": {
      "IsSupport": "b", "QualityAnalysisIsSupport?": "b", "QualityAnalysisType?": "i",
      "AttributeAnalysisIsSupport?": "b", "AttributeAnalysisSkills?": ["u"], "FeaturelIsSupport?": "b",
      "RecognitionIsSupport?": "b", "FaceRecognitionType?": "i"},
    "IntrusionDetection": {
      "IsSupport": "b", "PecentMin?": "i", "PecentMax?": "i", "ThresholdMin?": "i", "ThresholdMax?": "i"},
    "CrossLineDetection": {"IsSupport": "b", "ThresholdMin?": "i", "ThresholdMax?": "i"},
    "PassengerFlow": {"IsSupport": "b"}, "AudioDetection": {"IsSupport": "b", "DiffMin?": "i", "DiffMax?": "i"},
    "ObjTrack": {"IsSupport": "b", "Mode?": ["u"], "OverAll?": "o", "TrackTimeMin?": "i", "TrackTimeMax?": "i"}}},
 "Smart/FaceRecognition/Capabilities": {"GET": {"SupportFaceRecognition": "b"}},
 "Channel/{n}/Plan/WeekPlanStatus/{s}": {"GET": {"Enable": "i"}, "PUT": "=GET"},
 "Channel/{n}/Plan/WeekPlan/{s}": {
  "GET": {"DayNum": "u", "Day": [{"ID": "u", "SectionNum": "u", "TimeSection": [{"Begin": "s", "End": "s"}]}]},
  "PUT": "=GET"},
 "Channels/{n}/Storage/Schedule/Record": {
  "GET": {
    "Enabled": "b", "IsRedundantStorage": "b", "RecordRule": {"PreRecordTime": "u", "PostRecordTime": "u"},
    "WeekPlan": {
      "Enabled": "b", "Num": "u",
      "Days": [{"ID": "u", "Num": "u", "TimeSectionInfos": [{"Begin": "s", "End": "s", "ArmingType": "u"}]}]}},
  "PUT": "=GET"},
 "Channels/{n}/Smart/PassengerFlowStatistics": {"GET": {"EnterCount": ["i"], "ExitCount": ["i"]}},
 "Channels/{n}/Smart/PeopleCount": {"PUT": {"ResetRule": {"Reset": "i"}}},
 "Channels/{n}/Media/Video/Streams/Records/DailyDistribution": {"GET": {"Nums": "u", "DailyStatuses": ["u"]}},
 "Channels/Media/Video/Streams/Records/DailyDistribution": {
  "PUT": {"ChannelIDs": ["u"], "year": "u", "Month": "u", "Position": "u"},
  "PUT reply": {"Nums": "u", "DailyStatuses": ["u"]}},
 "Channels/{n}/Media/Video/Records/DayNum": {"GET": {"DayNum": "u"}},
 "Channels/{n}/Alarm/SnapshotURL": {"GET": {"Num": "u", "PicInfos": [{"URL": "s", "Name": "s", "Size": "i"}]}},
 "IO/InputSwitches/{n}/Alarm/SnapshotURL": {
  "GET": {"Num": "u", "PicInfos": [{"URL": "s", "Name": "s", "Size": "i"}]}},
 "System/Logs": {
  "POST": {
    "Num": "i", "QueryInfos": [{"QryType": "i", "QryCondition": "i", "QryData": "s"}], "Limit": "i", "Offset": "i"},
  "POST reply": {
    "Num": "u", "Logs": [{"Time": "i", "MainType": "s", "SubType": "s", "ID": "i", "LoginName": "s", "IP": "s"}]}},
 "Channel/{n}/Alarm/Query": {"GET": {"Nums": "u", "AlarmInfoList": [{"Time": "i", "Type": "s"}]}},
 "Channels/Smart/PassengerFlowStatistics/CustomTimeStart": {
  "PUT": {"Num": "i", "IDs": ["i"], "StatisticsType": "u", "StatisticsUnit": "u", "Begin": "i", "End": "i"},
  "PUT reply": {"SearchID": "u"}},
 "Channels/Smart/PassengerFlowStatistics/Progress": {"GET": {"Percent": "u"}},
 "Channels/Smart/PassengerFlowStatistics/Stop": {"PUT": {"SearchID": "u"}},
 "Channels/Smart/PassengerFlowStatistics": {
  "GET": {
    "Num": "u",
    "PassengerFlowInfos": [{"ID": "i", "TimeSection": "u", "EnterCountList": ["u"], "ExitCountList": ["u"]}]}},
 "Channels/{n}/Media/OSDs/Capabilities": {
  "GET": {
    "IsSupportCfg": "b", "IsSupportFontSizeCfg": "b", "IsSupportFontColorCfg": "b", "MaxAreaNum": "u",
    "MaxOSDNum": "u", "MaxPerAreaOSDNum": "u", "SupportedOSDContentTypeNum": "u", "SupportedTimeFormatNum": "u",
    "SupportedDateFormatNum": "u", "SupportedDateFormatList": ["u"], "SupportedTimeFormatList": ["u"],
    "SupportedOSDContentTypeList": ["u"]}},
 "Channels/{n}/Media/OSDs/ContentStyle": {
  "GET": {
    "FontStyle": "u", "FontSize": "u", "Color": "u", "DateFormat": "u", "TimeFormat": "u", "FontAlignList": ["i"],
    "Margin": "u"},
  "PUT": "=GET"},
 "Channels/{n}/Media/OSDs/Contents": {
  "GET": {
    "Num": "u",
    "ContentList": [
      {
        "Enabled": "b", "ID": "u", "Num": "u", "Area": {"TopLeft": {"X": "u", "Y": "u"}},
        "ContentInfo": [{"ContentType": "u", "Value": "s"}]}]},
  "PUT": "=GET"},
 "Channels/{n}/Media/Video/Mode": {
  "GET": {"Resolution": {"Width": "u", "Height": "u"}, "FrameRate": "u"}, "PUT": "=GET"},
 "Channels/{n}/Media/Video/Capabilities": {
  "GET": {
    "IsSupportCfg": "b", "IsSupportSmoothLevel": "b", "IsSupportImageFormat": "b", "EncodeFormatNum": "u",
    "EncodeFormatList": ["u"], "MinIFrameInterval": "u", "MaxIFrameInterval": "u", "GOPTypeNum": "u",
    "GOPTypeList": ["u"], "VideoModeNum": "u",
    "VideoModeInfoList": [{"Resolution": {"Width": "u", "Height": "u"}, "FrameRate": "u"}],
    "StreamCapabilityNum": "u",
    "StreamCapabilityList": [
      {
        "ID": "u", "ResolutionNum": "u", "FrameRateNum": "u", "MaxFrameRate": "u", "MaxMJPEGFrameRate": "u",
        "FrameRateList": ["u"],
        "ResolutionCapabilityList": [
          {"Width": "u", "Height": "u", "MinBitRate": "u", "MaxBitRate": "u", "DefaultBitRate": "u"}],
        "SmartEncode": {
          "H264SmartEncodeModeNum": "u", "H264SmartEncodeModeList": ["u"], "H265SmartEncodeModeNum": "u",
          "H265SmartEncodeModeList": ["u"]}}]}},
 "Channels/{n}/Media/Video/Streams/DetailInfos": {
  "GET": {
    "Num": "u",
    "VideoStreamInfos": [
      {
        "Enabled": "b", "ID": "u", "MainStreamType": "u",
        "VideoEncodeInfo": {
          "SVCMode": "b", "EncodeFormat": "u", "Resolution": {"Width": "u", "Height": "u"}, "BitRate": "u",
          "BitRateType": "u", "FrameRate": "u", "GOPType": "u", "IFrameInterval": "u", "ImageQuality": "u",
          "SmoothLevel": "u", "SmartEncodeMode": "u"}}]},
  "PUT": {
    "Num": "u",
    "VideoStreamInfos": [
      {
        "Enabled": "b", "ID": "u", "MainStreamType": "u",
        "VideoEncodeInfo": {
          "SVCMode?": "b", "EncodeFormat": "u", "Resolution": {"Width": "u", "Height": "u"}, "BitRate": "u",
          "BitRateType": "u", "FrameRate": "u", "GOPType?": "u", "IFrameInterval": "u", "ImageQuality": "u",
          "SmoothLevel": "u", "SmartEncodeMode": "u"}}]}}}})json",
    // The video wall: resources, capability, TV walls, scenes, windows, LEDs, binds, sequences, live view and
    // playback.
    R"json({"Paths": {
 "System/Displayer/PhisicalResourceInfo": {
  "GET": {
    "VideoInNum": "u", "VideoInInfos": [{"ChannelID": "i", "Index": "i", "VideoPortType": "u"}], "VideoOutNum": "u",
    "VideoOutInfos": [{"ChannelID": "i", "SlotID": "i", "Index": "i", "VideoPortType": "u"}]}},
 "System/Displayer/Capabilities": {
  "GET": {
    "MaxTVWallsNum": "u", "MaxScenesNum": "u", "MaxRowNum": "u", "MaxColumnNum": "u", "SupportVideoFormats": ["s"],
    "MaxWindowsNum": "u", "MaxPerScreenWindowAreas": "u", "MaxPerWindowPaneNum": "u", "MinWindowWidth": "u",
    "MinWindowHeight": "u", "MaxBaseMapNum": "u", "MaxPerSceneBaseMapNum": "u", "MaxBaseMapWidth": "u",
    "MaxBaseMapHeight": "u", "MaxPerSceneVirtualLEDNum": "u", "MaxVirtualLEDRow": "u", "MaxVirtualLEDChars": "u",
    "MaxSequenceResourceNum": "u", "MaxPaneSequenceNum": "u", "MaxWindowSequenceNum": "u",
    "MaxSceneSequenceNum": "u", "IsSupportBacktoShow": "b", "WindowCapabilities": "u", "PaneCapabilities": "u",
    "WindowRoamingCapabilities": "u", "IsSupportOverlay": "b", "IsSupportTopWindowSetTransparency": "b",
    "SupportPaneTypes?": ["u"], "MaxWindowsNumPerScreen?": "u", "IsRSASupported": "b"}},
 "System/Displayer/GetLastChange": {"GET": {"LastChange": "u"}},
 "System/Displayer/TVWalls": {
  "GET": {
    "Num": "u",
    "TVWalls": [
      {
        "ID": "u", "Name": "s", "RowScreenNum": "u", "ColumnScreenNum": "u", "Format": "s",
        "LEDResolution": {"Width": "u", "Height": "u"}, "SpecialFormats": [{"ScreenID": "u", "Format": "s"}],
        "SpecialLEDResolution": [{"ScreenID": "u", "Width": "u", "Height": "u"}],
        "VideoOutInfos": [{"ScreenID": "u", "VideoOutID": "u"}]}]},
  "POST": {
    "ID": "u", "Name": "s", "RowScreenNum": "u", "ColumnScreenNum": "u", "Format": "s",
    "LEDResolution": {"Width": "u", "Height": "u"}, "SpecialFormats": [{"ScreenID": "u", "Format": "s"}],
    "SpecialLEDResolution": [{"ScreenID": "u", "Width": "u", "Height": "u"}],
    "VideoOutInfos": [{"ScreenID": "u", "VideoOutID": "u"}]},
  "POST reply": {"LastChange": "u", "ID": "u"}},
 "System/Displayer/TVWalls/{n}": {
  "GET": {
    "ID": "u", "Name": "s", "RowScreenNum": "u", "ColumnScreenNum": "u", "Format": "s",
    "LEDResolution": {"Width": "u", "Height": "u"}, "SpecialFormats": [{"ScreenID": "u", "Format": "s"}],
    "SpecialLEDResolution": [{"ScreenID": "u", "Width": "u", "Height": "u"}],
    "VideoOutInfos": [{"ScreenID": "u", "VideoOutID": "u"}]},
  "PUT": "=GET", "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes": {
  "GET": {"Num": "u", "SceneInfos": [{"ID": "u", "Name": "s", "IsCurrent": "b"}]}, "POST": {"Name": "s"},
  "POST reply": {"LastChange": "u", "ID": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/{n}": {
  "GET": {
    "ID?": "u", "Name": "s", "LinkedSceneID": "u", "TVWallID": "u", "VirtualLEDNum": "u", "WindowNum": "u",
    "LiveBindlNum": "u", "SequenceBindlNum": "u",
    "VirtualLEDInfo": [
      {
        "ID": "u", "Enable": "b", "Type": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
        "Background": {"Transparency": "u", "Color": "u"},
        "FontInfo": {
          "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
          "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
        "Content": "s"}],
    "SceneWindows": [
      {
        "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}}],
    "LiveBindInfos": [
      {
        "WindowID": "u", "PaneID": "u",
        "VideoInSource": {
          "VideoInChannelID": "u", "StreamID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
          "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u", "IsMulticast": "b", "Type": "u"}}],
    "SequenceBindInfos": [
      {
        "WindowID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
        "VideoInSourceList": [
          {
            "VideoInChannelID": "u", "StreamID": "u", "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u",
            "IsMulticast": "b", "Type": "u", "Preset": "u", "SequenceInterval": "u"}]}]},
  "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/{n}/Name": {"PUT": {"Name": "s"}, "PUT reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/CurrentScene": {
  "GET": {
    "ID?": "u", "Name": "s", "LinkedSceneID": "u", "TVWallID": "u", "VirtualLEDNum": "u", "WindowNum": "u",
    "LiveBindlNum": "u", "SequenceBindlNum": "u",
    "VirtualLEDInfo": [
      {
        "ID": "u", "Enable": "b", "Type": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
        "Background": {"Transparency": "u", "Color": "u"},
        "FontInfo": {
          "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
          "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
        "Content": "s"}],
    "SceneWindows": [
      {
        "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}}],
    "LiveBindInfos": [
      {
        "WindowID": "u", "PaneID": "u",
        "VideoInSource": {
          "VideoInChannelID": "u", "StreamID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
          "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u", "IsMulticast": "b", "Type": "u"}}],
    "SequenceBindInfos": [
      {
        "WindowID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
        "VideoInSourceList": [
          {
            "VideoInChannelID": "u", "StreamID": "u", "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u",
            "IsMulticast": "b", "Type": "u", "Preset": "u", "SequenceInterval": "u"}]}]}},
 "System/Displayer/TVWalls/{n}/Scenes/ChangeToCurrent": {
  "PUT": {"SceneseID": "u"}, "PUT reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/GetCurrentLink": {"GET": {"SceneseID": "u"}},
 "System/Displayer/TVWalls/{n}/WeekPlan": {
  "GET": {
    "ID": "u", "Enable": "b",
    "Plans": [
      {"DayOfWeek": "u", "TimeSectionNum": "u", "TimeSection": [{"Begin": "s", "End": "s", "SceneID": "u"}]}]},
  "PUT": "=GET", "PUT reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows": {
  "GET": {
    "Num": "u",
    "SceneWindows": [
      {
        "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}}]},
  "POST": {
    "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
    "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}},
  "POST reply": {"LastChange": "u", "ID": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}": {
  "GET": {
    "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
    "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}},
  "PUT": {
    "ID": "u", "Name?": "s", "SplitScreenMod?": "u", "Layer?": "u", "Transparency?": "u",
    "Area?": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}},
  "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/BatchWindows": {
  "POST": {
    "Num": "u",
    "BatchAddWindows": [
      {
        "ReqSeq": "u", "ID": "u", "Name": "s", "SplitScreenMod": "u", "Layer": "u", "Transparency": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BotRight": {"X": "u", "Y": "u"}}}]},
  "POST reply": {"Num": "u", "LastChange": "u", "Result": [{"ReqSeq": "u", "ResultCode": "u", "ID": "u"}]},
  "DELETE": {"Num": "u", "BatchDeleteWindows": [{"ReqSeq": "u", "WindowID": "u"}]},
  "DELETE reply": {"LastChange": "u", "Result?": [{"ReqSeq": "u", "ResultCode": "u", "ID": "u"}]}},
 "System/Displayer/TVWalls/{n}/Scenes/VirtualLEDs": {
  "GET": {
    "Num": "u",
    "VirtualLEDInfos": [
      {
        "ID": "u", "Enable": "b", "Type": "u",
        "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
        "Background": {"Transparency": "u", "Color": "u"},
        "FontInfo": {
          "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
          "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
        "Content": "s"}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/LiveBind": {
  "GET": {
    "WindowID": "u", "PaneID": "u",
    "VideoInSource": {
      "VideoInChannelID": "u", "StreamID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
      "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u", "IsMulticast": "b", "Type": "u"}},
  "PUT": "=GET", "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/LiveBind": {
  "GET": {
    "Num?": "u",
    "LiveBindInfos": [
      {
        "WindowID": "u", "PaneID": "u",
        "VideoInSource": {
          "VideoInChannelID": "u", "StreamID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
          "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u", "IsMulticast": "b", "Type": "u"}}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/SequenceBind": {
  "GET": {
    "WindowID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
    "VideoInSourceList": [
      {
        "VideoInChannelID": "u", "StreamID": "u", "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u",
        "IsMulticast": "b", "Type": "u", "Preset": "u", "SequenceInterval": "u"}]},
  "PUT": "=GET", "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/SequenceBind": {
  "GET": {
    "Num": "u",
    "SequenceBindInfos": [
      {
        "WindowID": "u", "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"},
        "VideoInSourceList": [
          {
            "VideoInChannelID": "u", "StreamID": "u", "LoginName?": "s", "PIN?": "s", "URL": "s", "TransMode": "u",
            "IsMulticast": "b", "Type": "u", "Preset": "u", "SequenceInterval": "u"}]}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/SequenceCtrl": {"PUT": {"WindowID": "u", "Operation": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/ModifySequenceInterval": {
  "PUT": {"WindowID": "u", "SequenceInterval": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/Sequence": {
  "GET": {"Num": "u", "SequenceList": [{"WindowID": "u", "Status": "u"}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/StartLive": {
  "PUT": {
    "VideoSource": {
      "RSAPublicKey": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"}, "VideoInID": "u", "StreamID": "u", "URL": "s",
      "LoginName?": "s", "PIN?": "s", "TransMode": "u", "TCPMode": "u", "IsMulticast": "b", "Type": "u"}},
  "PUT reply": {"TaskNo": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/StopLive": {"PUT": {"TaskNo": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/Panes/StreamInfos": {
  "GET": {
    "Num": "u",
    "StreamInfos": [
      {
        "TaskNo": "u", "Type": "u",
        "Src": {"VideoInChannelID": "u", "StreamType": "u", "IPAddress": "s", "Port": "u"},
        "Dest": {"WindowID": "u", "PaneID": "u", "IPAddress": "s", "Port": "u"}, "TransMode": "u",
        "IsMulticast": "b", "Resolution": {"Width": "u", "Height": "u"}, "Frame": "u", "EncodeFormat": "u",
        "IsInvalidAfterReboot": "b"}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/StartPlayback": {
  "PUT": {
    "Channels": {
      "VideoInID": "u", "URL": "s", "LoginName?": "s", "PIN?": "s",
      "RSAPublicKey?": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"}, "TransMode": "u", "IsMulticast": "b",
      "Begin": "i", "End": "i"}},
  "PUT reply": {"TaskNo": "u"}},
 "System/Displayer/DecodeInfos": {
  "GET": {
    "Num": "u",
    "DecodeInfoList": [
      {
        "TVWallID": "u", "WindowID": "u", "WindowIndex": "u", "SplitIndex": "u", "ChannelCode": "u",
        "StreamStatus": "u", "CameraCode": "s", "CameraIP": "s", "SourceAddress": "s", "SourcePort": "u",
        "DestAddress": "s", "DestPort": "u", "Transport": "s", "Resolution": {"Width": "u", "Height": "u"},
        "FrameRate": "u", "VideoEncodeType": "s", "AudioEncodeType": "s", "FormatType": "s", "PacketDropRate": "n|s",
        "PacketDropCnt": "u", "TotalPacketNum": "u"}]}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/DecodeInfo": {
  "GET": {
    "TVWallID": "u", "WindowID": "u", "WindowIndex": "u", "SplitIndex": "u", "ChannelCode": "u", "StreamStatus": "u",
    "CameraCode": "s", "CameraIP": "s", "SourceAddress": "s", "SourcePort": "u", "DestAddress": "s", "DestPort": "u",
    "Transport": "s", "Resolution": {"Width": "u", "Height": "u"}, "FrameRate": "u", "VideoEncodeType": "s",
    "AudioEncodeType": "s", "FormatType": "s", "PacketDropRate": "n|s", "PacketDropCnt": "u", "TotalPacketNum": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/SplitScreenZoom": {
  "PUT": {"OperatedMode": "i", "SplitScreenIndex": "i"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/ScreenZoom": {
  "PUT": {"OperatedType": "u", "OperatedMode": "u", "SplitScreenIndex": "u"}},
 "System/Displayer/TVWalls/{n}/CurrentScene/WindowsNameDisplay": {"PUT": {"DisplayType": "u"}},
 "System/Displayer/TVWalls/{n}/SceenControl": {
  "GET": {
    "ControlType": "u", "AddressType": "u", "IPAddress": "s", "IPv6Address": "s", "DomainName": "s", "Port": "u",
    "ComID": "u", "Protocol": "u"},
  "PUT": "=GET", "PUT reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/StopPlayback": {"PUT": {"TaskNo": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/ControlPlayback": {
  "PUT": {"Channels": {"TaskNo": "u", "ControlType": "u", "ControlParam": "u"}}}}})json",
    // A TV wall's virtual LEDs one by one, the switching of its screens' power, the rewrite of a scene's name, the
    // key that credentials are encrypted with, the permanent subscription and the alarm that a device pushes.
    R"json({"Paths": {
 "System/Displayer/TVWalls/{n}/Scenes/VirtualLEDs": {
  "POST": {
    "ID": "u", "Enable": "b", "Type": "u",
    "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
    "Background": {"Transparency": "u", "Color": "u"},
    "FontInfo": {
      "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
      "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
    "Content": "s"},
  "POST reply": {"LastChange": "u", "ID": "u"}, "DELETE reply": {"LastChange": "u"},
  "GET": {"Num": "u", "VirtualLEDInfos": ["o"]}},
 "System/Displayer/TVWalls/{n}/Scenes/VirtualLEDs/{n}": {
  "GET": {
    "ID": "u", "Enable": "b", "Type": "u",
    "Area": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
    "Background": {"Transparency": "u", "Color": "u"},
    "FontInfo": {
      "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
      "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
    "Content": "s"},
  "PUT": {
    "ID": "u", "Enable?": "b", "Type?": "u",
    "Area?": {"TopLeft": {"X": "u", "Y": "u"}, "BottomRight": {"X": "u", "Y": "u"}},
    "Background?": {"Transparency": "u", "Color": "u"},
    "FontInfo?": {
      "Font": "u", "Size": "u", "ReferFontSize": "u", "Gap": "u", "Color": "u", "LeftRightAlignment": "u",
      "UpDownAlignment": "u", "ScrollType": "u", "ScrollSpeed": "u"},
    "Content?": "s"},
  "PUT reply": {"LastChange": "u"}, "DELETE reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/ManualSwitchPower": {"PUT": {"OperateTYPE": "u"}},
 "System/Displayer/TVWalls/{n}/DelaySwitchPower": {"PUT": {"OperateTYPE": "u", "DelayTime": "u"}},
 "System/Displayer/TVWalls/{n}/TimingSwitchPower": {
  "GET": {"PowerOnEnabled": "b", "PowerOffEnabled": "b", "PowerOnTime": "s", "PowerOffTime": "s"}, "PUT": "=GET",
  "PUT reply": {"LastChange": "u"}},
 "System/Displayer/TVWalls/{n}/Scenes/{n}": {"PUT": {"Name": "s"}},
 "System/Security/RSA": {"GET": {"RSAPublicKeyE": "s", "RSAPublicKeyN": "s"}},
 "System/Event/Subscription/Permanent": {
  "POST": {"Type": "u"}, "POST reply": {"ID": "u"}, "PUT": {"ID": "u"}, "DELETE": {"ID": "u"}},
 "System/Event/Notification/Alarm": {
  "POST": {
    "Reference?": "s",
    "AlarmInfo": {
      "AlarmType": "s", "TimeStamp?": "u", "AlarmSeq?": "u", "AlarmSrcType?": "u", "AlarmSrcID?": "u",
      "AlarmSrcName?": "s"}}}}})json",
    // The requests without a JSON body: triggers and clean-ups that send none, or a blank, and file uploads.
    R"json({"Paths": {
 "System/Private/CleanInformation": {"PUT": "-"},
 "System/Private/CustomizeCfg": {"POST": "-"},
 "System/UploadFirmware": {"POST": "-"},
 "Channels/System/UploadFirmware": {"POST": "-"},
 "Channels/{n}/Smart/FaceRecognition/FeatureGalleyFile": {"POST": "-", "DELETE": "-"},
 "Channels/{n}/Smart/PassengerFlow/Reset": {"PUT": "-"},
 "Network/Cloud/Distribution/Trigger": {"PUT": "-"},
 "System/Displayer/DeleteAllConfigure": {"DELETE": "-"},
 "System/Displayer/TVWalls/{n}/Scenes/Windows/{n}/Panes/{n}/StopLiveForInter": {"PUT": "-"}}})json",
};

// The size of the array divided by that of one pointer: six parts, so 48 / 8 = 6 with 8-byte
// pointers. It follows the definition because sizeof needs the array's length, which the
// initialiser supplies. A new part is counted without a change here, and the comma after the last
// part adds no element.
const std::size_t kHylaKeyParts = sizeof(kHylaKeys) / sizeof(kHylaKeys[0]);

} // namespace sim
