// The device's disks by configuration code and the manual recording of a channel, over the plus service.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

/** Whether a message holds `strText`. */
bool logged(const LogCapture& oLog, const std::string& strText)
{
    for (const std::string& strMessage : oLog.all())
        if (strMessage.find(strText) != std::string::npos)
            return true;
    return false;
}

class DiskTest : public SimulatedDevice {
protected:
    void startRecorder()
    {
        start(sim::DeviceKind::Recorder, kRecorder);
        ASSERT_EQ(device().getSourceChnInfo(), 0);
        m_pOnvif->clearRequests();
    }

    void answerPlus(const std::string& strOperation, const std::string& strContent = "")
    {
        sim::SoapReply stReply;
        stReply.body = sim::plusEnvelope("<tpl:" + strOperation + "Response>" + strContent + "</tpl:" + strOperation +
                                         "Response>");
        m_pOnvif->setReply(strOperation, stReply);
    }

    sim::SoapRequest last() const
    {
        const std::vector<sim::SoapRequest> vecRequests = m_pOnvif->requests();
        if (vecRequests.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return sim::SoapRequest();
        }
        return vecRequests.back();
    }

    int readDisks(tagTAVRINDiskInfoList& stList, std::uint32_t uiSize = sizeof(tagTAVRINDiskInfoList))
    {
        std::uint32_t uiReturned = 7;
        const int iRet = TAVRIN_GetDevConfig(handle(), 0, TAVRIN_GET_DISKSINFO, &stList, uiSize, &uiReturned);
        EXPECT_EQ(uiReturned, 7U);
        return iRet == TAVRIN_TRUE ? 0 : TAVRIN_GetLastError();
    }
};

std::string disk(int iSlot, const std::string& strStatus, const std::string& strMaker = "Maker")
{
    return "<tpl:DisksInfo><tplt:DiskCabinetIndex>1</tplt:DiskCabinetIndex><tplt:SlotIndex>" + std::to_string(iSlot) +
           "</tplt:SlotIndex><tplt:TotalCapacity>1000</tplt:TotalCapacity><tplt:UsedCapacity>250</tplt:UsedCapacity>"
           "<tplt:Status>" +
           strStatus + "</tplt:Status><tplt:Manufacturer>" + strMaker + "</tplt:Manufacturer></tpl:DisksInfo>";
}

TEST_F(DiskTest, TheDisksReadWithTheirStatesAndTheEntriesAfterThemStay)
{
    startRecorder();
    answerPlus("GetDisksInfo", disk(1, "Run") + disk(2, "run", std::string(40, 'M')) + disk(3, "Formating"));
    tagTAVRINDiskInfoList stList;
    std::memset(&stList, 0x5a, sizeof stList);
    ASSERT_EQ(readDisks(stList), 0);
    EXPECT_EQ(last().operation, "GetDisksInfo");
    EXPECT_EQ(last().path, "/onvif/plus");
    EXPECT_TRUE(last().authorized);
    ASSERT_EQ(stList.iSize, 3);
    EXPECT_EQ(stList.astDiskInfo[0].iStatus, TAVRIN_DISK_RUN);
    EXPECT_EQ(stList.astDiskInfo[1].iStatus, TAVRIN_DISK_OTHER); // matched case and all
    EXPECT_EQ(stList.astDiskInfo[2].iStatus, TAVRIN_DISK_FORMATING);
    EXPECT_EQ(stList.astDiskInfo[1].iSlotIndex, 2);
    EXPECT_EQ(stList.astDiskInfo[1].iDiskCabinetIndex, 1);
    EXPECT_EQ(stList.astDiskInfo[1].iTotalCapacity, 1000);
    EXPECT_EQ(stList.astDiskInfo[1].iUsedCapacity, 250);
    EXPECT_EQ(std::string(stList.astDiskInfo[1].szManufacturer), std::string(31, 'M'));
    EXPECT_STREQ(stList.astDiskInfo[0].szManufacturer, "Maker");
    EXPECT_EQ(stList.astDiskInfo[3].iSlotIndex, 0x5a5a5a5a);

    // No disks is a success with none.
    answerPlus("GetDisksInfo");
    ASSERT_EQ(readDisks(stList), 0);
    EXPECT_EQ(stList.iSize, 0);
}

