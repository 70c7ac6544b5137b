#include "onvif/events.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/network_param.h"
#include "events/event_server.h"
#include "events/xml_parse.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace {

constexpr const char* kSubscribeAction = "http://docs.oasis-open.org/wsn/bw-2/NotificationProducer/SubscribeRequest";
constexpr const char* kRenewAction = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest";
constexpr const char* kCreatePullPointAction =
    "http://www.onvif.org/ver10/events/wsdl/EventPortType/CreatePullPointSubscriptionRequest";
constexpr const char* kPullMessagesAction =
    "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest";
constexpr const char* kUnsubscribeAction = "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest";
constexpr const char* kCountingTopic = "tns1:UserAlarm/tns1:SmartHttpReport/tns1:CountAggregation/";

// The longest consumer address that a subscription names.
constexpr std::size_t kMaxConsumerAddress = 131;

// The subscription reference's address of a reply, or null.
const char* referenceAddress(const wsa5__EndpointReferenceType* pstReference)
{
    return pstReference && pstReference->Address ? pstReference->Address : nullptr;
}

wsa5__EndpointReferenceType* newReference(soap* pstSoap, const std::string& strAddress)
{
    auto* pstReference = soap_new_wsa5__EndpointReferenceType(pstSoap);
    if (pstReference)
        pstReference->Address = soap_strdup(pstSoap, strAddress.c_str());
    return pstReference;
}

// Seconds since 1970 of an xs:dateTime "2026-12-30T08:00:00Z" (a fraction and the zone are left out: both times
// of a reply are the device's), or -1.
long long dateTimeSeconds(const std::string* pstrText)
{
    std::tm stTime{};
    if (!pstrText || std::sscanf(pstrText->c_str(), "%d-%d-%dT%d:%d:%d", &stTime.tm_year, &stTime.tm_mon,
                                 &stTime.tm_mday, &stTime.tm_hour, &stTime.tm_min, &stTime.tm_sec) != 6)
        return -1;
    stTime.tm_year -= 1900;
    stTime.tm_mon -= 1;
    return static_cast<long long>(timegm(&stTime));
}

// The life that a reply's current and termination times give, by the device's own clock; `iLifeSeconds` stays
// without them.
void takeLife(const std::string* pstrCurrent, const std::string* pstrTermination, int& iLifeSeconds)
{
    const long long llCurrent = dateTimeSeconds(pstrCurrent);
    const long long llEnd = dateTimeSeconds(pstrTermination);
    if (llCurrent >= 0 && llEnd >= llCurrent && llEnd - llCurrent < 86400)
        iLifeSeconds = static_cast<int>(llEnd - llCurrent);
}

std::string relativeTime(int iSeconds)
{
    return "PT" + std::to_string(iSeconds) + "S";
}

// Whether a failed request at a pull point says that the device has no such pull point: a fault other than a
// refused login, or no page at that address. A request that got no answer says nothing.
bool pullPointRefused(const soap* pstSoap)
{
    const int iError = pstSoap->error;
    if (iError == 404 || iError == 410)
        return true;
    if (iError != SOAP_FAULT && iError != SOAP_CLI_FAULT && iError != SOAP_SVR_FAULT)
        return false;
    const char* pszSubcode = soap_fault_subcode(const_cast<soap*>(pstSoap));
    return !pszSubcode || !std::strstr(pszSubcode, "NotAuthorized");
}

// The most that a device takes of a pull, when its fault says so: the event service's PullMessagesFaultResponse
// in the fault's detail.
void readPullLimits(const soap* pstSoap, ns_OstrelDEV::CPullRefusal& stRefusal)
{
    if (!pstSoap->fault)
        return;
    const SOAP_ENV__Detail* pstDetail =
        pstSoap->fault->SOAP_ENV__Detail ? pstSoap->fault->SOAP_ENV__Detail : pstSoap->fault->detail;
    if (!pstDetail || !pstDetail->fault || pstDetail->__type != SOAP_TYPE__tev__PullMessagesFaultResponse)
        return;
    const auto* pstLimits = static_cast<const _tev__PullMessagesFaultResponse*>(pstDetail->fault);
    if (pstLimits->MaxTimeout && *pstLimits->MaxTimeout >= 0)
        stRefusal.llMaxWaitMs = *pstLimits->MaxTimeout;
    if (pstLimits->MaxMessageLimit && *pstLimits->MaxMessageLimit >= 1)
        stRefusal.iMaxMessages = *pstLimits->MaxMessageLimit;
}

} // namespace

