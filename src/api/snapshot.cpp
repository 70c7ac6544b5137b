// Alarm snapshots: their addresses as a find list, and the download of one picture.

#include "tavrin/snapshot.h"
#include "api/find.h"
#include "base/text_copy.h"

using namespace ns_OstrelDEV;

namespace {

void copyPicture(const tagTAVRINAlarmSnapShotPicInfo& stFrom, tagTAVRINAlarmSnapShotPicInfo& stTo)
{
    stTo.iSize = stFrom.iSize;
    copyText(stTo.szName, stFrom.szName);
    copyText(stTo.szURL, stFrom.szURL);
}

const FindFamily<CAlarmPicQryList> gstPictures = {"pAlarmPicQryList",
                                                  "Get Alarm SnapShot URLs",
                                                  "Find AlarmSnapShotURL List success,  find handle",
                                                  "FindCloseAlarmSnapShotURL succeed, find handle",
                                                  TAVRIN_E_FIND_HANDLE_NOT_FOUND,
                                                  TAVRIN_E_NULL_POINT,
                                                  "TAVRIN_GetAlarmSnapShotURL",
                                                  "TAVRIN_GetNextAlarmSnapShot",
                                                  "TAVRIN_CloseGetAlarmSnapShot",
                                                  nullptr,
                                                  false,
                                                  copyPicture};

} // namespace

void* TAVRIN_FindAlarmSnapShotURL(void* lpUserID, tagTAVRINAlarmSnapShotCond* pstAlarmSnapShotCond)
{
    return findCall(__func__, gstPictures, {ARG(lpUserID), ARG(pstAlarmSnapShotCond)},
                    [&](CVavUzeice& device, CAlarmPicQryList& list) {
                        return device.getAlarmSnapShotURL(*pstAlarmSnapShotCond, list);
                    });
}

int32_t TAVRIN_FindNextAlarmSnapShotURL(void* lpFindHandle, tagTAVRINAlarmSnapShotPicInfo* pszSnapShotURL)
{
    return findNext(__func__, gstPictures, {ARG(lpFindHandle), ARG(pszSnapShotURL)}, lpFindHandle, pszSnapShotURL);
}

int32_t TAVRIN_FindCloseAlarmSnapShotURL(void* lpFindHandle)
{
    return findClose(__func__, gstPictures, {ARG(lpFindHandle)}, lpFindHandle);
}

int32_t TAVRIN_SaveSnapShotFile(void* lpUserID, tagTAVRINSnapShotFileInfo* pstPicFileInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstPicFileInfo)}, "Save Snapshot File",
                      [&](CVavUzeice& device) { return device.SaveSnapShotFile(*pstPicFileInfo); });
}
