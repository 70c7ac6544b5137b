// The event subscriptions of the simulated devices, driven with raw requests: each lasts until its termination time,
// answers for itself alone, takes only the topics of its filter, and refuses what the event service's description
// says a device refuses.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "simulator/http_server.h"
#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"
#include "simulator/onvif_device.h"
#include "soap_client.h"
#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using simtest::Reply;
using simtest::Token;

// The envelope is given these declarations with each request of the fixture, because the contents
// below use the three prefixes without declaring them. A content that uses a further prefix must
// declare it itself, as the topic expressions do with tns1.
constexpr std::string_view kDeclarations = "xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\" "
                                           "xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\" "
                                           "xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\"";

/** A device and a consumer that counts the Notify requests posted to each of its paths. */
class Events : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test starts with a new device and no
    // counted posts. The kind is a parameter so that a derived fixture can run the same helpers
    // against another device.
    explicit Events(sim::DeviceKind eKind = sim::DeviceKind::Camera) : m_oDevice{sim::OnvifConfig(eKind)} {}

    Reply send(const std::string& strUrl, const std::string& strContent)
    {
        // The credentials come from the device's own configuration, so a refusal that a test sees
        // is about the content and not about the sender. The token is built anew for each request.
        const Token token{m_oDevice.config().user, m_oDevice.config().password, "", "", "PasswordDigest"};
        Reply reply;
        simtest::post(strUrl, simtest::envelope(strContent, &token, kDeclarations), reply);
        return reply;
    }
    std::string events() const
    {
        return "http://127.0.0.1:" + std::to_string(m_oDevice.port()) + "/onvif/event_service";
    }
    /** Subscribes the consumer's `strPath` with `strExtra` after the consumer reference. */
    Reply subscribe(const std::string& strPath, const std::string& strExtra)
    {
        // The handler is set before the Subscribe goes out, so that a Notify sent at once already
        // finds its path. It takes the path by value, since it is called long after this function
        // has returned, and counts under the mutex because the consumer may call it on another
        // thread than the one that reads the counts. A refused subscription has its handler too,
        // so a Notify sent to it by mistake would be counted.
        m_oConsumer.setHandler("POST", strPath, [this, strPath](const sim::Request&) {
            std::lock_guard<std::mutex> guard(m_oMutex);
            ++m_mapPosts[strPath];
            return sim::Reply{200, {}, ""};
        });
        // The extra elements follow the consumer reference because the Subscribe message is a
        // sequence: consumer reference, filter, initial termination time. A caller that passes
        // both a filter and a time must keep that order.
        return send(events(), "<wsnt:Subscribe><wsnt:ConsumerReference><wsa5:Address>" + m_oConsumer.url(strPath) +
                                  "</wsa5:Address></wsnt:ConsumerReference>" + strExtra + "</wsnt:Subscribe>");
    }
    int posts(const std::string& strPath)
    {
        std::lock_guard<std::mutex> guard(m_oMutex);
        // The subscript creates a missing entry with zero, so a path that got no post reads as 0.
        // That is also why this method can't be const.
        return m_mapPosts[strPath];
    }
    /** The local name of the fault element that the reply's detail holds, or empty. */
    static std::string detail(const Reply& reply)
    {
        const pugi::xml_node node = reply.find("Detail").first_child();
        const std::string name = node.name();
        // The prefix is cut off, so "wsnt:ResourceUnknownFault" gives "ResourceUnknownFault".
        // Without a colon, find gives npos, and npos + 1 wraps to 0, which keeps the whole name. A
        // reply without a detail yields a null node, whose name is empty, so an accepted request
        // gives an empty text.
        return name.substr(name.find(':') + 1);
    }

    sim::OnvifDevice m_oDevice;
    sim::CHttpServer m_oConsumer;
    std::mutex m_oMutex;
    // Posts by consumer path. Handler and test both reach it, so each access holds m_oMutex.
    std::map<std::string, int> m_mapPosts;
};

