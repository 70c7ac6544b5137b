// The SOAP helpers against a raw HTTP responder on the loopback address: faults as a device sends them, the
// security header as it goes out, and the values that the helpers make.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "base/network_param.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"

namespace {

// Accepts one connection on 127.0.0.1, keeps the request and answers with a fixed reply.
class OneShotResponder {
public:
    // Binds to port 0, so that the system picks a free port, and reads the choice back with
    // getsockname. A client may connect as soon as the constructor returns, because the socket is
    // already listening and holds the connection until the thread accepts it.
    explicit OneShotResponder(std::string reply) : m_strReply(std::move(reply))
    {
        m_iListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_iListen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_iListen, 1) != 0 ||
            getsockname(m_iListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "cannot listen on the loopback address";
        m_iPort = ntohs(address.sin_port);
        // Started last, because serve() uses the listening socket and the reply, which must be in
        // place by then.
        m_oThread = std::thread([this] { serve(); });
    }

    // Waits for the thread before closing the socket that it polls. If no client ever connects,
    // the wait ends with the ten-second limit in waitReadable(). After request() the thread is
    // already joined, and joining it twice would throw.
    ~OneShotResponder()
    {
        if (m_oThread.joinable())
            m_oThread.join();
        close(m_iListen);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_iPort) + "/onvif/device_service"; }

    /** The request as it arrived, once the exchange is over. */
    const std::string& request()
    {
        // The thread fills m_strRequest without a lock. Joining it first is what makes reading the
        // string here correct, and later calls simply return the same text.
        if (m_oThread.joinable())
            m_oThread.join();
        return m_strRequest;
    }

private:
    // Waits at most ten seconds, so a stuck exchange fails the test instead of hanging it. A
    // connection closed by the peer also counts as readable, and recv then reports the end.
    static bool waitReadable(int fd)
    {
        pollfd item{fd, POLLIN, 0};
        return poll(&item, 1, 10000) == 1;
    }

    // Tells whether the whole request has arrived: first the blank line that ends the headers,
    // then as many body bytes as Content-Length announces. A request without that field is
    // complete with its headers; a match beyond the headers belongs to the body and is ignored.
    bool complete() const
    {
        const std::size_t end = m_strRequest.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const std::size_t field = m_strRequest.find("Content-Length: ");
        if (field == std::string::npos || field > end)
            return true;
        // The 4 skips the blank-line sequence and the 16 is the length of "Content-Length: ". With
        // the headers ending at offset 200 and a length of 50, the request is complete at 254
        // bytes.
        return m_strRequest.size() >= end + 4 + std::strtoul(m_strRequest.c_str() + field + 16, nullptr, 10);
    }

    // Runs on the responder's thread: takes one connection, reads the request to its end, sends
    // the fixed reply and waits for the client to finish. A client that does not appear within the
    // limit leaves the request empty.
    void serve()
    {
        if (!waitReadable(m_iListen))
            return;
        const int connection = accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        char buffer[4096];
        // complete() is asked first. The client keeps its side open while it waits for the answer,
        // so polling again after the last byte would only run into the time limit.
        while (!complete() && waitReadable(connection)) {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            // Zero means that the client closed its side, a negative value an error. What has
            // arrived so far is kept, and the reply is still tried.
            if (got <= 0)
                break;
            m_strRequest.append(buffer, static_cast<std::size_t>(got));
        }
        // Without MSG_NOSIGNAL, a client that has already closed the connection would raise
        // SIGPIPE and end the whole test program.
        send(connection, m_strReply.data(), m_strReply.size(), MSG_NOSIGNAL);
        // Closes only the sending side, which marks the end of the reply for the client while its
        // remaining data can still be read.
        shutdown(connection, SHUT_WR);
        // Reads and discards until the client closes. Closing a TCP socket with unread data can
        // reset the connection and cost the client the end of the reply.
        while (waitReadable(connection) && recv(connection, buffer, sizeof buffer, 0) > 0) {
        }
        close(connection);
    }

    std::string m_strReply;
    // Written by the thread and read by the test only after the join in request().
    std::string m_strRequest;
    int m_iListen = -1;
    int m_iPort = 0;
    std::thread m_oThread;
};

