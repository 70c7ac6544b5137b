// The request frame against a raw responder: the security header by each clock, fresh signatures for further
// calls, WS-Addressing, MTOM, time-outs, the local address, the failure line and the duration texts.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "base/common_func.h"
#include "base/digest.h"
#include "base/log_capture.h"
#include "gsoap/soapH.h"
#include "protocol/soap_responder.h"
#include "soap/enum_text.h"
#include "soap/http_digest.h"
#include "soap/namespaces.h"
#include "soap/soap_request.h"
#include "tavrin/errors.h"

namespace {

using ns_OstrelDEV::CSoapClient;

// Most of the tests serve this reply. The manufacturer text "M" is relied on further down: the
// enumeration test looks it up in one table that lists it and in one that does not.
const std::string kDeviceInfo =
    soapOk("<tds:GetDeviceInformationResponse><tds:Manufacturer>M</tds:Manufacturer><tds:Model>X</tds:Model>"
           "<tds:FirmwareVersion>1.0</tds:FirmwareVersion><tds:SerialNumber>S1</tds:SerialNumber><tds:HardwareId>H1"
           "</tds:HardwareId></tds:GetDeviceInformationResponse>");

// A client whose one operation is GetDeviceInformation, made once or twice within one request.
class FrameClient : public CSoapClient {
public:
    explicit FrameClient(const std::string& url, const std::string& user = "admin",
                         const std::string& password = "Pa55word")
        : CSoapClient(deviceNameSpaces.data())
    {
        setUrl(url);
        COnvifLoginInfo stLogin;
        stLogin.m_strUserName = user;
        stLogin.m_strPassword = password;
        setLoginInfo(stLogin);
    }
    using CSoapClient::setDeviceClock;