TEST_F(DiskTest, ALongListIsCutAndAShortBufferOrAnUnknownHandleSendsNothing)
{
    startRecorder();
    std::string strDisks;
    for (int i = 0; i < 300; ++i)
        strDisks += disk(i, "Hibernate");
    answerPlus("GetDisksInfo", strDisks);
    tagTAVRINDiskInfoList stList{};
    ASSERT_EQ(readDisks(stList), 0);
    EXPECT_EQ(stList.iSize, 256);
    EXPECT_EQ(stList.astDiskInfo[255].iSlotIndex, 255);
    EXPECT_EQ(stList.astDiskInfo[255].iStatus, TAVRIN_DISK_HIBERNATE);

    m_pOnvif->clearRequests();
    EXPECT_EQ(readDisks(stList, sizeof stList - 1), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(
        logged(m_oLog, "TAVRIN_GET_DISKSINFO. Invalid param, out buffer size : [ 13315 ] <  need size [ 13316 ]"));
    std::uint32_t uiReturned = 0;
    int iOther = 0;
    EXPECT_EQ(TAVRIN_GetDevConfig(&iOther, 0, TAVRIN_GET_DISKSINFO, &stList, 4, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

TEST_F(DiskTest, AFailedReadLeavesTheRecord)
{
    startRecorder();
    m_pOnvif->setReply("GetDisksInfo", sim::fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized"));
    tagTAVRINDiskInfoList stList;
    std::memset(&stList, 0x5a, sizeof stList);
    EXPECT_EQ(readDisks(stList), TAVRIN_E_NOT_AUTHORIZED);
    EXPECT_EQ(stList.iSize, 0x5a5a5a5a);
    EXPECT_TRUE(logged(m_oLog, "Get disks info fail, retcode : 34, IP : "));
}

TEST_F(DiskTest, ManualRecordingStartsAndStopsTheChannel)
{
    startRecorder();
    answerPlus("SetRecordingControl");
    tagTAVRINManualRecordcfg stRecord{};
    stRecord.iChannelID = 2;
    stRecord.iRecordType = 0;
    ASSERT_EQ(TAVRIN_StartManualRecord(handle(), &stRecord), TAVRIN_TRUE);
    sim::SoapRequest stRequest = last();
    EXPECT_EQ(stRequest.operation, "SetRecordingControl");
    EXPECT_EQ(stRequest.action, "http://www.onvif.org/ver10/plus/wsdl/SetRecordingControl");
    EXPECT_EQ(stRequest.field("RecordingControl/VideoSourceToken"), "Config_VideoSource_2");
    EXPECT_EQ(stRequest.field("RecordingControl/RecordStoreType"), "Manual");
    EXPECT_EQ(stRequest.field("RecordingControl/RecordingStoreEnable"), "true");
    EXPECT_FALSE(stRequest.has("RecordingControl/ProfileToken"));
    ASSERT_EQ(TAVRIN_StopManualRecord(handle(), &stRecord), TAVRIN_TRUE);
    EXPECT_EQ(last().field("RecordingControl/RecordingStoreEnable"), "false");
    EXPECT_EQ(last().field("RecordingControl/RecordStoreType"), "Manual");

    // Another record type sends an empty store type, and the device decides.
    stRecord.iRecordType = 2;
    ASSERT_EQ(TAVRIN_StartManualRecord(handle(), &stRecord), TAVRIN_TRUE);
    EXPECT_TRUE(last().has("RecordingControl/RecordStoreType"));
    EXPECT_EQ(last().field("RecordingControl/RecordStoreType"), "");
    stRecord.iRecordType = 1;
    m_pOnvif->setReply("SetRecordingControl", sim::fault("env:Sender", {"ter:InvalidArgVal"}, "No"));
    EXPECT_EQ(TAVRIN_StartManualRecord(handle(), &stRecord), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(last().field("RecordingControl/RecordStoreType"), "Normal");
    EXPECT_TRUE(logged(m_oLog, "Start manual record fail, retcode : 5, userID : "));
}

TEST_F(DiskTest, ManualRecordingOfAnUnknownChannelOrANullRecordSendsNothing)
{
    startRecorder();
    tagTAVRINManualRecordcfg stRecord{};
    stRecord.iChannelID = 9;
    EXPECT_EQ(TAVRIN_StartManualRecord(handle(), &stRecord), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(TAVRIN_StopManualRecord(handle(), nullptr), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(logged(m_oLog, "TAVRIN_StopManualRecord. Invalid param, pstManualRecordCFG : "));
    EXPECT_TRUE(m_pOnvif->requests().empty());
}

} // namespace
