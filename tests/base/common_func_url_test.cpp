#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/common_func.h"
#include "log_capture.h"

namespace {

struct ReplaceCase {
    const char* pszUrl;
    const char* pszHost;
    int iAddrType;
    int iPort;
    const char* pszExpected;
};

TEST(ReplaceUrl, PutsHostAndPortBehindTheScheme)
{
    const std::string longHost(80, 'h');
    const std::string longUrl = "http://" + longHost + ":65535/b";
    const ReplaceCase cases[] = {
        {"rtsp://H1:554/media/video1", "H2", 0, 8554, "rtsp://H2:8554/media/video1"},
        {"rtsp://H1:554/media/video1", "H2", 1, 8554, "rtsp://[H2]:8554/media/video1"},
        {"rtsp://H1:554/media/video1", "H2", 0, 0, "rtsp://H1:554/media/video1"},
        {"rtsp://H1:554", "H2", 0, 8554, "rtsp://H1:554"},
        {"", "H2", 0, 8554, ""},
        {"no scheme/x", "H2", 0, 80, "no scheme/x"},
        {"https://h/x", "10.0.0.2", 0, 443, "https://10.0.0.2:443/x"},
        {"http://10.0.0.1/onvif/device_service", "fe80::1", 0, 80, "http://[fe80::1]:80/onvif/device_service"},
        {"http://10.0.0.1/onvif/device_service", "[::1]", 1, 80, "http://[::1]:80/onvif/device_service"},
        {"http://[fe80::2]:8080/onvif/media", "192.168.1.9", 0, 80, "http://192.168.1.9:80/onvif/media"},
        {"rtsp://u:p@H1:554/x?y=1", "H2", 0, 8554, "rtsp://H2:8554/x?y=1"},
        {"http://a/b", longHost.c_str(), 0, 65535, longUrl.c_str()},
    };
    for (const ReplaceCase& c : cases) {
        EXPECT_EQ(CCommonFuncDEV::ReplaceUrl(c.pszUrl, c.pszHost, c.iAddrType, c.iPort), c.pszExpected)
            << c.pszUrl << " with " << c.pszHost;
    }
}

TEST(Replace2RtspUrl, EncodesTheCredentialsAndReplacesThoseThere)
{
    const struct {
        const char* pszUser;
        const char* pszPasswd;
        const char* pszUrl;
        const char* pszExpected;
    } cases[] = {
        {"admin", "", "rtsp://H2:8554/media/video1", "rtsp://admin:@H2:8554/media/video1"},
        {"", "", "rtsp://H2/x", "rtsp://:@H2/x"},
        {"us@r", "pa/ss:w@rd", "rtsp://H2:8554/x", "rtsp://us%40r:pa%2Fss%3Aw%40rd@H2:8554/x"},
        {"a b", "\xc3\xa9-._~", "rtsp://H2/x", "rtsp://a%20b:%C3%A9-._~@H2/x"},
        {"admin", "new", "rtsp://old:pw@H2:554/x", "rtsp://admin:new@H2:554/x"},
        {"u", "p", "rtsp://H2/a@b", "rtsp://u:p@H2/a@b"},
        {"u", "p", "rtsp://[::1]:554/x", "rtsp://u:p@[::1]:554/x"},
        {"u", "p", "url=rtsp://H2/x", "rtsp://u:p@H2/x"},
        {"u", "p", "http://H2/x", "http://H2/x"},
    };
    for (const auto& c : cases) {
        std::string url = c.pszUrl;
        CCommonFuncDEV::Replace2RtspUrl(c.pszUser, c.pszPasswd, url);
        EXPECT_EQ(url, c.pszExpected) << c.pszUrl;
    }
}

TEST(Replace2RtspUrl, LogsAnotherSchemeWithoutItsPassword)
{
    const LogCapture log;
    std::string url = "http://admin:secret@H2/x";
    CCommonFuncDEV::Replace2RtspUrl("u", "p", url);
    EXPECT_EQ(url, "http://admin:secret@H2/x");
    EXPECT_TRUE(log.has("Replace2RtspUrl fail, Can not find ‘rtsp://’, strUrl : http://admin:***@H2/x"));
}

TEST(MaskUrl, HidesOnlyThePassword)
{
    const std::pair<const char*, const char*> cases[] = {
        {"rtsp://admin:secret@10.0.0.1:554/x", "rtsp://admin:***@10.0.0.1:554/x"},
        {"rtsp://admin:se@cret@10.0.0.1/x", "rtsp://admin:***@10.0.0.1/x"},
        {"http://10.0.0.1:80/a:b@c", "http://10.0.0.1:80/a:b@c"},
        {"rtsp://admin@10.0.0.1/x", "rtsp://admin@10.0.0.1/x"},
        {"plain text", "plain text"},
    };
    for (const auto& [url, expected] : cases)
        EXPECT_EQ(CCommonFuncDEV::MaskUrl(url), expected);
}

TEST(IpAddressChecks, TellValidAddresses)
{
    const std::pair<const char*, int> v4[] = {
        {"192.168.0.1", 1}, {"10.1", 1},         {"0x7f.1", 1},  {"0.0.0.0", 0}, {"255.255.255.255", 0},
        {"255.255.0.0", 0}, {"camera.local", 0}, {"fe80::1", 0}, {nullptr, 0},
    };
    for (const auto& [text, expected] : v4)
        EXPECT_EQ(CCommonFuncDEV::IsValidIPV4(text), expected) << (text ? text : "null");

    const std::pair<const char*, int> v6[] = {
        {"fe80::1", 1},  {"::ffff:10.0.0.1", 1}, {"::", 0}, {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 0},
        {"10.0.0.1", 0}, {"[::1]", 0},           {"", 0},   {nullptr, 0},
    };
    for (const auto& [text, expected] : v6)
        EXPECT_EQ(CCommonFuncDEV::IsValidIPV6(text), expected) << (text ? text : "null");
}

TEST(GetHostByDomain, GivesTheDottedIpv4Address)
{
    std::string host = "old";
    EXPECT_EQ(CCommonFuncDEV::getHostByDomain("10.1.2.3", host), 0);
    EXPECT_EQ(host, "10.1.2.3");
    EXPECT_EQ(CCommonFuncDEV::getHostByDomain("localhost", host), 0);
    EXPECT_EQ(host, "127.0.0.1");

    host = "old";
    EXPECT_EQ(CCommonFuncDEV::getHostByDomain("::1", host), 17); // no IPv4 address
    EXPECT_EQ(host, "old");
}

/** A TCP socket bound to an ephemeral loopback port. */
class CLoopbackSocket {
public:
    CLoopbackSocket(int iFamily, bool bListen) : m_iSocket(socket(iFamily, SOCK_STREAM, 0))
    {
        sockaddr_storage address{};
        socklen_t length = 0;
        if (iFamily == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&address);
            in6->sin6_family = AF_INET6;
            in6->sin6_addr = in6addr_loopback;
            length = sizeof *in6;
        } else {
            auto* in = reinterpret_cast<sockaddr_in*>(&address);
            in->sin_family = AF_INET;
            in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            length = sizeof *in;
        }
        m_bReady = m_iSocket >= 0 && bind(m_iSocket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                   (!bListen || listen(m_iSocket, 4) == 0) &&
                   getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        m_usPort = ntohs(iFamily == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    ~CLoopbackSocket()
    {
        if (m_iSocket >= 0)
            close(m_iSocket);
    }
    CLoopbackSocket(const CLoopbackSocket&) = delete;
    CLoopbackSocket& operator=(const CLoopbackSocket&) = delete;

    bool ready() const { return m_bReady; }
    unsigned short port() const { return m_usPort; }

private:
    int m_iSocket;
    bool m_bReady = false;
    unsigned short m_usPort = 0;
};

TEST(GetLocalIP, GivesTheAddressOfTheRouteToTheRemote)
{
    const CLoopbackSocket listener(AF_INET, true);
    ASSERT_TRUE(listener.ready());
    std::string local = "old";
    EXPECT_EQ(CCommonFuncDEV::GetLocalIP("127.0.0.1", listener.port(), local), 0);
    EXPECT_EQ(local, "127.0.0.1");

    const CLoopbackSocket listener6(AF_INET6, true);
    if (listener6.ready()) {
        EXPECT_EQ(CCommonFuncDEV::GetLocalIP("::1", listener6.port(), local), 0);
        EXPECT_EQ(local, "::1");
    }
}

TEST(GetLocalIP, FailsWithoutAConnection)
{
    const CLoopbackSocket bound(AF_INET, false); // holds the port, accepts nothing
    ASSERT_TRUE(bound.ready());
    std::string local = "old";
    EXPECT_EQ(CCommonFuncDEV::GetLocalIP("127.0.0.1", bound.port(), local), -1);
    EXPECT_EQ(local, "old");
}

TEST(ParseUrl, ReadsThePortBehindTheHost)
{
    const struct {
        const char* pszUrl;
        int iResult;
        int iPort;
    } cases[] = {
        {"http://host:8080/path", 0, 8080},
        {"http://host/path", -1, 0},
        {"host", 0, 0},
        {"host:99", 0, 99},
        {"http://[::1]:8554/x", 0, 8554},
        {"http://[::1]/x", -1, 0},
        {"rtsp://host:554", 0, 554},
    };
    for (const auto& c : cases) {
        int port = -7;
        EXPECT_EQ(CCommonFuncDEV::parseUrl(c.pszUrl, port), c.iResult) << c.pszUrl;
        EXPECT_EQ(port, c.iPort) << c.pszUrl;
    }
    int port = -7;
    EXPECT_EQ(CCommonFuncDEV::parseUrl(nullptr, port), 5);
}

namespace fs = std::filesystem;

fs::perms permissionsOf(const fs::path& path)
{
    return fs::status(path).permissions() & fs::perms::all;
}

TEST(CreateDirectory, CreatesTheDirectoryOfAFileWithItsParents)
{
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("a/b/c/file.jpg"), 0);
    EXPECT_TRUE(fs::is_directory("a/b/c"));
    EXPECT_FALSE(fs::exists("a/b/c/file.jpg"));
    EXPECT_EQ(permissionsOf("a"), fs::perms::owner_all);
    EXPECT_EQ(permissionsOf("a/b/c"), fs::perms::owner_all);

    // Existing directories are fine and keep their mode.
    fs::permissions("a", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("a/b/c/other.jpg"), 0);
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("a/b/d/"), 0);
    EXPECT_TRUE(fs::is_directory("a/b/d"));
    EXPECT_EQ(permissionsOf("a"), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);