TEST_F(Events, PushSubscriptionsStandSideBySideUntilTheirTerminationTime)
{
    const Reply first = subscribe("/first", "<wsnt:InitialTerminationTime>PT1H</wsnt:InitialTerminationTime>");
    ASSERT_EQ(first.status, 200) << first.body;
    // Two seconds must be long enough for the alarm below to find this subscription alive, and
    // short enough to run out within the ten seconds that the test later waits.
    const Reply brief = subscribe("/brief", "<wsnt:InitialTerminationTime>PT2S</wsnt:InitialTerminationTime>");
    ASSERT_EQ(brief.status, 200) << brief.body;
    // The first child of the reference is the address at which this one subscription is managed.
    // Renew and Unsubscribe go there and carry no other identification, hence the check that the
    // two addresses differ.
    const std::string strFirst = first.find("SubscriptionReference").first_child().text().get();
    const std::string strBrief = brief.find("SubscriptionReference").first_child().text().get();
    ASSERT_NE(strFirst, strBrief);
    ASSERT_EQ(m_oDevice.subscriptions().size(), 2u);
    // The result is the status that the consumer's handler answers, 200 here, and -1 when there is
    // nobody to notify, as at the end of this test. The counts are read right after it without a
    // wait, so the test relies on the posts being done when the call returns.
    EXPECT_EQ(m_oDevice.signalMotion(true), 200);
    EXPECT_EQ(posts("/first"), 1);
    EXPECT_EQ(posts("/brief"), 1) << "every subscriber gets the alarm";

    // A time that has passed is refused, and the subscription keeps its own.
    const Reply past = send(strFirst, "<wsnt:Renew><wsnt:TerminationTime>2001-01-01T00:00:00Z"
                                      "</wsnt:TerminationTime></wsnt:Renew>");
    EXPECT_EQ(past.status, 400);
    EXPECT_EQ(detail(past), "UnacceptableTerminationTimeFault");
    // This request is refused, so the device still holds two subscriptions. The wait below for a
    // size of one therefore means that the brief one has gone.
    const Reply late = subscribe("/late", "<wsnt:InitialTerminationTime>2001-01-01T00:00:00Z"
                                          "</wsnt:InitialTerminationTime>");
    EXPECT_EQ(detail(late), "UnacceptableInitialTerminationTimeFault");

    // The brief one ends on its own; from then on it is unknown, as is one that was unsubscribed.
    ASSERT_TRUE(test_support::waitFor([&] { return m_oDevice.subscriptions().size() == 1; }, 10s));
    // Checks which of the two is left. It also shows that the refused Renew did not move the first
    // one's end to the past time, or it would be gone as well.
    EXPECT_EQ(m_oDevice.subscription().reference, strFirst);
    const Reply gone = send(strBrief, "<wsnt:Renew><wsnt:TerminationTime>PT1H</wsnt:TerminationTime></wsnt:Renew>");
    EXPECT_EQ(gone.status, 400);
    EXPECT_EQ(detail(gone), "ResourceUnknownFault");
    EXPECT_EQ(send(strFirst, "<wsnt:Unsubscribe/>").status, 200);
    EXPECT_TRUE(m_oDevice.subscriptions().empty());
    // Both operations are tried on the ended reference, since each has to look the subscription up
    // for itself.
    for (const char* pszAgain : {"<wsnt:Unsubscribe/>", "<wsnt:Renew><wsnt:TerminationTime>PT1H"
                                                        "</wsnt:TerminationTime></wsnt:Renew>"}) {
        const Reply again = send(strFirst, pszAgain);
        EXPECT_EQ(detail(again), "ResourceUnknownFault") << pszAgain;
    }
    EXPECT_EQ(m_oDevice.signalMotion(false), -1) << "no subscriber is left";
}