// Puts a body behind the headers of a SOAP 1.2 reply. The length is taken in bytes, as HTTP counts
// it, so UTF-8 bodies come out right, and "Connection: close" fits a responder that serves a
// single exchange.
std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Wraps a body in a SOAP 1.2 envelope. Only the env prefix is declared here; the caller passes the
// declarations of the other prefixes its body uses as ready attribute text.
std::string soap12(const std::string& namespaces, const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" " +
           namespaces + "><env:Body>" + body + "</env:Body></env:Envelope>";
}

constexpr const char* kErrorNs = "xmlns:ter=\"http://www.onvif.org/ver10/error\"";

// Builds a SOAP 1.2 fault with the code Sender. An empty subcode leaves the Subcode element out
// altogether, which the conversion treats differently from an unknown subcode: 19 against -1.
std::string fault12(const std::string& subcode, const std::string& reason)
{
    std::string code = "<env:Code><env:Value>env:Sender</env:Value>";
    if (!subcode.empty())
        code += "<env:Subcode><env:Value>" + subcode + "</env:Value></env:Subcode>";
    code += "</env:Code>";
    return soap12(kErrorNs, "<env:Fault>" + code + "<env:Reason><env:Text xml:lang=\"en\">" + reason +
                                "</env:Text></env:Reason></env:Fault>");
}

// A heap context that SoapInit prepares and that is released as the request frame releases it.
struct ContextDeleter {
    // The order is fixed by gSOAP: soap_destroy deletes the C++ objects that the context manages,
    // soap_end frees its other temporary data, and soap_free releases the context that both still
    // need.
    void operator()(soap* pstSoap) const
    {
        soap_destroy(pstSoap);
        soap_end(pstSoap);
        soap_free(pstSoap);
    }
};
using Context = std::unique_ptr<soap, ContextDeleter>;

Context deviceContext()
{
    Context context(soap_new());
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_EQ(CSoapFunc::SoapInit(deviceNameSpaces.data(), context.get()), 0);
    return context;
}

// Makes one simple call for the tests to look at. The result code is also left in the context's
// error field, which is where ConvertSoapError is tested from.
int callGetSystemDateAndTime(soap* pstSoap, const std::string& url, _tds__GetSystemDateAndTimeResponse& response)
{
    _tds__GetSystemDateAndTime request;
    return soap_call___tds__GetSystemDateAndTime(pstSoap, url.c_str(), nullptr, &request, response);
}

// strReply is the complete HTTP response, status line and headers included, so a case can also
// describe an answer that holds no SOAP at all.
struct FaultCase {
    const char* pszName;
    std::string strReply;
    int iExpected;
};

