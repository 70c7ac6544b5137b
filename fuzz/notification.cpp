// The ONVIF notifications that devices push to the event server: the HTTP request holding a Notify, read by the
// server, and each of its messages read into an alarm record as the alarm handler does.
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "events/event_server.h"
#include "events/xml_parse.h"
#include "fuzz_input.h"
#include "tavrin/alarm.h"

using namespace ns_OstrelDEV;

namespace {

// Every topic that the parser tells apart, so that a message alone reaches each of its readers.
const char* const kTopics[] = {"tns1:AudioAnalytics/Audio/DetectedSound",
                               "tns1:Configuration/Profile",
                               "tns1:Device/Trigger/DigitalInput",
                               "tns1:Media/ConfigurationChanged",
                               "tns1:RuleEngine/CellMotionDetector/Motion",
                               "tns1:RuleEngine/FaceRecognitionDetector/ObjectIsRecognized",
                               "tns1:RuleEngine/FieldDetector/ObjectsInside",
                               "tns1:RuleEngine/LineDetector/Crossed",
                               "tns1:RuleEngine/LoiteringDetector/ObjectIsLoitering",
                               "tns1:UserAlarm/BandwidthChange",
                               "tns1:UserAlarm/DiskAbnormal",
                               "tns1:UserAlarm/DiskOffline",
                               "tns1:UserAlarm/DiskOnline",
                               "tns1:UserAlarm/HighTemperature/AlarmOn",
                               "tns1:UserAlarm/IVA/AccessZone",
                               "tns1:UserAlarm/IVA/CareArticle",
                               "tns1:UserAlarm/IVA/Gather",
                               "tns1:UserAlarm/IVA/LeaveZone",
                               "tns1:UserAlarm/IVA/RemainArticle",
                               "tns1:UserAlarm/InputAlarm/AlarmOff",
                               "tns1:UserAlarm/InputAlarm/AlarmOn",
                               "tns1:UserAlarm/LowTemperature/AlarmOn",
                               "tns1:UserAlarm/MaskImage/AlarmOff",
                               "tns1:UserAlarm/MaskImage/AlarmOn",
                               "tns1:UserAlarm/Motion/AlarmOff",
                               "tns1:UserAlarm/Motion/AlarmOn",
                               "tns1:UserAlarm/RAIDDegraded",
                               "tns1:UserAlarm/RAIDDisabled",
                               "tns1:UserAlarm/RAIDRecovered",
                               "tns1:UserAlarm/StorageIsFull",
                               "tns1:UserAlarm/StorageWillFull",
                               "tns1:UserAlarm/Temperature/AlarmOff",
                               "tns1:VideoSource/GlobalSceneChange/AnalyticsService",
                               "tns1:VideoSource/GlobalSceneChange/ImagingService",
                               "tns1:VideoSource/ImageTooBlurry/AnalyticsService",
                               "tns1:VideoSource/MotionAlarm",
                               "tns1:VideoSource/SmartTracking/ObjectIsTracked",
                               "tns1:VideoSource/VideoLossAlarm",
                               "tns1:Unknown/Topic"};

// Both ways into the parser end here: a message built from the input directly, and those the event
// server reports through its callback. The record and both text buffers live on the stack for this
// one call, so nothing read from a message carries over to the next.
void readMessage(const CNotificationMessage& message)
{
    char szText[64] = {};
    char szToken[64] = {};
    tagTAVRINAlarmInfo stInfo;
    // Must come before the two assignments below, which it would otherwise wipe.
    std::memset(&stInfo, 0, sizeof stInfo);
    stInfo.dwMode = 255;
    // The record holds a pointer to szText, not text of its own, so the buffer has to live as long
    // as stInfo. It has room for 63 characters and the terminating zero.
    stInfo.pszInputToken = szText;
    CXmlParse::parseAlarmEvent(message, stInfo, szToken);
}

} // namespace

// The top bit of the first byte chooses the path: from 0x80 up, the input is a topic number and
// one Message element; below that, everything after the first byte is the HTTP request. A seed for
// the server therefore needs one extra byte below 0x80 in front of its request line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    // The fuzzer calls this function many times in one process; the initializer of a static runs
    // on the first call alone, so the callback is registered once and before any input is handled.
    // The bool exists to give that initializer something to set.
    static const bool s_bHandler = [] {
        CEventServerThread::setAlarmEventCallBack(
            [](const std::string&, const std::string&, const std::vector<CNotificationMessage>& vecMessages) {
                // The messages are borrowed from the caller of the callback, so each is read here
                // and none is kept.
                for (const CNotificationMessage& message : vecMessages)
                    readMessage(message);
            });
        return true;
    }();
    (void)s_bHandler;

    CFuzzInput oInput(pucData, uiSize);
    const std::uint8_t ucKind = oInput.byte();
    if (ucKind & 0x80) {
        // A message alone, as a pull point hands it over: the topic by number, the Message element as the text.
        const std::uint8_t ucTopic = oInput.byte();
        const std::string strMessage = oInput.rest();
        CNotificationMessage message;
        message.bHasTopic = true;
        // The modulo keeps every byte inside the table: with its 39 topics, 41 gives index 2, the
        // digital input. Adding or moving a topic changes which one an existing seed reaches.
        message.pszTopic = kTopics[ucTopic % std::size(kTopics)];
        message.pszDialect = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
        // Points into strMessage, which must stay unchanged until readMessage returns. A zero byte
        // in the input ends the text early.
        message.pszMessage = strMessage.c_str();
        readMessage(message);
        return 0;
    }
    CPeer peer;
    // A fixed sender, so that the outcome does not vary with anything but the input.
    peer.strAddress = "127.0.0.1";
    peer.iPort = 52000;
    CEventServerThread::handleMessage(peer, oInput.rest());
    return 0;
}