    const std::string absolute = (fs::current_path() / "abs" / "x" / "file").string();
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory(absolute.c_str()), 0);
    EXPECT_TRUE(fs::is_directory("abs/x"));

    // A bare file name or a file in the root names no directory to create.
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("file.jpg"), 0);
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("/file.jpg"), 0);
}

TEST(CreateDirectory, FailsWhereNoDirectoryCanStand)
{
    std::ofstream("plain") << "a file";
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("plain/sub/file"), -1);
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("plain/file"), -1);
    EXPECT_TRUE(fs::is_regular_file("plain"));

    const std::string tooLong = "long/" + std::string(260, 'd') + "/file";
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory(tooLong.c_str()), 5);
    EXPECT_FALSE(fs::exists("long"));

    EXPECT_EQ(CCommonFuncDEV::CreateDirectory(nullptr), -1);
}

TEST(CreateDirectory, NamesThePathItCouldNotServe)
{
    const LogCapture log;
    std::ofstream("blocker") << "a file";
    EXPECT_EQ(CCommonFuncDEV::CreateDirectory("blocker/sub/file"), -1);
    EXPECT_TRUE(log.has("Create Directory fail, path : blocker/sub/file"));
}

} // namespace

namespace {

TEST(HostAddress, TakesANameOrAnAddressAlone)
{
    const struct {
        const char* pszText;
        bool bHost;
    } cases[] = {
        {"", false},
        {" ", false},
        {" 127.0.0.1", false},
        {"127.0.0.1 ", false},
        {"127.0.0.1\t", false},
        {"127.0.0.1\n", false},
        {"came\x7fra", false},
        {"camera\r", false},
        {"[]", false},
        {"[", false},
        {"[::1", false},
        {"::1]", false},
        {"[127.0.0.1]", false},
        {"[::1]:80", false},
        {"127.0.0.1:80", false},
        {"camera:80", false},
        {"/", false},
        {"camera/onvif", false},
        {"http://camera", false},
        {"user@camera", false},
        {"a..b", false},
        {".camera", false},
        {"-camera.lan", false},
        {"camera-.lan", false},
        {"999.1.1.1", false},
        {"127.1", false},
        {".", false},
        {"camera..", false},
        {"127.0.0.1.", false},
        {"camera", true},
        {"localhost.", true},
        {"camera.lan.", true},
        {"camera.lan", true},
        {"cam-01.site_b.example", true},
        {"127.bogus", true},
        {"127.0.0.1", true},
        {"0.0.0.0", true},
        {"::1", true},
        {"fe80::1", true},
        {"[::1]", true},
        {"[fe80::1]", true},
        {"[::ffff:127.0.0.1]", true},
    };
    for (const auto& item : cases)
        EXPECT_EQ(CCommonFuncDEV::IsHostAddress(item.pszText), item.bHost) << '"' << item.pszText << '"';
    EXPECT_FALSE(CCommonFuncDEV::IsHostAddress(std::string("127.0.0.1\0", 10)));
    EXPECT_FALSE(CCommonFuncDEV::IsHostAddress(std::string(254, 'a')));
    EXPECT_FALSE(CCommonFuncDEV::IsHostAddress(std::string(64, 'a') + ".lan"));
    EXPECT_TRUE(CCommonFuncDEV::IsHostAddress(std::string(63, 'a') + ".lan"));
    EXPECT_TRUE(CCommonFuncDEV::IsHostAddress(
        std::string(253, 'a').replace(63, 1, ".").replace(127, 1, ".").replace(191, 1, ".") + "."));
}

TEST(HostAddress, AUrlNamesAHostAndAtMostAPort)
{
    const struct {
        const char* pszUrl;
        const char* pszHost;
        bool bUrl;
    } cases[] = {
        {"", "", false},
        {"camera", "", false},
        {"://camera/x", "", false},
        {"rtsp://", "", false},
        {"rtsp:///media", "", false},
        {"rtsp://[]/media", "", false},
        {"rtsp://[::1/media", "", false},
        {"rtsp://::1/media", "", false},
        {"rtsp:// camera/media", " camera", false},
        {"rtsp://camera/me dia", "camera", false},
        {"rtsp://camera/media\r\nX: y", "camera", false},
        {"rtsp://camera:/media", "camera", false},
        {"rtsp://camera:0/media", "camera", false},
        {"rtsp://camera:65536/media", "camera", false},
        {"rtsp://camera:8o/media", "camera", false},
        {"rtsp://camera", "camera", true},
        {"rtsp://camera/", "camera", true},
        {"rtsp://127.0.0.1:554/media/video1", "127.0.0.1", true},
        {"rtsp://admin:pa:ss@127.0.0.1:554/media", "127.0.0.1", true},
        {"http://[::1]:8080/onvif/device_service", "::1", true},
        {"http://[fe80::1]/onvif", "fe80::1", true},
        {"rtmp://cloud.example:1935/live?key=1", "cloud.example", true},
        {"http://camera.lan#top", "camera.lan", true},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(CCommonFuncDEV::IsHostUrl(item.pszUrl), item.bUrl) << '"' << item.pszUrl << '"';
        EXPECT_EQ(CCommonFuncDEV::HostOf(item.pszUrl), item.pszHost) << '"' << item.pszUrl << '"';
    }
}

} // namespace