TEST(ConvertSoapError, MapsWhatDevicesAnswer)
{
    // A small but valid answer for the success case; it leaves out the optional time zone and UTC
    // time.
    const std::string dateTime = soap12("xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                                        "xmlns:tt=\"http://www.onvif.org/ver10/schema\"",
                                        "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
                                        "<tt:DateTimeType>NTP</tt:DateTimeType><tt:DaylightSavings>false"
                                        "</tt:DaylightSavings></tds:SystemDateAndTime>"
                                        "</tds:GetSystemDateAndTimeResponse>");
    // The subcode counts by its namespace, so "e:NotAuthorized" gives 34 just like
    // "ter:NotAuthorized". Two reason texts count as well: the weak-password one gives 109 and the
    // 401 one gives 34, the latter in SOAP 1.1 and 1.2 alike. A SOAP 1.1 faultcode is not read as
    // a subcode, so there NotAuthorized alone gives only 19.
    const FaultCase cases[] = {
        {"success", httpReply("200 OK", dateTime), 0},
        {"not authorized", httpReply("400 Bad Request", fault12("ter:NotAuthorized", "Sender not authorized")), 34},
        {"not authorized, other prefix",
         httpReply("500 Internal Server Error",
                   soap12("xmlns:e=\"http://www.onvif.org/ver10/error\"",
                          "<env:Fault><env:Code><env:Value>env:Sender</env:Value><env:Subcode><env:Value>"
                          "e:NotAuthorized</env:Value></env:Subcode></env:Code><env:Reason><env:Text "
                          "xml:lang=\"en\">no</env:Text></env:Reason></env:Fault>")),
         34},
        {"weak password", httpReply("400 Bad Request", fault12("ter:RemoteUserWithWeakPassword", "weak")), 109},
        {"weak password by text", httpReply("400 Bad Request", fault12("ter:Other", "Remote user with weak password")),
         109},
        {"invalid argument", httpReply("400 Bad Request", fault12("ter:InvalidArgVal", "bad value")), 5},
        {"not supported", httpReply("500 Internal Server Error", fault12("ter:ActionNotSupported", "no")), 8},
        {"401 as fault text", httpReply("500 Internal Server Error", fault12("", "HTTP/1.1 401 Unauthorized")), 34},
        {"unknown subcode", httpReply("400 Bad Request", fault12("ter:NoProfile", "no such profile")), -1},
        {"no subcode", httpReply("500 Internal Server Error", fault12("", "something broke")), 19},
        {"SOAP 1.1 fault",
         httpReply("500 Internal Server Error",
                   "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" " + std::string(kErrorNs) +
                       "><s:Body><s:Fault><faultcode>ter:NotAuthorized</faultcode><faultstring>refused"
                       "</faultstring></s:Fault></s:Body></s:Envelope>"),
         19},
        {"SOAP 1.1 fault with the 401 text",
         httpReply("500 Internal Server Error",
                   "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault><faultcode>"
                   "s:Client</faultcode><faultstring>HTTP/1.1 401 Unauthorized</faultstring></s:Fault></s:Body>"
                   "</s:Envelope>"),
         34},
        {"HTTP 401",
         "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"x\", nonce=\"1\"\r\n"
         "Content-Length: 0\r\nConnection: close\r\n\r\n",
         34},
        {"no SOAP reply", httpReply("200 OK", "this is not XML"), 19},
    };
    for (const FaultCase& item : cases) {
        SCOPED_TRACE(item.pszName);
        // A new responder for each case, since one serves a single connection.
        OneShotResponder responder(item.strReply);
        // A new context as well, so that no fault or error of the case before can influence the
        // conversion.
        Context context = deviceContext();
        _tds__GetSystemDateAndTimeResponse response;
        // The return value is dropped on purpose: the conversion has to work from what the call
        // left in the context.
        callGetSystemDateAndTime(context.get(), responder.url(), response);
        EXPECT_EQ(CSoapFunc::ConvertSoapError(context.get()), item.iExpected) << context->error;
    }
}

TEST(ConvertSoapError, TransportFailuresAndCleanContexts)
{
    // A bound socket that does not listen refuses every connection.
    const int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding without listening keeps the port taken, so no other program can start to listen on
    // it while the test counts on a refusal.
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);

    Context context = deviceContext();
    _tds__GetSystemDateAndTimeResponse response;
    EXPECT_NE(callGetSystemDateAndTime(
                  context.get(), "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/onvif", response),
              SOAP_OK);
    EXPECT_EQ(CSoapFunc::ConvertSoapError(context.get()), 19);
    // Closed only after the call, since the port has to stay reserved until the connection has
    // been refused.
    close(closed);

    // Whatever the fault holds, a context without error is a success.
    *soap_faultstring(context.get()) = "HTTP/1.1 401 Unauthorized";
    // The fault text set above would give 34 if it were looked at. With the error field cleared
    // the result must be 0, so that field is what decides first.
    context->error = SOAP_OK;
    EXPECT_EQ(CSoapFunc::ConvertSoapError(context.get()), 0);
}

TEST(SoapInit, RefusesWhatCannotBeUsedAndTakesTheTimeOut)
{
    // A missing context and, below, a missing namespace table are both refused with -1, the
    // failure value of these helpers.
    EXPECT_EQ(CSoapFunc::SoapInit(deviceNameSpaces.data(), nullptr), -1);
    Context context(soap_new());
    EXPECT_EQ(CSoapFunc::SoapInit(nullptr, context.get()), -1);

    // Changes the time-out in a global object that the whole test program shares. The 7 must reach
    // the context; the 30 shows up in none of its four time-outs.
    ASSERT_EQ(goNetworkParam.setRevTimeOut(7, 30), 0);
    EXPECT_EQ(CSoapFunc::SoapInit(deviceNameSpaces.data(), context.get()), 0);
    // Set to other values before the checks: the context still holds 7 afterwards, so SoapInit
    // copies the time-out and later changes do not reach a prepared context. It also keeps the 7
    // from leaking into later tests.
    ASSERT_EQ(goNetworkParam.setRevTimeOut(5, 60), 0);
    // gSOAP reads positive time-outs as seconds, so one setting governs receiving, sending,
    // connecting and accepting alike.
    EXPECT_EQ(context->recv_timeout, 7);
    EXPECT_EQ(context->send_timeout, 7);
    EXPECT_EQ(context->connect_timeout, 7);
    EXPECT_EQ(context->accept_timeout, 7);
}

