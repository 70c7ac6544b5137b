// A raw HTTP responder on a loopback address for SOAP clients: it answers each connection with the next canned
// reply (the last one repeats), keeps every request as it arrived, and can hold a connection without answering.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simulator/soap_record.h"

class SoapResponder {
public:
    /** `address` is "127.0.0.1" or another IPv4 loopback address, or "::1". */
    explicit SoapResponder(std::vector<std::string> replies, const std::string& address = "127.0.0.1")
        : m_vecReplies(std::move(replies)), m_strAddress(address)
    {
        const bool bIpv6 = address.find(':') != std::string::npos;
        m_iListen = socket(bIpv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_storage stAddress{};
        socklen_t uiLength = 0;
        if (bIpv6) {
            auto& v6 = reinterpret_cast<sockaddr_in6&>(stAddress);
            v6.sin6_family = AF_INET6;
            inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr);
            uiLength = sizeof v6;
        } else {
            auto& v4 = reinterpret_cast<sockaddr_in&>(stAddress);
            v4.sin_family = AF_INET;
            inet_pton(AF_INET, address.c_str(), &v4.sin_addr);
            uiLength = sizeof v4;
        }
        if (bind(m_iListen, reinterpret_cast<sockaddr*>(&stAddress), uiLength) != 0 || listen(m_iListen, 8) != 0 ||
            getsockname(m_iListen, reinterpret_cast<sockaddr*>(&stAddress), &uiLength) != 0)
            ADD_FAILURE() << "cannot listen on " << address;
        m_iPort = ntohs(bIpv6 ? reinterpret_cast<sockaddr_in6&>(stAddress).sin6_port
                              : reinterpret_cast<sockaddr_in&>(stAddress).sin_port);
        m_oThread = std::thread([this] { serve(); });
    }

    explicit SoapResponder(const std::string& reply, const std::string& address = "127.0.0.1")
        : SoapResponder(std::vector<std::string>{reply}, address)
    {
    }

    ~SoapResponder()
    {
        m_bStop = true;
        m_oThread.join();
        close(m_iListen);
    }

    std::uint16_t port() const { return m_iPort; }

    std::string hostPort() const
    {
        return (m_strAddress.find(':') != std::string::npos ? "[" + m_strAddress + "]" : m_strAddress) + ":" +
               std::to_string(m_iPort);
    }

    std::string url(const std::string& path = "/onvif/device_service") const { return "http://" + hostPort() + path; }

    /** Every request so far, whole: header and body. */
    std::vector<std::string> requests() const
    {
        const std::lock_guard<std::mutex> guard(m_oLock);
        return m_vecRequests;
    }

    /**
     * Records the replies from now on under `label` rather than their operation's name: a reply that departs from
     * the schemas on purpose is listed by its label in simulator/onvif-departures.txt.
     */
    void setLabel(const std::string& label)
    {
        const std::lock_guard<std::mutex> guard(m_oLock);
        m_strLabel = label;
    }

    /** The one request, or the empty text; a second one fails the test. */
    std::string request() const
    {
        const std::vector<std::string> all = requests();
        EXPECT_LE(all.size(), 1u);
        return all.empty() ? std::string() : all.front();
    }

private:
    static bool waitReadable(int fd, int iMs)
    {
        pollfd item{fd, POLLIN, 0};
        return poll(&item, 1, iMs) == 1;
    }

    static bool complete(const std::string& request)
    {
        const std::size_t end = request.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const std::size_t field = request.find("Content-Length: ");
        if (field == std::string::npos || field > end)
            return true;
        return request.size() >= end + 4 + std::strtoul(request.c_str() + field + 16, nullptr, 10);
    }

    // A reply's body is recorded as the simulator's own are: under the label a test gave, else under the local name
    // of its body's first element.
    void recordReply(const std::string& reply) const
    {
        const std::size_t head = reply.find("\r\n\r\n");
        const std::string body = head == std::string::npos ? reply : reply.substr(head + 4);
        std::string label;
        {
            const std::lock_guard<std::mutex> guard(m_oLock);
            label = m_strLabel;
        }
        sim::recordSoap(label.empty() ? operationOf(body) : label, "reply", body);
    }

    static std::string operationOf(const std::string& body)
    {
        const auto local = [](const char* name) {
            const char* colon = std::strchr(name, ':');
            return std::string(colon ? colon + 1 : name);
        };
        pugi::xml_document document;
        if (!document.load_buffer(body.data(), body.size()))
            return "unreadable";
        for (pugi::xml_node part = document.document_element().first_child(); part; part = part.next_sibling())
            if (local(part.name()) == "Body")
                return part.first_child() ? local(part.first_child().name()) : "empty";
        return "unreadable";
    }

    void serve()
    {
        std::size_t uiNext = 0;
        while (!m_bStop) {
            if (!waitReadable(m_iListen, 50))
                continue;
            const int connection = accept4(m_iListen, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            std::string request;
            char buffer[4096];
            while (!complete(request) && waitReadable(connection, 10000)) {
                const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            {
                const std::lock_guard<std::mutex> guard(m_oLock);
                m_vecRequests.push_back(request);
            }
            const std::string& reply = m_vecReplies[std::min(uiNext++, m_vecReplies.size() - 1)];
            recordReply(reply);
            send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            shutdown(connection, SHUT_WR);
            while (waitReadable(connection, 2000) && recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
            close(connection);
        }
    }

    std::vector<std::string> m_vecReplies;
    std::string m_strAddress;
    mutable std::mutex m_oLock;
    std::vector<std::string> m_vecRequests;
    std::string m_strLabel;
    int m_iListen = -1;
    std::uint16_t m_iPort = 0;
    std::atomic<bool> m_bStop{false};
    std::thread m_oThread;
};

inline std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

/** A SOAP 1.2 envelope with the prefixes "env", "tds" and "tt" and any `extra` declarations. */
inline std::string soapEnvelope(const std::string& body, const std::string& extra = "")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" " +
           extra + "><env:Body>" + body + "</env:Body></env:Envelope>";
}

inline std::string soapOk(const std::string& body, const std::string& extra = "")
{
    return httpReply("200 OK", soapEnvelope(body, extra));
}

/** A SOAP 1.2 fault with an ONVIF subcode such as "ter:NotAuthorized", or none for an empty text. */
inline std::string soapFault(const std::string& subcode, const std::string& reason = "refused")
{
    std::string code = "<env:Code><env:Value>env:Sender</env:Value>";
    if (!subcode.empty())
        code += "<env:Subcode><env:Value>" + subcode + "</env:Value></env:Subcode>";
    code += "</env:Code>";
    return httpReply("400 Bad Request", soapEnvelope("<env:Fault>" + code + "<env:Reason><env:Text xml:lang=\"en\">" +
                                                         reason + "</env:Text></env:Reason></env:Fault>",
                                                     "xmlns:ter=\"http://www.onvif.org/ver10/error\""));
}

/** The text of the first element whose qualified name is `tag` in `xml`, or the empty text. */
inline std::string elementText(const std::string& xml, const std::string& tag)
{
    for (std::size_t open = xml.find("<" + tag); open != std::string::npos; open = xml.find("<" + tag, open + 1)) {
        const char cNext = xml[open + 1 + tag.size()];
        if (cNext != '>' && cNext != ' ' && cNext != '/')
            continue;
        const std::size_t start = xml.find('>', open);
        if (xml[start - 1] == '/')
            return std::string();
        const std::size_t end = xml.find("</" + tag + ">", start);
        return end == std::string::npos ? std::string() : xml.substr(start + 1, end - start - 1);
    }
    return std::string();
}