namespace ns_OstrelDEV {

CEvents::CEvents() : CSoapClient(eventNameSpaces) {}

void CEvents::setEventUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

void CEvents::setLocalIP(const std::string& strLocalIP)
{
    JWriteAutoLock guard(m_oLock);
    m_strLocalIP = strLocalIP;
}

void CEvents::setLocalIPType(int iLocalIPType)
{
    JWriteAutoLock guard(m_oLock);
    m_iLocalIPType = iLocalIPType;
}

void CEvents::setRenewPort(int iRenewPort)
{
    JWriteAutoLock guard(m_oLock);
    m_iRenewPort = iRenewPort;
}

void CEvents::setUnSubscribeUrl(const std::string& strUrl)
{
    JWriteAutoLock guard(m_oLock);
    m_strUnSubscribeUrl = strUrl;
}

void CEvents::setRenewUrl(const std::string& strUrl)
{
    JWriteAutoLock guard(m_oLock);
    m_strRenewUrl = strUrl;
}

void CEvents::setUnSubscribePassengerFlowUrl(const std::string& strUrl)
{
    JWriteAutoLock guard(m_oLock);
    m_strUnSubscribePassengerFlowUrl = strUrl;
}

void CEvents::setPassengerFlowRenewUrl(const std::string& strUrl)
{
    JWriteAutoLock guard(m_oLock);
    m_strPassengerFlowRenewUrl = strUrl;
}

std::string CEvents::consumerAddress(int iPort, const std::string& strPath) const
{
    JReadAutoLock guard(m_oLock);
    char szAddress[kMaxConsumerAddress + 1] = {};
    if (m_iLocalIPType == 1)
        std::snprintf(szAddress, sizeof(szAddress), "http://[%s]:%d%s", m_strLocalIP.c_str(), iPort,
                      strPath.empty() ? "/" : strPath.c_str());
    else
        std::snprintf(szAddress, sizeof(szAddress), "http://%s:%d%s", m_strLocalIP.c_str(), iPort, strPath.c_str());
    return szAddress;
}

std::string CEvents::rewritten(const std::string& strUrl) const
{
    int iRenewPort = 0;
    {
        JReadAutoLock guard(m_oLock);
        iRenewPort = m_iRenewPort;
    }
    return CCommonFuncDEV::ReplaceUrl(strUrl, "127.0.0.1", 0, iRenewPort);
}

int CEvents::subscribe(std::string& strReference, int iPortType, const std::string& strPath)
{
    const std::string strConsumer = consumerAddress(CEventServerThread::GetEventReportPort(iPortType), strPath);
    std::string strAddress;
    const int iResult = call(
        "Get services subscribe fail",
        [&](soap* pstSoap, const char* pszUrl) {
            _wsnt__Subscribe stRequest;
            _wsnt__SubscribeResponse stResponse;
            stRequest.ConsumerReference = newReference(pstSoap, strConsumer);
            stRequest.InitialTerminationTime = soap_new_std__string(pstSoap);
            if (!stRequest.ConsumerReference || !stRequest.InitialTerminationTime)
                return TAVRIN_E_NO_MEMORY;
            *stRequest.InitialTerminationTime = "PT1H";
            if (soap_call___tev__Subscribe(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            if (const char* pszAddress = referenceAddress(stResponse.SubscriptionReference))
                strAddress = pszAddress;
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kSubscribeAction));
    if (iResult != TAVRIN_E_SUCCEED || strAddress.empty())
        return iResult;
    setUnSubscribeUrl(strAddress);
    setRenewUrl(strAddress);
    strReference = strAddress;
    return TAVRIN_E_SUCCEED;
}

int CEvents::unSubscribeAt(std::string CEvents::*pstrManager)
{
    std::string strManager;
    {
        JReadAutoLock guard(m_oLock);
        strManager = this->*pstrManager;
    }
    const int iResult = call("Unsubscribe fail", [&](soap* pstSoap, const char* pszUrl) {
        const std::string strTarget = strManager.empty() ? std::string(pszUrl) : rewritten(strManager);
        _wsnt__Unsubscribe stRequest;
        _wsnt__UnsubscribeResponse stResponse;
        if (soap_call___tev__Unsubscribe(pstSoap, strTarget.c_str(), nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        return TAVRIN_E_SUCCEED;
    });
    if (iResult == TAVRIN_E_SUCCEED) {
        JWriteAutoLock guard(m_oLock);
        if (this->*pstrManager == strManager)
            (this->*pstrManager).clear();
    }
    return iResult;
}

int CEvents::unSubscribe()
{
    return unSubscribeAt(&CEvents::m_strUnSubscribeUrl);
}

int CEvents::reNewAt(const std::string CEvents::*pstrRenewUrl)
{
    std::string strRenewUrl;
    {
        JReadAutoLock guard(m_oLock);
        strRenewUrl = this->*pstrRenewUrl;
    }
    if (getUrl().empty()) {
        TLOG(4, "No Support.");
        return TAVRIN_E_FAILED;
    }
    // Without a known subscription there is nothing to renew: the caller subscribes anew.
    if (strRenewUrl.empty())
        return TAVRIN_E_FAILED;
    const std::string strTarget = rewritten(strRenewUrl);
    return call(
        "Renew subscribe fail",
        [&](soap* pstSoap, const char*) {
            pstSoap->header->wsa5__To = soap_strdup(pstSoap, strRenewUrl.c_str());
            _wsnt__Renew stRequest;
            _wsnt__RenewResponse stResponse;
            stRequest.TerminationTime = soap_new_std__string(pstSoap);
            if (!stRequest.TerminationTime || !pstSoap->header->wsa5__To)
                return TAVRIN_E_NO_MEMORY;
            *stRequest.TerminationTime = "PT1H";
            if (soap_call___tev__Renew(pstSoap, strTarget.c_str(), nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kRenewAction));
}

int CEvents::reNew()
{
    return reNewAt(&CEvents::m_strRenewUrl);
}

int CEvents::subscribePassengerFlow(int iPort)
{
    const std::string strConsumer = consumerAddress(iPort, std::string());
    std::string strAddress;
    const int iResult = call(
        "Get services subscribe fail",
        [&](soap* pstSoap, const char* pszUrl) {
            _wsnt__Subscribe stRequest;
            _wsnt__SubscribeResponse stResponse;
            stRequest.ConsumerReference = newReference(pstSoap, strConsumer);
            stRequest.InitialTerminationTime = soap_new_std__string(pstSoap);
            stRequest.Filter = soap_new_wsnt__FilterType(pstSoap);
            wsnt__TopicExpressionType* pstTopic = soap_new_wsnt__TopicExpressionType(pstSoap);
            if (!stRequest.ConsumerReference || !stRequest.InitialTerminationTime || !stRequest.Filter || !pstTopic)
                return TAVRIN_E_NO_MEMORY;
            *stRequest.InitialTerminationTime = "PT3600S";
            pstTopic->__item = kCountingTopic;
            stRequest.Filter->TopicExpression.push_back(pstTopic);
            if (soap_call___tev__Subscribe(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            if (const char* pszAddress = referenceAddress(stResponse.SubscriptionReference))
                strAddress = pszAddress;
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kSubscribeAction));
    if (iResult == TAVRIN_E_SUCCEED && !strAddress.empty()) {
        setUnSubscribePassengerFlowUrl(strAddress);
        setPassengerFlowRenewUrl(strAddress);
    }
    return iResult;
}

int CEvents::unSubscribePassengerFlow()
{
    return unSubscribeAt(&CEvents::m_strUnSubscribePassengerFlowUrl);
}

int CEvents::reNewPassengerFlow()
{
    return reNewAt(&CEvents::m_strPassengerFlowRenewUrl);
}

int CEvents::createPullPointSub(std::string& strPullPointUrl, int& iLifeSeconds)
{
    std::string strAddress;
    int iLife = iLifeSeconds;
    const int iResult = call(
        "Create pull point Subscription fail",
        [&](soap* pstSoap, const char* pszUrl) {
            _tev__CreatePullPointSubscription stRequest;
            _tev__CreatePullPointSubscriptionResponse stResponse;
            stRequest.InitialTerminationTime = soap_new_std__string(pstSoap);
            if (!stRequest.InitialTerminationTime)
                return TAVRIN_E_NO_MEMORY;
            *stRequest.InitialTerminationTime = relativeTime(iLifeSeconds);
            if (soap_call___tev__CreatePullPointSubscription(pstSoap, pszUrl, nullptr, &stRequest, stResponse) !=
                SOAP_OK)
                return TAVRIN_E_FAILED;
            const char* pszAddress = referenceAddress(stResponse.SubscriptionReference);
            if (!pszAddress || !*pszAddress) {
                TLOG(4, "Create pull point Subscription fail, SubscriptionReference Address is null.");
                return TAVRIN_E_FAILED;
            }
            strAddress = pszAddress;
            takeLife(stResponse.wsnt__CurrentTime, stResponse.wsnt__TerminationTime, iLife);
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kCreatePullPointAction));
    if (iResult == TAVRIN_E_SUCCEED) {
        strPullPointUrl = strAddress;
        iLifeSeconds = iLife;
    }
    return iResult;
}

int CEvents::renewPullPoint(const std::string& strPullPointUrl, int& iLifeSeconds, bool& bGone)
{
    bGone = false;
    int iLife = iLifeSeconds;
    const int iResult = call(
        "Renew pull point fail",
        [&](soap* pstSoap, const char*) {
            pstSoap->header->wsa5__To = soap_strdup(pstSoap, strPullPointUrl.c_str());
            _wsnt__Renew stRequest;
            _wsnt__RenewResponse stResponse;
            stRequest.TerminationTime = soap_new_std__string(pstSoap);
            if (!stRequest.TerminationTime || !pstSoap->header->wsa5__To)
                return TAVRIN_E_NO_MEMORY;
            *stRequest.TerminationTime = relativeTime(iLifeSeconds);
            if (soap_call___tev__Renew(pstSoap, strPullPointUrl.c_str(), nullptr, &stRequest, stResponse) != SOAP_OK) {
                bGone = pullPointRefused(pstSoap);
                return TAVRIN_E_FAILED;
            }
            takeLife(stResponse.wsnt__CurrentTime, stResponse.wsnt__TerminationTime, iLife);
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kRenewAction));
    if (iResult == TAVRIN_E_SUCCEED)
        iLifeSeconds = iLife;
    return iResult;
}

int CEvents::unSubscribePullPoint(const std::string& strPullPointUrl)
{
    return call(
        "Unsubscribe pull point fail",
        [&](soap* pstSoap, const char*) {
            pstSoap->header->wsa5__To = soap_strdup(pstSoap, strPullPointUrl.c_str());
            if (!pstSoap->header->wsa5__To)
                return TAVRIN_E_NO_MEMORY;
            _wsnt__Unsubscribe stRequest;
            _wsnt__UnsubscribeResponse stResponse;
            if (soap_call___tev__Unsubscribe(pstSoap, strPullPointUrl.c_str(), nullptr, &stRequest, stResponse) !=
                SOAP_OK)
                return TAVRIN_E_FAILED;
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kUnsubscribeAction));
}

int CEvents::pullMessages(const std::string& strPullPointUrl, long long llWaitMs, int& iCount,
                          tagTAVRINPullAlarmInfo* pstList, std::vector<std::string>& vecChannels,
                          CPullRefusal* pstRefusal)
{
    if (pstRefusal)
        *pstRefusal = CPullRefusal();
    // The device may hold its answer for the whole wait; the library's own time-out comes on top.
    const int iRecvTimeOut = static_cast<int>((llWaitMs + 999) / 1000) + goNetworkParam.getRevTimeOut();
    int iWritten = 0;
    std::vector<std::string> vecNew;
    const int iResult = call(
        "Pull Messages fail",
        [&](soap* pstSoap, const char*) {
            pstSoap->header->wsa5__To = soap_strdup(pstSoap, strPullPointUrl.c_str());
            if (!pstSoap->header->wsa5__To)
                return TAVRIN_E_NO_MEMORY;
            _tev__PullMessages stRequest;
            _tev__PullMessagesResponse stResponse;
            stRequest.Timeout = llWaitMs;
            stRequest.MessageLimit = iCount;
            if (soap_call___tev__PullMessages(pstSoap, strPullPointUrl.c_str(), nullptr, &stRequest, stResponse) !=
                SOAP_OK) {
                if (pstRefusal) {
                    // A refusal of the wait or the limit is the device's answer about the pull, not the pull point.
                    readPullLimits(pstSoap, *pstRefusal);
                    pstRefusal->bGone =
                        pstRefusal->llMaxWaitMs < 0 && pstRefusal->iMaxMessages < 0 && pullPointRefused(pstSoap);
                }
                return TAVRIN_E_FAILED;
            }
            for (const wsnt__NotificationMessageHolderType* pstHolder : stResponse.wsnt__NotificationMessage) {
                if (iWritten >= iCount)
                    break;
                if (!pstHolder)
                    continue;
                CNotificationMessage message;
                if (pstHolder->Topic) {
                    message.bHasTopic = true;
                    message.pszTopic = pstHolder->Topic->__item.c_str();
                    message.pszDialect = pstHolder->Topic->Dialect ? pstHolder->Topic->Dialect->c_str() : nullptr;
                }
                message.pszMessage = pstHolder->Message ? pstHolder->Message->__any : nullptr;
                // Each message starts from a clean record, so that none carries another's channel.
                char szText[64] = {};
                char szBuf[64] = {};
                tagTAVRINAlarmInfo stInfo{};
                stInfo.dwMode = 255;
                stInfo.pszInputToken = szText;
                if (CXmlParse::parseAlarmEvent(message, stInfo, szBuf) != 0)
                    continue;
                pstList[iWritten].dwAlarmType = stInfo.dwAlarmType;
                pstList[iWritten].dwChannelID = 0;
                vecNew.push_back(std::to_string(stInfo.dwChannelID));
                ++iWritten;
            }
            return TAVRIN_E_SUCCEED;
        },
        CSoapCallOptions().addressing(kPullMessagesAction).timeOuts(iRecvTimeOut, 0));
    if (iResult != TAVRIN_E_SUCCEED)
        return iResult;
    iCount = iWritten;
    vecChannels.insert(vecChannels.end(), vecNew.begin(), vecNew.end());
    return TAVRIN_E_SUCCEED;
}

} // namespace ns_OstrelDEV
