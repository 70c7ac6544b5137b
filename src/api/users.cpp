// The user accounts of a HYLA device.

#include "tavrin/users.h"
#include "api/frame.h"
#include "base/bp_log.h"

using namespace ns_OstrelDEV;

int32_t TAVRIN_GetUserDetailInfo(void* lpUserID, tagTAVRINUserDetailInfo* pstUserDetailInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUserDetailInfo)}, "Get User Detai lInfo",
                      [&](CVavUzeice& device) { return device.getUserDetailInfo(*pstUserDetailInfo); });
}

int32_t TAVRIN_CreateUser(void* lpUserID, tagTAVRINUserDetailInfo* pstUserDetailInfo)
{
    return deviceCall(
        __func__, {ARG(lpUserID), ARG_LINE(pstUserDetailInfo, "TAVRIN_CreateUser Invalid param, pstUserDetailInfo : ")},
        "Create User", [&](CVavUzeice& device) { return device.addUser(*pstUserDetailInfo); });
}

int32_t TAVRIN_ModifyUser(void* lpUserID, tagTAVRINUserModifyDetailInfo* pstUserInfo)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUserInfo)}, "Modify User",
                      [&](CVavUzeice& device) { return device.modifyUser(*pstUserInfo); });
}

int32_t TAVRIN_DeleteUser(void* lpUserID, const char* pszUserName)
{
    const auto failLine = [&](int iCode) {
        TLOG(4, "Delete User fail, retcode : %d, userID : %p, username : %s", iCode, lpUserID, pszUserName);
    };
    return deviceCall(Frame(__func__).failLine(failLine), {ARG(lpUserID), ARG(pszUserName)}, "Delete User",
                      [&](CVavUzeice& device) { return device.deleteUser(pszUserName); });
}

int32_t TAVRIN_GetUserDetailList(void* lpUserID, tagTAVRINUserDetailList* pstUserDetailList)
{
    return deviceCall(__func__, {ARG(lpUserID), ARG(pstUserDetailList)}, "get User List",
                      [&](CVavUzeice& device) { return device.getUserDetailList(*pstUserDetailList); });
}