TEST(SoapCall, TextsTravelAsUtf8)
{
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // joined up, the C and E of "CET" would become part of the last escape.
    const std::string zone = "M\xc3\xbcnchen\xe2\x80\x93"
                             "CET-1"; // a u-umlaut and an en dash
    OneShotResponder responder(httpReply(
        "200 OK", soap12("xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                         "xmlns:tt=\"http://www.onvif.org/ver10/schema\"",
                         "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual"
                         "</tt:DateTimeType><tt:DaylightSavings>true</tt:DaylightSavings><tt:TimeZone><tt:TZ>" +
                             zone +
                             "</tt:TZ></tt:TimeZone><tt:Unknown>skipped</tt:Unknown></tds:SystemDateAndTime>"
                             "</tds:GetSystemDateAndTimeResponse>")));
    Context context = deviceContext();
    _tds__GetSystemDateAndTimeResponse response;
    ASSERT_EQ(callGetSystemDateAndTime(context.get(), responder.url(), response), SOAP_OK);
    // Optional elements arrive as pointers that stay null when absent, so each level is checked
    // before the next one is followed.
    ASSERT_NE(response.SystemDateAndTime, nullptr);
    ASSERT_NE(response.SystemDateAndTime->TimeZone, nullptr);
    // Compared byte for byte: the u-umlaut must arrive as its two UTF-8 bytes and the dash as its
    // three, not converted to another character set.
    EXPECT_EQ(response.SystemDateAndTime->TimeZone->TZ, zone);
    EXPECT_TRUE(response.SystemDateAndTime->DaylightSavings);
    // The reply holds no UTC time, so the pointer stays null; the unknown element that it does
    // hold is skipped without an error.
    EXPECT_EQ(response.SystemDateAndTime->UTCDateTime, nullptr);
}

// One worked digest. szNonce holds 19 characters and the terminating zero, and all 20 bytes enter
// the digest, which is why the Base64 forms of the nonces end in "AA=".
struct DigestVector {
    char szNonce[20];
    const char* pszCreated;
    const char* pszPassword;
    const char* pszNonceBase64;
    const char* pszDigestBase64;
};

// Computed apart from the library: Base64(SHA-1(nonce + created + password)), all 20 nonce bytes included.
const DigestVector kDigestVectors[] = {
    {"5a17c0ffee012345678", "2026-12-28T19:05:09Z", "Pa55word",
     "NWExN2MwZmZlZTAxMjM0NTY3OAA=", "bX3/oMfy3nfKseuaEvfvc07zeqI="},
    {"0000000000000000000", "2016-03-01T08:05:09Z", "", "MDAwMDAwMDAwMDAwMDAwMDAwMAA=", "pjFOZb9GGTF4rWp3cK63vQ5pwCw="},
    {"ffff12345678abcdef0", "2026-01-01T00:00:00Z", "p\xc3\xa4ss:w0rd",
     "ZmZmZjEyMzQ1Njc4YWJjZGVmMAA=", "EGwdlGF1mhMxYeJGu8Sser7HmMo="},
};

TEST(CalcDigest, MatchesTheUsernameTokenDigest)
{
    // Serves only as the owner of the Base64 strings made below, so it needs no SoapInit.
    Context context(soap_new());
    for (const DigestVector& vector : kDigestVectors) {
        SCOPED_TRACE(vector.pszCreated);
        // Twenty bytes is the length of a SHA-1 result.
        unsigned char digest[20] = {};
        // Success is 1 here, whereas EncryptHeader and CalcNonce report it with 0; a caller that
        // tests for 0 would take a good digest for a failure.
        ASSERT_EQ(COnvifFunc::CalcDigest(vector.pszCreated, vector.szNonce, 20, vector.pszPassword, digest), 1);
        // Given a null buffer, soap_s2base64 allocates the text from the context, and the
        // context's deleter frees it.
        EXPECT_STREQ(soap_s2base64(context.get(), digest, nullptr, 20), vector.pszDigestBase64);
    }
    unsigned char digest[20] = {};
    const DigestVector& first = kDigestVectors[0];
    // Each call leaves out one pointer. A null password is refused, while the empty password of
    // the second vector is a valid input.
    EXPECT_EQ(COnvifFunc::CalcDigest(nullptr, first.szNonce, 20, first.pszPassword, digest), -1);
    EXPECT_EQ(COnvifFunc::CalcDigest(first.pszCreated, nullptr, 20, first.pszPassword, digest), -1);
    EXPECT_EQ(COnvifFunc::CalcDigest(first.pszCreated, first.szNonce, 20, nullptr, digest), -1);
    EXPECT_EQ(COnvifFunc::CalcDigest(first.pszCreated, first.szNonce, 20, first.pszPassword, nullptr), -1);
}

