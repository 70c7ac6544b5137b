// The device login: how the device is addressed, which ports it serves, what kind of device it is, and the
// channel tables and login data that the session then works with.
#include <cJSON.h>
#include <chrono>
#include <memory>

#include "base/bp_log.h"
#include "base/call_deadline.h"
#include "base/common_func.h"
#include "base/http.h"
#include "base/json_func.h"
#include "base/name_lookup.h"
#include "base/network_param.h"
#include "device/VavUzeice.h"
#include "device/cloud_ddns.h"
#include "platform/cloud/cirra.h"
#include "tavrin/device_info.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr std::size_t kDdnsAddrSize = 128;
constexpr int kDdnsFailed = 2300;

// The scope URI prefix that ONVIF defines, and the scope that carries the video-source count.
constexpr char kScopePrefix[] = "onvif://www.onvif.org/";
constexpr char kVideoSourceScope[] = "onvif://www.onvif.org/VideoSourceNumber/";

struct KindText {
    const char* pszText;
    int iDevType;
};

// Tested in this order when the camera test fails; the first text found decides.
constexpr KindText gastKindTexts[] = {
    {"Net_Video_Recorder", TAVRIN_DEVICE_NVR},
    {"Network_Video_Decoder", TAVRIN_DEVICE_DECODER},
    {"Digital_Media_Controller", TAVRIN_DEVICE_DMC},
    {"Network_Video_Encoder", TAVRIN_DEVICE_ENCODER},
    {"Network_VMS", TAVRIN_DEVICE_VMS},
};

constexpr int kManufacturerKnown = 1;
// The ONVIF network-protocol types that carry ports.
constexpr int kProtocolHttp = 0;
constexpr int kProtocolRtsp = 2;
// A web page's address must fit this buffer, terminator included.
constexpr std::size_t kMaxPageUrl = 260;

// A web page's port text, as the page's fixed field keeps it: at most 7 characters.
int portText(const cJSON* pRoot, const char* pszName, int& iPort)
{
    char szPort[8] = {};
    if (CJsonFunc::GetString(pRoot, pszName, szPort, sizeof szPort) != 0)
        return -1;
    iPort = CCommonFuncDEV::StrToInt(szPort);
    return 0;
}

std::string pageUrl(const std::string& strHost, int iAddrType, int iPort, const std::string& strPath)
{
    const std::string strHostPart = iAddrType == TAVRIN_ADDR_IPV6 ? "[" + strHost + "]" : strHost;
    return "http://" + strHostPart + ":" + std::to_string(iPort) + strPath;
}

