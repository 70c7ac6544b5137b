// The result lists that the HYLA list operations fill: one class per kind of record, records in reply order.
#pragma once

#include "base/find_list.h"
#include "tavrin/device_info.h"
#include "tavrin/maintenance.h"
#include "tavrin/users.h"

// A kind of list is named by its record.
using CSDKInfoList = CQueryList<tagTAVRINSDKInfo>;
using CDevChlInfoQryList = CQueryList<tagTAVRINChlDeviceInfo>;
using CDevChlDetailQryList = CQueryList<tagTAVRINVideoChlDetailInfo>;
using CDevChlDetailQryListEx = CQueryList<tagTAVRINVideoChlDetailInfoEx>;
using CChnPermissionQueryList = CQueryList<tagTAVRINChnPermissionInfo>;
using CUpgradeStatusQryList = CQueryList<tagTAVRINUpgradeStatus>;
using CDiagnosisInfoList = CQueryList<tagTAVRINDiagnosisInfo>;
using CFaceFeatureQryList = CQueryList<tagTAVRINFaceGalleyInfo>;