TEST(EncryptHeader, SignedCallReachesTheDevice)
{
    OneShotResponder responder(
        httpReply("200 OK", soap12("xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" "
                                   "xmlns:tt=\"http://www.onvif.org/ver10/schema\"",
                                   "<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Media><tt:XAddr>"
                                   "http://127.0.0.1/onvif/media</tt:XAddr><tt:StreamingCapabilities/></tt:Media>"
                                   "<tt:Extension><tt:Replay/></tt:Extension></tds:Capabilities>"
                                   "</tds:GetCapabilitiesResponse>")));
    Context context = deviceContext();
    // This vector has a non-ASCII password with a colon in it, and the user name below is
    // non-ASCII too, so both must reach the digest and the header as unchanged UTF-8.
    const DigestVector& vector = kDigestVectors[2];
    // A first token is overwritten, not doubled.
    ASSERT_EQ(
        COnvifFunc::EncryptHeader("", kDigestVectors[0].szNonce, "2000-01-01T00:00:00Z", "old", "old", context.get()),
        0);
    ASSERT_EQ(COnvifFunc::EncryptHeader("", vector.szNonce, vector.pszCreated, "j\xc3\xbcrgen", vector.pszPassword,
                                        context.get()),
              0);
    const std::string messageId = COnvifFunc::CalcGuid();
    // The identifier is copied into the context's memory, so it stays valid until the context is
    // released, which happens after the call has been sent.
    context->header->wsa5__MessageID = soap_strdup(context.get(), messageId.c_str());

    _tds__GetCapabilities request;
    request.Category.push_back(tt__CapabilityCategory__All);
    _tds__GetCapabilitiesResponse response;
    ASSERT_EQ(soap_call___tds__GetCapabilities(context.get(), responder.url().c_str(), nullptr, &request, response),
              SOAP_OK);
    ASSERT_NE(response.Capabilities, nullptr);
    ASSERT_NE(response.Capabilities->Media, nullptr);
    ASSERT_NE(response.Capabilities->Media->XAddr, nullptr);
    EXPECT_EQ(*response.Capabilities->Media->XAddr, "http://127.0.0.1/onvif/media");
    // The reply's Replay element is present but empty, so its object exists while the address
    // inside it stays null. Code that reads the address has to check both levels.
    ASSERT_NE(response.Capabilities->Extension, nullptr);
    ASSERT_NE(response.Capabilities->Extension->Replay, nullptr);
    EXPECT_EQ(response.Capabilities->Extension->Replay->XAddr, nullptr);

    // request() waits for the responder's thread, so it may only come after the call; before it,
    // it would wait for a connection that nobody has made yet.
    const std::string& sent = responder.request();
    EXPECT_NE(sent.find("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\""), std::string::npos) << sent;
    // The error namespace must not be declared in the request, the same condition that the plus
    // service test places on its envelope.
    EXPECT_EQ(sent.find("ver10/error"), std::string::npos);
    // The pattern allows white space between the elements but nothing else, so a second token or a
    // wsu:Id attribute would make it fail. The vector's texts go in unescaped, which works because
    // this digest and nonce contain no plus sign; another vector might need escaping.
    const std::regex token("<wsse:Security SOAP-ENV:mustUnderstand=\"true\">\\s*<wsse:UsernameToken>\\s*"
                           "<wsse:Username>j\xc3\xbcrgen</wsse:Username>\\s*"
                           "<wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
                           "oasis-200401-wss-username-token-profile-1.0#PasswordDigest\">" +
                           std::string(vector.pszDigestBase64) +
                           "</wsse:Password>\\s*"
                           "<wsse:Nonce>" +
                           vector.pszNonceBase64 + "</wsse:Nonce>\\s*<wsu:Created>" + vector.pszCreated +
                           "</wsu:Created>\\s*</wsse:UsernameToken>\\s*</wsse:Security>");
    EXPECT_TRUE(std::regex_search(sent, token)) << sent;
    EXPECT_NE(sent.find("<wsa5:MessageID>" + messageId + "</wsa5:MessageID>"), std::string::npos);
    EXPECT_NE(sent.find("<tds:Category>All</tds:Category>"), std::string::npos);
}