TEST_F(Events, ASubscriptionTakesTheTopicsOfItsFilterAndAnInvalidFilterIsRefused)
{
    const std::string strConcrete = "http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet";
    struct Case {
        const char* path;
        std::string filter;
        const char* refusal; // the fault element; empty: taken
        bool motion;         // whether a motion alarm reaches it
    };
    // Builds a filter with one topic expression; an empty dialect leaves the attribute out
    // altogether. The tns1 prefix stands in the element's text and not in a tag, so its
    // declaration is put on the element that holds the text.
    const auto topic = [](const std::string& strDialect, const std::string& strExpression) {
        return "<wsnt:Filter><wsnt:TopicExpression" + (strDialect.empty() ? "" : " Dialect=\"" + strDialect + "\"") +
               " xmlns:tns1=\"http://www.onvif.org/ver10/topics\">" + strExpression +
               "</wsnt:TopicExpression></wsnt:Filter>";
    };
    // The rows fall into three groups: accepted filters that cover the motion alarm, accepted
    // filters that don't, and refused ones. "//." takes a topic with all below it, and "|" joins
    // alternatives, of which one match is enough. Each row has its own consumer path, so the
    // counts at the end can be told apart.
    const Case cases[] = {
        {"/all", "", "", true},
        {"/motion", topic(strConcrete, "tns1:VideoSource/MotionAlarm"), "", true},
        {"/below", topic(strConcrete, "tns1:VideoSource//."), "", true},
        {"/either", topic(strConcrete, "tns1:Device/Trigger/DigitalInput|tns1:VideoSource/MotionAlarm"), "", true},
        {"/input", topic(strConcrete, "tns1:Device/Trigger/DigitalInput"), "", false},
        {"/undialected", topic("", "tns1:UserAlarm/tns1:SmartHttpReport/tns1:CountAggregation/"), "", false},
        {"/dialect", topic("urn:example:xpath", "tns1:VideoSource/MotionAlarm"), "TopicExpressionDialectUnknownFault",
         false},
        {"/empty", topic(strConcrete, ""), "InvalidTopicExpressionFault", false},
        {"/wild", topic(strConcrete, "tns1:VideoSource/*"), "InvalidTopicExpressionFault", false},
        {"/unknown",
         "<wsnt:Filter><wsnt:ProducerProperties Dialect=\"urn:example\">x</wsnt:ProducerProperties>"
         "</wsnt:Filter>",
         "InvalidFilterFault", false},
    };
    for (const Case& c : cases) {
        // The filter goes before the termination time, as the message's sequence has it. One
        // minute keeps the accepted subscriptions alive until the alarm that follows the loop.
        const Reply reply =
            subscribe(c.path, c.filter + "<wsnt:InitialTerminationTime>PT1M</wsnt:InitialTerminationTime>");
        EXPECT_EQ(detail(reply), c.refusal) << c.path << ": " << reply.body;
        // The refusal is an empty text for an accepted row, so its first character is the
        // terminating zero and 200 is expected. For the other rows it is a letter and 400 is
        // expected.
        EXPECT_EQ(reply.status, *c.refusal ? 400 : 200) << c.path;
    }
    // A single alarm is sent after all rows have subscribed, so the expected count is exactly one
    // or zero. Zero covers the refused rows as well as those whose filter names another topic.
    EXPECT_EQ(m_oDevice.signalMotion(true), 200);
    for (const Case& c : cases)
        EXPECT_EQ(posts(c.path), c.motion ? 1 : 0) << c.path;
}

class PullPoints : public Events {
protected:
    PullPoints() : Events(sim::DeviceKind::StandardCamera) {}
    // Returns the address of the new pull point, to which pulls and the Unsubscribe are sent. The
    // status is checked with EXPECT because ASSERT can't be used in a function that returns a
    // value; after a failure the address may be empty.
    std::string create(const std::string& strFilter = "")
    {
        const Reply made = send(events(), "<tev:CreatePullPointSubscription>" + strFilter +
                                              "<tev:InitialTerminationTime>PT1M</tev:InitialTerminationTime>"
                                              "</tev:CreatePullPointSubscription>");
        EXPECT_EQ(made.status, 200) << made.body;
        return made.find("SubscriptionReference").first_child().text().get();
    }
    Reply pull(const std::string& strAddress, const std::string& strTimeout, int iLimit)
    {
        return send(strAddress, "<tev:PullMessages><tev:Timeout>" + strTimeout + "</tev:Timeout><tev:MessageLimit>" +
                                    std::to_string(iLimit) + "</tev:MessageLimit></tev:PullMessages>");
    }
    static std::size_t messages(const Reply& reply)
    {
        std::size_t nCount = 0;
        // Siblings are sought by the first message's own name, prefix included, so the loop
        // needn't know which prefix the device uses. Without a message the first node is null and
        // the count is 0.
        for (pugi::xml_node node = reply.find("NotificationMessage"); node; node = node.next_sibling(node.name()))
            ++nCount;
        return nCount;
    }
};