struct JsonDeleter {
    void operator()(cJSON* pJson) const { cJSON_Delete(pJson); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

} // namespace

// What the two logins do differently.
struct CVavUzeice::LoginRoad {
    bool bHylaDevType;      // ask the HYLA service for the type, which can make a recorder 103
    bool bAllChannelTables; // read the sources of every device, and a recorder's outputs
    bool bAllDdnsHosts;     // every cloud DDNS host name makes a DDNS address, else only the first
};

int CVavUzeice::login(const std::string& strAddr, std::uint16_t usPort, const std::string& strUsername,
                      const std::string& strPasswd)
{
    return runLogin(LoginRoad{true, true, true}, strAddr, usPort, strUsername, strPasswd);
}

int CVavUzeice::loginV2(const std::string& strAddr, std::uint16_t usPort, const std::string& strUsername,
                        const std::string& strPasswd)
{
    return runLogin(LoginRoad{false, false, false}, strAddr, usPort, strUsername, strPasswd);
}

int CVavUzeice::runLogin(const LoginRoad& road, const std::string& strAddr, std::uint16_t usPort,
                         const std::string& strUsername, const std::string& strPasswd)
{
    const char* pszAddr = strAddr.c_str();
    // However many exchanges it makes, the login ends within a connection's and a request's time-out. Those that it
    // can do without share the first request time-out, so that what it needs keeps at least the rest.
    const CCallDeadline oDeadline = CCallDeadline::ofLogin();
    m_strAddr = strAddr;
    m_strLoginHost = strAddr;
    m_strUsername = strUsername;
    {
        JWriteAutoLock guard(m_oPasswdLock);
        m_strPasswd = strPasswd;
    }
    m_usPort = usPort;
    m_iOnvifPort = usPort;

    int iResult = resolveLoginAddress(road, strAddr, strPasswd);
    if (iResult != 0)
        return iResult;

    bool bPortsKnown = false;
    if (m_iNetWorkMode >= 2 && m_iNetWorkMode <= 4) {
        bPortsKnown = true;
    } else if (m_usPort != 0) {
        const CCallDeadline::Optional oOptional;
        bPortsKnown = readWebPorts();
    }

    iResult = m_oOnvif.login(m_strAddr, m_iAddrType, static_cast<std::uint16_t>(m_iOnvifPort), strUsername, strPasswd);
    if (iResult != 0) {
        TLOG(4, "Login fail, retcode : %d, IP : %s, port : %d, username : %s", iResult, pszAddr, m_iOnvifPort,
             strUsername.c_str());
        return iResult;
    }
    m_strLocalIP = m_oOnvif.getLocalIP();

    if (!bPortsKnown) {
        const CCallDeadline::Optional oOptional;
        iResult = updateNetworkPort();
        if (iResult != 0)
            TLOG(4, "Login. Get device net port fail, retcode : %d, device type : %d, IP : %s", iResult, m_iDevType,
                 pszAddr);
    }

    iResult = identifyDevice(pszAddr);
    if (iResult != 0)
        return iResult;

    iResult = readChannelTables(road.bAllChannelTables, pszAddr);
    if (iResult != 0)
        return iResult;

    const auto usHylaPort = static_cast<std::uint16_t>(m_iOnvifPort);
    m_oHylaPlus.setlogininfo(m_strAddr, usHylaPort, strUsername, strPasswd,
                             static_cast<tagTAVRINDeviceType>(m_iDevType));
    m_oWanAlarm.setLoginInfo(this, m_strAddr, usHylaPort, strUsername, strPasswd);
    m_oHylaPlus.setLocalIP(m_strLocalIP);

    if (road.bHylaDevType) {
        // Only a recorder's own HYLA type changes what the scopes said: it becomes 103.
        CHYLADeviceInfo oInfo;
        const CCallDeadline::Optional oOptional;
        iResult = m_oHylaPlus.getDeviceInfo(oInfo);
        if (iResult == 0)
            m_iDevType = oInfo.m_iDeviceType;
        else
            TLOG(4, "Login. HYLA update device type fail, retcode : %d, IP : %s", iResult, pszAddr);
    }
    return 0;
}

int CVavUzeice::resolveLoginAddress(const LoginRoad& road, const std::string& strAddr, const std::string& strPasswd)
{
    const char* pszAddr = strAddr.c_str();
    if (CCommonFuncDEV::IsValidIPV4(pszAddr)) {
        m_iAddrType = TAVRIN_ADDR_IPV4;
    } else if (CCommonFuncDEV::IsValidIPV6(pszAddr)) {
        m_iAddrType = TAVRIN_ADDR_IPV6;
    } else if (CCloudDdns::IsDdnsAddress(strAddr, !road.bAllDdnsHosts)) {
        // The cloud's DDNS service names the device's current address and port.
        std::string strService;
        std::string strDevName;
        CCloudDdns::Split(strAddr, strService, strDevName);
        char szAddr[kDdnsAddrSize] = {};
        const int iResult = CIRRA_GetDDNSInfo(strService.c_str(), strDevName.c_str(), strPasswd.c_str(), szAddr,
                                              static_cast<std::int32_t>(sizeof szAddr), &m_usPort);
        if (iResult != 1) {
            TLOG(4, "Login. Get DDNS info fail, retcode : %d, Url : %s", iResult, pszAddr);
            return kDdnsFailed;
        }
        m_strAddr = szAddr;
        m_iOnvifPort = m_usPort;
        m_iNetWorkMode = 1;
    } else {
        // A name with no IPv4 address stays the address, for the ONVIF login to reach by IPv6; a name with no
        // address at all, or none within the connect time-out, ends the login here with its own code rather than a
        // transport failure.
        std::string strIPv4;
        const ENameLookup eLookup = LookUpName(
            strAddr,
            CCallDeadline::cap(CCallDeadline::Clock::now() + std::chrono::seconds(goNetworkParam.getRevTimeOut())),
            strIPv4);
        if (eLookup == ENameLookup::kTimedOut) {
            TLOG(4, "Login. The name server did not answer in time, IP : %s", pszAddr);
            return TAVRIN_E_SDK_INTERNAL;
        }
        if (eLookup == ENameLookup::kNone) {
            TLOG(4, "Login. The name does not resolve, IP : %s", pszAddr);
            return TAVRIN_E_SDK_INTERNAL;
        }
        if (!strIPv4.empty())
            m_strAddr = strIPv4;
        m_iNetWorkMode = 1;
    }
    return 0;
}

int CVavUzeice::identifyDevice(const char* pszAddr)
{
    int iResult = getScopesInfo();
    if (iResult != 0) {
        TLOG(4, "Login. Get scopes info fail, retcode : %d, IP : %s", iResult, pszAddr);
        return iResult;
    }
    iResult = getVideoSourceNum();
    if (iResult != 0)
        TLOG(4, "Login. Get video source number fail, retcode : %d, IP : %s", iResult, pszAddr);
    getDevManuAndType();

    if (m_iLoginMode == 1 && m_iManufacturer != kManufacturerKnown) {
        TLOG(4, "Login. The device manufacturer error : %d, IP : %s", m_iManufacturer, pszAddr);
        return TAVRIN_E_DEVICE_NOT_ADMITTED;
    }
    if (m_iDevType == TAVRIN_DEVICE_VMS) {
        TLOG(4, "Login. The device is VMS, IP : %s", pszAddr);
        return TAVRIN_E_DEVICE_IS_VMS;
    }
    return 0;
}

bool CVavUzeice::readWebPorts()
{
    const std::string strVersionUrl = pageUrl(m_strAddr, m_iAddrType, m_usPort, "/Version.html");
    std::string strPath;
    if (strVersionUrl.size() >= kMaxPageUrl || parseVersionHtml(strVersionUrl, strPath) != 0) {
        TLOG(4, "Login. Get version.html faild,  Url：%s", strVersionUrl.c_str());
        return false;
    }
    const std::string strMappingUrl = pageUrl(m_strAddr, m_iAddrType, m_usPort, strPath);
    int iRtspPort = 554;
    int iOnvifPort = m_usPort;
    // An address that would not fit the page buffer is not cut and read: it counts as no page.
    if (strMappingUrl.size() >= kMaxPageUrl || parseMappingHtml(m_usPort, strMappingUrl, iRtspPort, iOnvifPort) != 0) {
        TLOG(4, "Login. Get mapping.html faild, Url：%s", strMappingUrl.c_str());
        return false;
    }
    m_iOnvifPort = iOnvifPort;
    m_iRtspPort = iRtspPort;
    return true;
}

int CVavUzeice::readChannelTables(bool bAllChannelTables, const char* pszAddr)
{
    std::vector<std::string> vecOutputs;
    std::vector<std::string> vecExtensions;
    int iResult = 0;
    if (m_iDevType == TAVRIN_DEVICE_DECODER || m_iDevType == TAVRIN_DEVICE_DMC) {
        iResult = m_oOnvif.getVideoOutput(vecOutputs, vecExtensions);
        if (iResult != 0) {
            TLOG(4, "Login. Get Videoutput fail, retcode : %d, IP : %s", iResult, pszAddr);
            return iResult;
        }
        saveVideoOutToken(vecOutputs);
    } else if (bAllChannelTables) {
        iResult = getSourceChnInfo();
        if (iResult != 0) {
            TLOG(4, "Login. Get source channel info fail, retcode : %d, IP : %s", iResult, pszAddr);
            return iResult;
        }
        if (m_iDevType == TAVRIN_DEVICE_NVR) {
            const CCallDeadline::Optional oOptional;
            iResult = m_oOnvif.getVideoOutput(vecOutputs, vecExtensions);
            if (iResult != 0)
                TLOG(4, "Login. Get Videoutput fail, retcode : %d, IP : %s", iResult, pszAddr);
            saveVideoOutToken(vecOutputs);
        }
    }
    if (m_iDevType == TAVRIN_DEVICE_DMC) {
        iResult = getSourceChnInfo();
        if (iResult != 0) {
            TLOG(4, "Login. Get source channel info fail, retcode : %d, IP : %s", iResult, pszAddr);
            return iResult;
        }
    }
    return 0;
}

int CVavUzeice::getRSAPublicKey(const std::string& strAddr, int iPort, const std::string& strUsername,
                                const std::string& strPasswd)
{
    return m_oHylaPlus.getRSAPublicKey(strAddr, static_cast<std::int16_t>(iPort), strUsername, strPasswd);
}

int CVavUzeice::updateNetworkPort()
{
    std::vector<COnvifProtocols> vecProtocols;
    const int iResult = m_oOnvif.getNetworkProtocols(vecProtocols);
    if (iResult != 0) {
        TLOG(4, "Get device network port fail, retcode : %d, IP : %s, userID : %p", iResult, m_strAddr.c_str(),
             handle());
        return iResult;
    }
    // A later entry of a type overrides an earlier one.
    for (const COnvifProtocols& stProtocol : vecProtocols) {
        if (stProtocol.m_iProtocolType == kProtocolHttp)
            m_iOnvifPort = stProtocol.m_iPort;
        else if (stProtocol.m_iProtocolType == kProtocolRtsp)
            m_iRtspPort = stProtocol.m_iPort;
    }
    return 0;
}

int CVavUzeice::parseVersionHtml(std::string strUrl, std::string& strPath)
{
    std::string strReply;
    const int iResult = CHttp::httpGet(strUrl, strReply);
    if (iResult != 0) {
        TLOG(4, "Http Get version html fail, retcode : %d, Url : %s, responce : %s", iResult, strUrl.c_str(),
             strReply.c_str());
        return iResult;
    }
    const JsonPtr pRoot(cJSON_Parse(strReply.c_str()));
    if (!pRoot) {
        TLOG(4, "Paser responce fail, Url : %s, responce : %s", strUrl.c_str(), strReply.c_str());
        return TAVRIN_E_JSON_ERROR;
    }
    const int iRead = CJsonFunc::GetStdString(pRoot.get(), "URL", strPath);
    if (iRead != 0) {
        TLOG(4, "Get mapping url fail, retcode : %d, Url : %s, responce : %s", iRead, strUrl.c_str(), strReply.c_str());
        return iRead;
    }
    if (!strPath.empty() && strPath[0] != '/')
        strPath.insert(0, 1, '/');
    return 0;
}

int CVavUzeice::parseMappingHtml(int iPort, std::string strUrl, int& iRtspPort, int& iOnvifPort)
{
    std::string strReply;
    const int iResult = CHttp::httpGet(strUrl, strReply);
    if (iResult != 0) {
        TLOG(4, "Http Get mapping html fail, retcode : %d, Url : %s, responce : %s", iResult, strUrl.c_str(),
             strReply.c_str());
        return iResult;
    }
    const JsonPtr pRoot(cJSON_Parse(strReply.c_str()));
    if (!pRoot) {
        TLOG(4, "Parse mapping html json fail, Url : %s, responce : %s", strUrl.c_str(), strReply.c_str());
        return TAVRIN_E_JSON_ERROR;
    }
    int iHttpPort = -1;
    int iNatHttpPort = -1;
    portText(pRoot.get(), "HTTPPort", iHttpPort);
    portText(pRoot.get(), "NATHTTPPort", iNatHttpPort);
    const char* pszRtsp = nullptr;
    const char* pszOnvif = nullptr;
    if (iPort == iHttpPort) {
        m_iNetWorkMode = 0;
        pszRtsp = "RTSPPort";
        pszOnvif = "ONVIFPort";
    } else if (iPort == iNatHttpPort) {
        m_iNetWorkMode = 1;
        pszRtsp = "NATRTSPPort";
        pszOnvif = "NATONVIFPort";
    } else {
        TLOG(4,
             "Parse mapping html. Unknow network mode, input port : %d, http port : %d, nat http port : %d, Url : %s, "
             "responce : %s",
             iPort, iHttpPort, iNatHttpPort, strUrl.c_str(), strReply.c_str());
        return TAVRIN_E_JSON_ERROR;
    }
    portText(pRoot.get(), pszRtsp, iRtspPort);
    portText(pRoot.get(), pszOnvif, iOnvifPort);
    return 0;
}

int CVavUzeice::getScopesInfo()
{
    std::vector<std::string> vecScopes;
    const int iResult = m_oOnvif.getScopes(vecScopes);
    if (iResult != 0)
        vecScopes.clear();
    setScopes(std::move(vecScopes));
    return iResult;
}

std::vector<std::string> CVavUzeice::getScopes() const
{
    JReadAutoLock guard(m_oScopesLock);
    return m_vecScopes;
}

int CVavUzeice::getDevManuAndType()
{
    std::string strJoined;
    {
        JReadAutoLock guard(m_oScopesLock);
        if (m_vecScopes.empty())
            return 0;
        for (const std::string& strScope : m_vecScopes)
            strJoined += strScope;
    }
    // Joined without separators, as the devices' own clients test them: a text may match across two scopes.
    const auto has = [&](const std::string& strText) { return strJoined.find(strText) != std::string::npos; };
    const std::string strPrefix = kScopePrefix;
    if (has(strPrefix + "register_status") && has(strPrefix + "register_server") && has(strPrefix + "regist_id") &&
        has("IPC")) {
        if (has("FishEyeIPC"))
            m_iDevType = TAVRIN_DEVICE_FISHEYE_IPC;
        else if (has("Economic_FishEye"))
            m_iDevType = TAVRIN_DEVICE_ECONOMIC_FISHEYE;
        else
            m_iDevType = TAVRIN_DEVICE_IPC;
        m_iManufacturer = kManufacturerKnown;
        return 0;
    }
    for (const KindText& stKind : gastKindTexts) {
        if (has(stKind.pszText)) {
            m_iDevType = stKind.iDevType;
            m_iManufacturer = kManufacturerKnown;
            break;
        }
    }
    return 0;
}

int CVavUzeice::getVideoSourceNum()
{
    JReadAutoLock guard(m_oScopesLock);
    if (m_vecScopes.empty()) {
        TLOG(4, "Get video Source num fail, scopes is empty, IP : %s, userID : %p", m_strAddr.c_str(), handle());
        return -1;
    }
    char szCount[8] = {};
    for (const std::string& strScope : m_vecScopes) {
        const std::size_t pos = strScope.find(kVideoSourceScope);
        if (pos == std::string::npos)
            continue;
        // The count follows the scope's first characters, which are the text itself on every device that has it.
        const std::size_t start = sizeof kVideoSourceScope - 1;
        if (strScope.size() > start)
            strScope.copy(szCount, sizeof szCount - 1, start);
        break;
    }
    m_iVideoInNum = CCommonFuncDEV::StrToInt(szCount);
    return 0;
}

} // namespace ns_OstrelDEV