TEST(EncryptHeader, RefusesMissingParts)
{
    Context context = deviceContext();
    const DigestVector& vector = kDigestVectors[0];
    // Each of the three calls leaves out one required part: the context, the nonce or the creation
    // time.
    EXPECT_EQ(COnvifFunc::EncryptHeader("", vector.szNonce, vector.pszCreated, "u", "p", nullptr), -1);
    EXPECT_EQ(COnvifFunc::EncryptHeader("", nullptr, vector.pszCreated, "u", "p", context.get()), -1);
    EXPECT_EQ(COnvifFunc::EncryptHeader("", vector.szNonce, nullptr, "u", "p", context.get()), -1);
    // Without an identifier, or with an empty one, which an xs:ID cannot be, the token carries no wsu:Id at all.
    for (const char* pszId : {static_cast<const char*>(nullptr), ""}) {
        // Both rounds use the same context, so the second one also runs on a header that already
        // holds a token.
        ASSERT_EQ(COnvifFunc::EncryptHeader(pszId, vector.szNonce, vector.pszCreated, "u", "p", context.get()), 0);
        EXPECT_EQ(context->header->wsse__Security->UsernameToken->wsu__Id, nullptr);
    }
}

// The first four characters of a nonce are its counter in hexadecimal: a nonce that starts with
// "00ff" gives 255.
unsigned counterOf(const char* pszNonce)
{
    return static_cast<unsigned>(std::stoul(std::string(pszNonce, 4), nullptr, 16));
}

TEST(CalcNonce, CountsAndFitsTheBuffer)
{
    // A buffer of 20 has room for 19 digits and the terminator, which is what the pattern below
    // asks for.
    char first[20] = {};
    ASSERT_EQ(COnvifFunc::CalcNonce(20, first), 0);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{19}")));

    // A refused call does not move the counter.
    EXPECT_EQ(COnvifFunc::CalcNonce(20, nullptr), -1);
    // Filled with a marker, because a size of 0 leaves no room even for a terminator and the
    // buffer must stay untouched.
    char unused[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(COnvifFunc::CalcNonce(0, unused), -1);
    EXPECT_EQ(unused[0], 'x');

    // Larger than a nonce needs: 20 digits and the terminator at index 20 are written, and the
    // marker at index 21 must survive.
    char second[64];
    std::memset(second, 'x', sizeof second);
    ASSERT_EQ(COnvifFunc::CalcNonce(64, second), 0);
    EXPECT_TRUE(std::regex_match(second, std::regex("[0-9a-f]{20}")));
    // The counter has 16 bits and wraps, so ffff is followed by 0000 and the mask keeps the
    // comparison right there. The step is exactly one although two refused calls lie between the
    // nonces.
    EXPECT_EQ(counterOf(second), (counterOf(first) + 1) & 0xffff);
    EXPECT_EQ(second[21], 'x');
}

TEST(CalcGuid, FreshIdentifiersLeaveTheApplicationsGenerator)
{
    // A random UUID of version 4 (RFC 4122): the version nibble 4, the variant bits 10.
    const std::regex format("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    // Takes the first number that seed 42 produces and then seeds again, so the generator stands
    // just before that same number.
    srand(42);
    const int expected = rand();
    srand(42);

    std::set<std::string> seen;
    // Two hundred identifiers in quick succession would expose a generator that is seeded from the
    // clock for each call, since it would repeat itself within the same tick.
    for (int i = 0; i < 200; ++i) {
        const std::string guid = COnvifFunc::CalcGuid();
        ASSERT_TRUE(std::regex_match(guid, format)) << guid;
        // insert() reports false in second when the set already holds the identifier.
        EXPECT_TRUE(seen.insert(guid).second) << "repeated " << guid;
    }
    // If CalcGuid had called rand() or srand(), the sequence would have moved on and this number
    // would differ from the one noted at the start.
    EXPECT_EQ(rand(), expected);
}

} // namespace