TEST_F(PullPoints, TheFirstPullKeepsToItsLimitAndARefusedPullSaysWhatTheDeviceTakes)
{
    // The camera has a video source and a digital input: two current states, which a limit of one hands out singly.
    const std::string strAddress = create();
    // A timeout of zero asks for what is there now. With two states waiting and a limit of one,
    // this pull gets one, the next gets the other although it would take five, and the third gets
    // none, since a state is handed out once.
    const Reply first = pull(strAddress, "PT0S", 1);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(messages(first), 1u);
    EXPECT_EQ(messages(pull(strAddress, "PT0S", 5)), 1u);
    EXPECT_EQ(messages(pull(strAddress, "PT0S", 5)), 0u);

    // Each pair breaks one limit and keeps the other: two minutes is over the 60 seconds that the
    // fault reports, and a message limit of 0 asks for nothing. The first pair spells out its type
    // because the second, a bare brace list, takes its type from it.
    for (const auto& [strTimeout, iLimit] : {std::pair<std::string, int>{"PT2M", 5}, {"PT1S", 0}}) {
        const Reply refused = pull(strAddress, strTimeout, iLimit);
        EXPECT_EQ(refused.status, 400) << strTimeout << " " << iLimit;
        EXPECT_EQ(detail(refused), "PullMessagesFaultResponse") << refused.body;
        EXPECT_STREQ(refused.find("MaxTimeout").text().get(), "PT60S");
    }

    // A pull point with a filter gets the states and changes of its topics alone.
    const std::string strInputs = create("<tev:Filter><wsnt:TopicExpression Dialect=\"http://www.onvif.org/ver10/tev/"
                                         "topicExpression/ConcreteSet\">tns1:Device/Trigger/DigitalInput"
                                         "</wsnt:TopicExpression></tev:Filter>");
    // Of the two current states the filter leaves the digital input alone, so a limit of five
    // still yields one message.
    const Reply states = pull(strInputs, "PT0S", 5);
    ASSERT_EQ(messages(states), 1u);
    EXPECT_STREQ(states.find("Topic").text().get(), "tns1:Device/Trigger/DigitalInput");
    // One motion alarm is then looked for in both pull points. The filtered one has nothing and
    // the unfiltered one has one message, which also shows that the change was made and kept for
    // its reader.
    m_oDevice.signalMotion(true);
    EXPECT_EQ(messages(pull(strInputs, "PT0S", 5)), 0u);
    EXPECT_EQ(messages(pull(strAddress, "PT0S", 5)), 1u);

    EXPECT_EQ(send(strAddress, "<wsnt:Unsubscribe/>").status, 200);
    EXPECT_EQ(detail(pull(strAddress, "PT0S", 5)), "ResourceUnknownFault");
}

std::size_t collect(char* pcData, std::size_t uiSize, std::size_t uiCount, void* pvText)
{
    // libcurl hands over the body in pieces, so each is appended. The returned number must equal
    // the bytes received, since any other number makes libcurl abort the transfer.
    static_cast<std::string*>(pvText)->append(pcData, uiSize * uiCount);
    return uiSize * uiCount;
}