    // Gives 42 when all iCalls calls succeed. The callback's 41 comes through only with
    // returnOperationResult(); otherwise call() puts its own code in its place, such as 34 for a
    // refused login or 19 for a time-out. A test that sees 42 therefore knows that the callback
    // ran to its end.
    int deviceInfo(const CSoapCallOptions& options = CSoapCallOptions(), int iCalls = 1,
                   std::string* pstrLocal = nullptr, bool bAttach = false)
    {
        return call(
            "Get device Info fail",
            [&](soap* pstSoap, const char* pszUrl) {
                // Static, because gSOAP keeps a pointer to attachment data and reads it while it
                // sends the message, after this block has been left.
                static char s_szBlob[] = "\x01\x02binary";
                if (bAttach) {
                    // MIME has to be switched on before an attachment is added. The null boundary
                    // leaves it to gSOAP to make one up.
                    soap_set_mime(pstSoap, nullptr, nullptr);
                    soap_set_mime_attachment(pstSoap, s_szBlob, sizeof s_szBlob, SOAP_MIME_BINARY,
                                             "application/octet-stream", "blob", nullptr, nullptr);
                }
                for (int i = 0; i < iCalls; ++i) {
                    // The first call goes out with the header already in place when the callback
                    // starts, so i == 0 needs no signing here. Later calls in the same request
                    // have to renew it, or they would repeat the nonce of the call before.
                    if (i > 0 && resign(pstSoap) != 0)
                        return -1;
                    _tds__GetDeviceInformation request;
                    _tds__GetDeviceInformationResponse response;
                    if (soap_call___tds__GetDeviceInformation(pstSoap, pszUrl, nullptr, &request, response) != 0)
                        return 41; // kept only when the options say so
                }
                // Reached after the calls have succeeded; a failed call returns earlier and leaves
                // *pstrLocal as it was.
                if (pstrLocal)
                    *pstrLocal = localAddress(pstSoap);
                return 42; // the callback's own result
            },
            options);
    }
};

struct Token {
    std::string strUser, strDigest, strNonce, strCreated;
};

// Reads the four texts straight from the request as sent. When there is no security header the
// texts are expected to be empty, which the "none" case of the clock test relies on.
Token tokenOf(const std::string& request)
{
    return {elementText(request, "wsse:Username"), elementText(request, "wsse:Password"),
            elementText(request, "wsse:Nonce"), elementText(request, "wsu:Created")};
}

// Base64(SHA-1(nonce bytes + created + password)), computed from the request's own texts.
bool digestHolds(const Token& token, const std::string& password)
{
    unsigned char aucNonce[64] = {};
    const std::uint32_t uiNonce = CCommonFuncDEV::Base64Decode(token.strNonce.c_str(), sizeof aucNonce, aucNonce);
    // The nonce has to decode to exactly 20 bytes with a zero as the last one. That zero is part
    // of the hashed input as well, since all uiNonce bytes go into the digest. An empty nonce text
    // fails here, so an unsigned request never passes.
    if (uiNonce != 20 || aucNonce[19] != 0)
        return false;
    SHA1Context stContext;
    SHA1Reset(&stContext);
    SHA1Input(&stContext, aucNonce, uiNonce);
    // The creation time is hashed as the characters that were sent. A device time such as
    // "2024-3-7T9:5:0Z" goes in without padding; writing it as "2024-03-07T09:05:00Z" would give
    // another digest.
    SHA1Input(&stContext, reinterpret_cast<const std::uint8_t*>(token.strCreated.data()),
              static_cast<std::uint32_t>(token.strCreated.size()));
    SHA1Input(&stContext, reinterpret_cast<const std::uint8_t*>(password.data()),
              static_cast<std::uint32_t>(password.size()));
    unsigned char aucDigest[20] = {};
    SHA1ResultOut(&stContext, aucDigest);
    // Twenty bytes make 28 Base64 characters, so 32 leaves room for the terminator that the
    // comparison below needs.
    char szDigest[32] = {};
    CCommonFuncDEV::Base64Encode(aucDigest, sizeof aucDigest, szDigest);
    return token.strDigest == szDigest;
}

// The device clock is set in all three cases, so the first one also shows that a known device time
// is not used unless the options ask for it.
TEST(SoapRequest, SignsByTheClockItIsAsked)
{
    struct Case {
        const char* pszName;
        ESoapSecurity eSecurity;
        // Matched against the whole text, so the empty pattern of the last case accepts nothing
        // but an empty creation time.
        std::regex created;
    };
    const Case cases[] = {
        {"computer clock", ESoapSecurity::kComputerClock,
         std::regex("20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:"
                    "[0-5][0-9]:[0-6][0-9]Z")},
        {"device clock", ESoapSecurity::kDeviceClock, std::regex("2024-3-7T9:5:0Z")},
        {"none", ESoapSecurity::kNone, std::regex("")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.pszName);
        SoapResponder responder(kDeviceInfo);
        // User and password hold two-byte UTF-8 characters. The name must arrive with the same
        // bytes, and the digest must be taken over the UTF-8 bytes of the password.
        FrameClient client(responder.url(), "j\xc3\xbcrgen", "p\xc3\xa4ss");
        client.setDeviceClock("2024-3-7T9:5:0Z");
        EXPECT_EQ(client.deviceInfo(CSoapCallOptions().security(item.eSecurity)), 42);
        const std::string request = responder.request();
        const Token token = tokenOf(request);
        EXPECT_TRUE(std::regex_match(token.strCreated, item.created)) << request;
        if (item.eSecurity == ESoapSecurity::kNone) {
            EXPECT_EQ(request.find("Security"), std::string::npos) << request;
            // There is no token to check here, and digestHolds would fail on the missing nonce.
            continue;
        }
        EXPECT_EQ(token.strUser, "j\xc3\xbcrgen");
        EXPECT_TRUE(digestHolds(token, "p\xc3\xa4ss")) << request;
        // An empty xs:ID is not allowed: the token has no wsu:Id at all.
        EXPECT_NE(request.find("<wsse:UsernameToken>"), std::string::npos) << request;
        EXPECT_EQ(request.find("wsu:Id"), std::string::npos) << request;
    }
}

TEST(SoapRequest, SignsEveryCallAfresh)
{
    // The first reply carries a header of its own; nothing of it may go out with the second call.
    const std::string stale = httpReply(
        "200 OK", "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                  "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                  "xmlns:a=\"http://www.w3.org/2005/08/addressing\"><env:Header><a:MessageID>urn:uuid:stale"
                  "</a:MessageID></env:Header><env:Body><tds:GetDeviceInformationResponse><tds:Manufacturer>M"
                  "</tds:Manufacturer><tds:Model>X</tds:Model><tds:FirmwareVersion>1.0</tds:FirmwareVersion>"
                  "<tds:SerialNumber>S1</tds:SerialNumber><tds:HardwareId>H1</tds:HardwareId>"
                  "</tds:GetDeviceInformationResponse></env:Body>"
                  "</env:Envelope>");
    SoapResponder responder(std::vector<std::string>{stale, kDeviceInfo});
    FrameClient client(responder.url());
    // Both calls run inside one deviceInfo, on one soap context, so whatever the first reply left
    // there could reach the second request.
    EXPECT_EQ(client.deviceInfo(CSoapCallOptions().addressing("urn:act"), 2), 42);

    const std::vector<std::string> requests = responder.requests();
    // The test must stop here on a wrong count, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u);
    const Token first = tokenOf(requests[0]);
    const Token second = tokenOf(requests[1]);
    EXPECT_TRUE(digestHolds(first, "Pa55word"));
    EXPECT_TRUE(digestHolds(second, "Pa55word"));
    // The nonces are compared and not the creation times: both calls can fall within the same
    // second and then carry equal times.
    EXPECT_NE(first.strNonce, second.strNonce);
    EXPECT_EQ(requests[1].find("stale"), std::string::npos) << requests[1];
    // Signing again has to renew the addressing header too, so the second call gets a message ID
    // of its own.
    EXPECT_NE(elementText(requests[0], "wsa5:MessageID"), elementText(requests[1], "wsa5:MessageID"));
}

TEST(SoapRequest, AddsAddressing)
{
    SoapResponder responder(kDeviceInfo);
    FrameClient client(responder.url());
    EXPECT_EQ(client.deviceInfo(CSoapCallOptions().addressing("http://example.org/Act")), 42);
    const std::string request = responder.request();
    // The pattern is that of a random UUID: the third group starts with the version digit 4 and
    // the fourth with 8, 9, a or b. Upper-case digits would not match.
    EXPECT_TRUE(
        std::regex_match(elementText(request, "wsa5:MessageID"),
                         std::regex("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << request;
    EXPECT_EQ(elementText(request, "wsa5:To"), responder.url());
    EXPECT_EQ(elementText(request, "wsa5:Action"), "http://example.org/Act");
    // Addressing and security share the SOAP header, so adding the one must not drop or spoil the
    // other.
    EXPECT_TRUE(digestHolds(tokenOf(request), "Pa55word"));
}

TEST(SoapRequest, SendsAttachmentsAsMtomWhenAsked)
{
    // An attachment makes the message multipart/related either way; what the option changes is the
    // type parameter, which names XOP just for MTOM.
    for (const bool bMtom : {false, true}) {
        SCOPED_TRACE(bMtom);
        SoapResponder responder(kDeviceInfo);
        FrameClient client(responder.url());
        CSoapCallOptions options;
        if (bMtom)
            options.mtom();
        EXPECT_EQ(client.deviceInfo(options, 1, nullptr, true), 42);
        const std::string request = responder.request();
        EXPECT_NE(request.find("Content-Type: multipart/related"), std::string::npos) << request;
        // Comparing with bMtom checks both directions: the type must be there when asked for and
        // absent when not.
        EXPECT_EQ(request.find("type=\"application/xop+xml\"") != std::string::npos, bMtom) << request;
        EXPECT_NE(request.find("binary"), std::string::npos);
    }
}

TEST(SoapRequest, KeepsItsOwnTimeOut)
{
    // A socket that listens but never accepts: the request waits for an answer that does not come.
    const int iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in stAddress{};
    stAddress.sin_family = AF_INET;
    stAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t uiLength = sizeof stAddress;
    // The port in stAddress is still zero, so the system picks a free one. getsockname then writes
    // it back into stAddress, from which the URL is built.
    ASSERT_EQ(bind(iListen, reinterpret_cast<sockaddr*>(&stAddress), sizeof stAddress), 0);
    // The system completes connections into the backlog by itself. The client can thus connect and
    // send, and it is the wait for the reply that runs out.
    ASSERT_EQ(listen(iListen, 4), 0);
    ASSERT_EQ(getsockname(iListen, reinterpret_cast<sockaddr*>(&stAddress), &uiLength), 0);

    FrameClient client("http://127.0.0.1:" + std::to_string(ntohs(stAddress.sin_port)) + "/onvif/device_service");
    const auto start = std::chrono::steady_clock::now();
    // Both time-outs are one second, and running out of time is reported as 19.
    EXPECT_EQ(client.deviceInfo(CSoapCallOptions().timeOuts(1, 1)), 19);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The library's own receive time-out is 5 seconds.
    EXPECT_LT(elapsed, std::chrono::milliseconds(3500));
    // The lower bound tells a real wait from a failure at once, such as a refused connection,
    // which would also stay below the upper bound.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    close(iListen);
}

TEST(SoapRequest, NotesTheLocalAddress)
{
    // On loopback both ends of the connection have the same address, so the address that the
    // responder listens on is also the client's local one. The IPv6 text is expected without the
    // brackets a URL needs.
    for (const char* pszAddress : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(pszAddress);
        SoapResponder responder(kDeviceInfo, pszAddress);
        FrameClient client(responder.url());
        std::string strLocal;
        EXPECT_EQ(client.deviceInfo(CSoapCallOptions(), 1, &strLocal), 42);
        EXPECT_EQ(strLocal, pszAddress);
    }
}

TEST(SoapRequest, FailuresAndTheirLines)
{
    LogCapture log;
    FrameClient nowhere("");
    // An empty URL ends with a code and a log line of its own, before any of the codes for failed
    // calls come into play.
    EXPECT_EQ(nowhere.deviceInfo(), TAVRIN_E_NOT_SUPPORTED);
    EXPECT_TRUE(log.has("No Support."));

    SoapResponder refused(soapFault("ter:NotAuthorized"));
    FrameClient client(refused.url());
    // The callback returns 41 here as well, but call() replaces it by 34, the code for the
    // NotAuthorized fault.
    EXPECT_EQ(client.deviceInfo(), 34);
    EXPECT_TRUE(log.has("Get device Info fail, retcode : 34, url : " + refused.url()));
    // The same fault again, now with the callback's own result let through.
    EXPECT_EQ(client.deviceInfo(CSoapCallOptions().returnOperationResult()), 41);
    // One request for each of the two calls: a refused call is not sent a second time.
    EXPECT_EQ(refused.requests().size(), 2u);
}

TEST(SoapRequest, AnEnumerationTextOutsideItsTableMakesTheReplyUnreadable)
{
    // The manufacturer read as an enumeration, as the operations of a plus client read theirs.
    class EnumClient : public CSoapClient {
    public:
        explicit EnumClient(const std::string& url) : CSoapClient(deviceNameSpaces.data()) { setUrl(url); }
        // Gives 0 when the text can be read. A missing manufacturer and a text that the table
        // cannot read both end in unreadableReply, which makes call() report 19 although the
        // exchange itself went well.
        int manufacturer(const CEnumTable& table, int& iValue)
        {
            return call("Get device Info fail", [&](soap* pstSoap, const char* pszUrl) {
                _tds__GetDeviceInformation request;
                _tds__GetDeviceInformationResponse response;
                if (soap_call___tds__GetDeviceInformation(pstSoap, pszUrl, nullptr, &request, response) != 0)
                    return -1;
                return response.Manufacturer && table.read(*response.Manufacturer, iValue) ? 0
                                                                                           : unreadableReply(pstSoap);
            });
        }
    };
    static constexpr tagEnumText kKnown[] = {{0, "Other"}, {1, "M"}};
    // "M" is neither listed here nor a decimal number, so read has no way to accept it.
    static constexpr tagEnumText kUnknown[] = {{0, "Other"}};
    SoapResponder responder(kDeviceInfo);
    EnumClient client(responder.url());
    // 7 is in neither table, so it shows whether iValue was written: it becomes 1 on success and
    // stays 7 on failure.
    int iValue = 7;
    EXPECT_EQ(client.manufacturer(kKnown, iValue), 0);
    EXPECT_EQ(iValue, 1);
    // Created after the successful call, so the line found below belongs to the failing one.
    LogCapture log;
    iValue = 7;
    EXPECT_EQ(client.manufacturer(kUnknown, iValue), 19);
    EXPECT_EQ(iValue, 7);
    EXPECT_TRUE(log.has("Get device Info fail, retcode : 19, url : " + responder.url()));
}

// find takes listed texts with exact case. read also takes decimal numbers that fit an int, with a
// minus sign but without plus sign, blanks or trailing characters.
TEST(EnumTable, ReadsTableTextsAndNumbersAndWritesNumbersItDoesNotList)
{
    static constexpr tagEnumText kRatios[] = {{0, "4:3"}, {1, "16:9"}, {5, "Custom"}};
    const CEnumTable table(kRatios);
    struct Case {
        const char* pszText;
        bool bFound; // by find: table texts only
        bool bRead;  // by read: table texts and decimal numbers
        // -7 stands for "not written", as both results start from that value.
        int iValue;  // when read
    };
    const Case cases[] = {
        {"4:3", true, true, 0},           {"Custom", true, true, 5},
        {"custom", false, false, -7},     {"7", false, true, 7},
        {"-2", false, true, -2},          {"2147483647", false, true, 2147483647},
        {"2147483648", false, false, -7}, {"+3", false, false, -7},
        {" 3", false, false, -7},         {"3x", false, false, -7},
        {"", false, false, -7},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.pszText);
        int iFound = -7;
        EXPECT_EQ(table.find(item.pszText, iFound), item.bFound);
        // For "7", find fails and leaves -7, while read gives 7, so the expected value depends on
        // bFound here. Likewise 2147483647 is read as the largest int, and 2147483648 is refused
        // rather than wrapped.
        EXPECT_EQ(iFound, item.bFound ? item.iValue : -7);
        int iRead = -7;
        EXPECT_EQ(table.read(item.pszText, iRead), item.bRead);
        EXPECT_EQ(iRead, item.iValue);
    }
    EXPECT_EQ(table.text(1), "16:9");
    // A number outside the table is written in decimal, a form that read accepts again, so an
    // unlisted value survives a round trip.
    EXPECT_EQ(table.text(9), "9");
    EXPECT_EQ(table.text(-1), "-1");
}

// One thread keeps swapping the login while another sends requests. Each request must carry a user
// and a digest from the same login.
TEST(SoapRequest, CredentialsChangeWhileRequestsRun)
{
    SoapResponder responder(kDeviceInfo);
    FrameClient client(responder.url(), "first", "first-password");
    // Atomic because one thread writes it while the other reads it.
    std::atomic<bool> bDone{false};
    std::thread changer([&] {
        for (int i = 0; !bDone; ++i) {
            COnvifLoginInfo stLogin;
            stLogin.m_strUserName = i % 2 ? "first" : "second";
            // The password follows from the user name, so a mixed pair can be detected: user
            // "first" signed with "second-password" fails the digest check below. The login given
            // to the constructor follows the same pattern.
            stLogin.m_strPassword = stLogin.m_strUserName + "-password";
            client.setLoginInfo(stLogin);
        }
    });
    // The checks in this loop do not end the test on failure, so the join below is always reached;
    // destroying a thread that was not joined would terminate the program.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(client.deviceInfo(), 42);
    bDone = true;
    // The thread uses client and bDone by reference, so it has to end before they go out of scope.
    changer.join();
    for (const std::string& request : responder.requests()) {
        const Token token = tokenOf(request);
        EXPECT_TRUE(digestHolds(token, token.strUser + "-password")) << request;
    }
}

TEST(SoapDuration, WritesHoursMinutesSecondsAndReadsAnyForm)
{
    soap* pstSoap = soap_new();
    struct Out {
        long long llMs;
        const char* pszText;
    };
    // Zero and whole days have short forms; otherwise hours, minutes and seconds are all written,
    // even when zero. A fraction has three digits, and a minus sign stands before the P. 90061001
    // is 86400000 + 3600000 + 60000 + 1000 + 1, hence "P1DT1H1M1.001S".
    const Out outs[] = {
        {10000, "PT0H0M10S"},  {0, "PT0S"},       {500, "PT0H0M0.500S"},        {3600000, "PT1H0M0S"},
        {-61000, "-PT0H1M1S"}, {86400000, "P1D"}, {90061001, "P1DT1H1M1.001S"},
    };
    for (const Out& item : outs)
        EXPECT_STREQ(soap_xsd__duration2s(pstSoap, item.llMs), item.pszText) << item.llMs;

    struct In {
        const char* pszText;
        long long llMs; // -2: refused
    };
    // Fractions are rounded to whole milliseconds: 1.2345 s is 1234.5 ms and gives 1235. A year
    // counts as 360 days, 360 * 86400000 = 31104000000. Refused are a duration without any part, a
    // missing P, parts out of order, a point without digits, hours without the T, and a number too
    // large.
    const In ins[] = {
        {"PT10S", 10000},    {"PT0H0M10S", 10000}, {"PT1M", 60000},     {"PT0.5S", 500},
        {"PT1.2345S", 1235}, {"P1D", 86400000},    {"-PT1H", -3600000}, {"P1Y", 31104000000},
        {" PT5S", 5000},     {"PT", -2},           {"P", -2},           {"10S", -2},
        {"PT1S2M", -2},      {"PT1.S", -2},        {"P1H", -2},         {"PT99999999999999999999S", -2},
    };
    for (const In& item : ins) {
        LONG64 llValue = 7;
        // The context is shared by all cases, so an error left by a refused text is cleared before
        // the next one is judged.
        pstSoap->error = SOAP_OK;
        const int iRet = soap_s2xsd__duration(pstSoap, item.pszText, &llValue);
        if (item.llMs == -2) {
            EXPECT_NE(iRet, SOAP_OK) << item.pszText;
        } else {
            EXPECT_EQ(iRet, SOAP_OK) << item.pszText;
            EXPECT_EQ(llValue, item.llMs) << item.pszText;
        }
    }
    soap_free(pstSoap);
}

} // namespace

namespace {

// Which of a 401's challenges the SOAP requests answer: Digest with SHA-256 before MD5, qop auth or none.
TEST(SoapHttpDigest, AnswersTheStrongestChallengeThatItCan)
{
    struct Case {
        const char* what;
        std::vector<std::string> values;
        // Looked for as a substring, since the full answer holds values that the test does not
        // fix.
        const char* answer; // a part of the answer; null: no challenge is taken
    };
    // The SHA-256 case lists MD5 first, so taking the first usable challenge would fail it. In the
    // last three cases nothing can be answered: an unknown algorithm, a qop without auth, and a
    // scheme other than Digest.
    const Case cases[] = {
        {"MD5 named", {"Digest realm=\"r\", qop=\"auth\", nonce=\"n1\", algorithm=MD5"}, "algorithm=MD5"},
        {"no algorithm, which is MD5", {"Digest realm=\"r\", nonce=\"n1\""}, "response=\""},
        {"SHA-256 after MD5",
         {"Digest realm=\"r\", qop=\"auth\", nonce=\"n1\", algorithm=MD5",
          "Digest realm=\"r\", qop=\"auth\", nonce=\"n2\", algorithm=SHA-256"},
         "algorithm=SHA-256"},
        {"an algorithm that is not known", {"Digest realm=\"r\", nonce=\"n1\", algorithm=SHA-512-256"}, nullptr},
        {"auth-int alone", {"Digest realm=\"r\", qop=\"auth-int\", nonce=\"n1\""}, nullptr},
        {"Basic", {"Basic realm=\"r\""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSoapHttpDigest oDigest;
        EXPECT_EQ(oDigest.challenge(c.values), c.answer != nullptr);
        // Called even when no challenge was taken; the answer must then be an empty text and not a
        // half-filled header.
        const std::string strFirst = oDigest.authorization("u", "p", "POST", "/onvif/device_service");
        if (!c.answer) {
            EXPECT_EQ(strFirst, "");
            continue;
        }
        EXPECT_NE(strFirst.find(c.answer), std::string::npos) << strFirst;
        EXPECT_NE(strFirst.find("uri=\"/onvif/device_service\""), std::string::npos) << strFirst;
        // Each request that answers the same challenge counts up.
        if (strFirst.find("qop=auth") != std::string::npos) {
            EXPECT_NE(strFirst.find("nc=00000001"), std::string::npos) << strFirst;
            // The count is kept in oDigest, so the second answer has to come from the same object.
            // An answer without qop carries no count, which is why the case without qop skips this
            // check.
            const std::string strSecond = oDigest.authorization("u", "p", "POST", "/onvif/device_service");
            EXPECT_NE(strSecond.find("nc=00000002"), std::string::npos) << strSecond;
        }
    }
}

} // namespace
