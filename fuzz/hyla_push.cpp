// What HYLA devices push: alarms and passenger-flow counts on the HYLA alarm listener and the permanent
// connection, and the messages of the alarm-listen server.
#include <cjson/cJSON.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "hyla/hyla_alarm.h"
#include "hyla/hylaplus.h"
#include "tavrin/alarm.h"

using namespace ns_OstrelDEV;

// Lets the first input byte, modulo 3, choose the readers and hands them the rest as text, so a
// byte of 4 goes to the passenger-flow reader (4 % 3 = 1). The text is passed through c_str(), so
// it ends for them at its first zero byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    CFuzzInput oInput(pucData, uiSize);
    const std::uint8_t ucKind = oInput.byte();
    const std::string strText = oInput.rest();
    const char* pszText = strText.c_str();

    switch (ucKind % 3) {
    case 0: {
        tagTAVRINAlarmDataEx stAlarm;
        // Cleared so that a field the parser leaves unset holds zero and not stack bytes.
        std::memset(&stAlarm, 0, sizeof stAlarm);
        parseHylaAlarmData(pszText, stAlarm);
        std::int32_t iChannel = 0;
        parseChannelID(pszText, iChannel);
        int iChannelID = 0;
        CHYLAPlus::parseChannelID(pszText, iChannelID);
        break;
    }
    case 1: {
        tagTAVRINPassengerFlowStatisticData stFlow;
        std::memset(&stFlow, 0, sizeof stFlow);
        parsePassengerFlowData(pszText, stFlow);
        break;
    }
    default: {
        tagTAVRINAlarmListenInfo stListen;
        std::memset(&stListen, 0, sizeof stListen);
        CHYLAPlus::getAlarmListenInfo(pszText, stListen);
        cJSON* pAlarmInfo = nullptr;
        cJSON* pRoot = nullptr;
        // A zero return leaves the cJSON tree with this caller, which frees it once, through
        // pRoot.
        if (CHYLAPlus::parseAlarmResponse(pszText, pAlarmInfo, pRoot) == 0)
            cJSON_Delete(pRoot);
        break;
    }
    }
    return 0;
}