/** The "StatusCode" of the reply to `strMethod` with `strBody` on `strUrl`, -1 without one. */
int hylaStatus(const std::string& strMethod, const std::string& strUrl, const std::string& strBody, unsigned* puID)
{
    CURL* pCurl = curl_easy_init();
    std::string strReply;
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    // The custom method replaces the POST that setting the body fields implies, so PUT and DELETE
    // go through the same code. libcurl does not copy the body text, so strBody must live until
    // the transfer is done.
    curl_easy_setopt(pCurl, CURLOPT_CUSTOMREQUEST, strMethod.c_str());
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, strBody.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &strReply);
    curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    // The last argument turns exceptions off, so a text that is no JSON becomes a discarded value,
    // which is not an object. A failed transfer leaves the text empty and ends the same way, in
    // -1; this is why the result of the transfer isn't looked at.
    const nlohmann::json reply = nlohmann::json::parse(strReply, nullptr, false);
    if (!reply.is_object() || !reply["Response"].is_object())
        return -1;
    // The ID is written only when the reply has a data object, so otherwise the caller's variable
    // keeps what it held.
    if (puID && reply["Response"]["Data"].is_object())
        *puID = reply["Response"]["Data"].value("ID", 0U);
    return reply["Response"].value("StatusCode", -1);
}

TEST(HylaEvents, ASubscriptionEndsWhenItsDurationRunsOutUnlessRenewed)
{
    sim::CHttpServer device;
    // The returned object is what pushHylaAlarm is given below to send alarms to the subscriptions
    // made over HTTP.
    const std::shared_ptr<sim::HylaEvents> pEvents = sim::addEventSubscription(device);
    sim::CHttpServer consumer;
    consumer.setHandler("POST", "/HYLA/V1.0/System/Event/Notification/Alarm", [](const sim::Request&) {
        return sim::Reply{200, {}, ""};
    });
    const std::string strPath = "/HYLA/V1.0/System/Event/Subscription";
    // Subscribes the consumer for the given number of seconds and returns the URL of that
    // subscription, the collection's path with the ID behind it. With ID 7 it ends in
    // "/Subscription/7", and PUT and DELETE go there.
    const auto make = [&](unsigned uDuration) {
        unsigned uID = 0;
        EXPECT_EQ(hylaStatus("POST", device.url(strPath),
                             R"({"AddressType":0,"IPAddress":"127.0.0.1","Port":)" + std::to_string(consumer.port()) +
                                 R"(,"Duration":)" + std::to_string(uDuration) + "}",
                             &uID),
                  0);
        return device.url(strPath + "/" + std::to_string(uID));
    };
    // Pushes an alarm and gives the number of subscriptions that it reached, so it serves as a
    // count of the living ones.
    const auto reached = [&] { return sim::pushHylaAlarm(*pEvents, "MotionAlarmOn", 1, "Camera 1"); };
    const std::string strRenewed = make(2);
    const std::string strLeft = make(2);
    const std::string strCancelled = make(3600);
    EXPECT_EQ(reached(), 3);
    EXPECT_EQ(hylaStatus("PUT", strRenewed, R"({"Duration":3600})", nullptr), 0);
    EXPECT_EQ(hylaStatus("DELETE", strCancelled, "", nullptr), 0);
    // Three were alive; the DELETE took one away and the renewal moved another's end an hour
    // ahead, so the count falls from 2 to 1 when strLeft runs out. Each poll sends an alarm of its
    // own.
    ASSERT_TRUE(test_support::waitFor([&] { return reached() == 1; }, 10s)) << "the one left alone ends";
    EXPECT_EQ(hylaStatus("PUT", strLeft, R"({"Duration":3600})", nullptr), sim::kHylaNoSuchObject);
    EXPECT_EQ(hylaStatus("DELETE", strLeft, "", nullptr), sim::kHylaNoSuchObject);
    EXPECT_EQ(hylaStatus("DELETE", strCancelled, "", nullptr), sim::kHylaNoSuchObject);
    // strRenewed was made before strLeft with the same two seconds, so its first end has passed as
    // well by now. That it can still be renewed shows that the earlier PUT counted.
    EXPECT_EQ(hylaStatus("PUT", strRenewed, R"({"Duration":3600})", nullptr), 0) << "the renewal moved its end";
}

} // namespace
