// Inputs that the fuzzers in fuzz/ found, kept here so that what they showed stays mended under every build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/event_server.h"
#include "onvif/device.h"
#include "protocol/soap_responder.h"

namespace {

using namespace ns_OstrelDEV;

std::string notifyRequest(const std::string& strMessages)
{
    const std::string strBody = soapEnvelope("<wsnt:Notify>" + strMessages + "</wsnt:Notify>",
                                             "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\"");
    return "POST /onvif_notify_server HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/soap+xml\r\n"
           "Content-Length: " +
           std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

std::string notificationMessage(const std::string& strAttributes)
{
    return "<wsnt:NotificationMessage " + strAttributes +
           "><wsnt:Topic Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">"
           "tns1:VideoSource/MotionAlarm</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"2019-03-01T08:00:00Z\">"
           "<tt:Source><tt:SimpleItem Name=\"Source\" Value=\"1\"/></tt:Source><tt:Data>"
           "<tt:SimpleItem Name=\"State\" Value=\"true\"/></tt:Data></tt:Message></wsnt:Message>"
           "</wsnt:NotificationMessage>";
}

// Two elements of one message with the same id: the SOAP runtime refuses the message, copying the id onto itself
// for its report on the way, which the address sanitizer took for a fault of ours.
TEST(FuzzFindings, ANotifyWhoseElementsShareAnIdIsDroppedAndTheNextOneIsRead)
{
    std::vector<std::string> vecTopics;
    CEventServerThread::setAlarmEventCallBack(
        [&](const std::string&, const std::string&, const std::vector<CNotificationMessage>& vecMessages) {
            for (const CNotificationMessage& message : vecMessages)
                vecTopics.push_back(message.pszTopic ? message.pszTopic : "");
        });
    const CPeer peer{"127.0.0.1", 52000};
    CEventServerThread::handleMessage(peer,
                                      notifyRequest(notificationMessage("id=\"m\"") + notificationMessage("id=\"m\"")));
    EXPECT_TRUE(vecTopics.empty());
    CEventServerThread::handleMessage(
        peer, notifyRequest(notificationMessage("id=\"m1\"") + notificationMessage("id=\"m2\"")));
    EXPECT_EQ(vecTopics, std::vector<std::string>(2, "tns1:VideoSource/MotionAlarm"));
    CEventServerThread::setAlarmEventCallBack(nullptr);
}

TEST(FuzzFindings, AReplyWhoseElementsShareAnIdFailsTheCallAndLeavesTheRecord)
{
    SoapResponder responder({soapOk("<tds:GetDeviceInformationResponse><tds:Manufacturer id=\"a\">M</tds:Manufacturer>"
                                    "<tds:Model id=\"a\">X</tds:Model></tds:GetDeviceInformationResponse>")});
    responder.setLabel("SharedIds");
    CDevice device;
    device.setDevUrl(responder.url());
    COnvifDeviceInfo stInfo;
    stInfo.m_strManufacturer = "kept";
    EXPECT_NE(device.getDeviceInfo(stInfo), 0);
    EXPECT_EQ(stInfo.m_strManufacturer, "kept");
}

} // namespace
