// The alarm input and output lists.

#include "tavrin/alarm_io.h"
#include "api/find.h"

using namespace ns_OstrelDEV;

namespace {

const FindFamily<CAlarmInputQryList> gstAlarmInputs = {"pAlarmInputQryList", "Find Alarm Input list",
                                                       "Find Alarm Input list succeed, find handle",
                                                       "Close find Alarm Input succeed, find handle"};

const FindFamily<CAlarmOutputQryList> gstAlarmOutputs = {"pAlarmOutputQryList", "Find Alarm Output list",
                                                         "Find Alarm Output list succeed, find handle",
                                                         "Close find Alarm Output succeed, find handle"};

} // namespace

void* TAVRIN_FindAlarmInputList(void* lpUserID)
{
    return findCall(__func__, gstAlarmInputs, {ARG(lpUserID)},
                    [](CVavUzeice& device, CAlarmInputQryList& list) { return device.getAlarmInputList(list); });
}

int32_t TAVRIN_FindNextAlarmInputInfo(void* lpFindHandle, tagTAVRINAlarmInputInfo* pstAlarmInputInfo)
{
    return findNext(__func__, gstAlarmInputs, {ARG(lpFindHandle), ARG(pstAlarmInputInfo)}, lpFindHandle,
                    pstAlarmInputInfo);
}

int32_t TAVRIN_FindCloseAlarmInputList(void* lpFindHandle)
{
    return findClose(__func__, gstAlarmInputs, {ARG(lpFindHandle)}, lpFindHandle);
}

void* TAVRIN_FindAlarmOutputList(void* lpUserID)
{
    return findCall(__func__, gstAlarmOutputs, {ARG(lpUserID)},
                    [](CVavUzeice& device, CAlarmOutputQryList& list) { return device.getAlarmOutputList(list); });
}

int32_t TAVRIN_FindNextAlarmOutputInfo(void* lpFindHandle, tagTAVRINAlarmOutputInfo* pstAlarmOutputInfo)
{
    return findNext(__func__, gstAlarmOutputs, {ARG(lpFindHandle), ARG(pstAlarmOutputInfo)}, lpFindHandle,
                    pstAlarmOutputInfo);
}

int32_t TAVRIN_FindCloseAlarmOutputList(void* lpFindHandle)
{
    return findClose(__func__, gstAlarmOutputs, {ARG(lpFindHandle)}, lpFindHandle);
}
