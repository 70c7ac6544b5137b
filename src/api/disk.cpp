// Manual recording of a channel.

#include "tavrin/disk.h"
#include "api/frame.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_StartManualRecord(void* lpUserID, tagTAVRINManualRecordcfg* pstManualRecordCFG)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstManualRecordCFG)}, "Start manual record",
                      [&](CVavUzeice& device) { return device.setManualRecord(1, *pstManualRecordCFG); });
}

int32_t TAVRIN_StopManualRecord(void* lpUserID, tagTAVRINManualRecordcfg* pstManualRecordCFG)
{
    return deviceCall(Frame(__func__), {ARG(lpUserID), ARG(pstManualRecordCFG)}, "Stop manual record",
                      [&](CVavUzeice& device) { return device.setManualRecord(0, *pstManualRecordCFG); });
}
