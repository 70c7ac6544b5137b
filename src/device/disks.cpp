// The device's disks and the manual recording of a channel, over the plus service.
#include <algorithm>
#include <string>
#include <vector>

#include "base/bp_log.h"
#include "base/text_copy.h"
#include "device/VavUzeice.h"
#include "device/stream_entry.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

struct tagDiskWorkStatus {
    std::int32_t iCode;
    const char* pszStatus;
};

// The status texts as the devices spell them, matched exactly.
constexpr tagDiskWorkStatus gastDiskWorkStatus[] = {
    {TAVRIN_DISK_EMPTY, "Empty"},     {TAVRIN_DISK_UNFORMAT, "Unformat"},   {TAVRIN_DISK_FORMATING, "Formating"},
    {TAVRIN_DISK_RUN, "Run"},         {TAVRIN_DISK_HIBERNATE, "Hibernate"}, {TAVRIN_DISK_ABNORMAL, "Abnormal"},
    {TAVRIN_DISK_UNKNOWN, "Unknown"},
};

std::int32_t diskStatus(const std::string& strStatus)
{
    for (const tagDiskWorkStatus& stRow : gastDiskWorkStatus) {
        if (strStatus == stRow.pszStatus)
            return stRow.iCode;
    }
    return TAVRIN_DISK_OTHER;
}

} // namespace

int CVavUzeice::getDiskInfoList(tagTAVRINDiskInfoList& stList)
{
    std::vector<COnvifDisksInfo> vecDisks;
    const int iRet = m_oOnvif.getDisksInfo(vecDisks);
    if (iRet != 0) {
        TLOG(4, "Get disks info fail, retcode : %d, IP : %s, userID : %p", iRet, m_strAddr.c_str(), handle());
        return iRet;
    }
    // Disks after the 256th are dropped.
    const std::size_t uiCount = std::min<std::size_t>(vecDisks.size(), TAVRIN_MAX_DISK_NUM);
    stList.iSize = static_cast<std::int32_t>(uiCount);
    for (std::size_t i = 0; i < uiCount; ++i) {
        const COnvifDisksInfo& oDisk = vecDisks[i];
        tagTAVRINDiskInfo& stDisk = stList.astDiskInfo[i];
        stDisk.iDiskCabinetIndex = oDisk.m_iDiskCabinetIndex;
        stDisk.iSlotIndex = oDisk.m_iSlotIndex;
        stDisk.iTotalCapacity = oDisk.m_iTotalCapacity;
        stDisk.iUsedCapacity = oDisk.m_iUsedCapacity;
        stDisk.iStatus = diskStatus(oDisk.m_strStatus);
        copyText(stDisk.szManufacturer, oDisk.m_strManufacturer.c_str());
    }
    return 0;
}

int CVavUzeice::setManualRecord(int iAction, tagTAVRINManualRecordcfg stRecord)
{
    COnvifManualRecordInfo stInfo;
    if (readStreamEntry(*this, stRecord.iChannelID, kMainStream, [&](const CVideoIn&, const CVideoInParam& oParam) {
            stInfo.m_strToken = oParam.m_strVideoSourceCfgToken;
        }) != 0)
        return missingChannelCode();
    // Another record type sends an empty store type, and the device decides.
    if (stRecord.iRecordType == 0)
        stInfo.m_strStoreType = "Manual";
    else if (stRecord.iRecordType == 1)
        stInfo.m_strStoreType = "Normal";
    return m_oOnvif.setManualRecord(iAction, stInfo);
}

} // namespace ns_OstrelDEV
