#include "events/event_server.h"

#include <atomic>
#include <mutex>
#include <sstream>
#include <utility>

#include "base/bp_log.h"
#include "base/throttled_log.h"
#include "events/http_frame.h"
#include "events/push_servers.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "soap/soap_func.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

std::mutex s_oInstanceMutex; // guards the instance and the listener it holds
CThrottledLog s_oUnreadable("EventServerThread", "dropped a message that is no Notify");

std::mutex s_oCallbackMutex; // guards the callbacks and the sender check
std::function<void(int)> s_fnPortChanged;
PeerFilter s_fnSubscribed;
std::function<bool(const std::string&)> s_fnLiveTarget;

bool subscribedSender(const std::string& strAddress)
{
    PeerFilter fnSubscribed;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnSubscribed = s_fnSubscribed;
    }
    return !fnSubscribed || fnSubscribed(strAddress);
}

bool liveTarget(const std::string& strTarget)
{
    std::function<bool(const std::string&)> fnLive;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnLive = s_fnLiveTarget;
    }
    return fnLive && fnLive(strTarget);
}

void portChanged(int iPortType)
{
    std::function<void(int)> fnChanged;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnChanged = s_fnPortChanged;
    }
    if (fnChanged)
        fnChanged(iPortType);
}

std::unique_ptr<CListener> makeListener(int iPort)
{
    CListenerParam param = eventServerParam();
    param.iPort = iPort;
    param.fnAccept = &subscribedSender;
    param.fnAcceptTarget = &liveTarget;
    return std::make_unique<CListener>(std::move(param), &CEventServerThread::handleMessage);
}

// Owns a context that reads from a text, from its creation to its release.
class CReadSoap {
public:
    CReadSoap() : m_pstSoap(CSoapFunc::NewContext(SOAP_C_UTFSTRING | SOAP_XML_IGNORENS))
    {
        if (m_pstSoap)
            soap_set_namespaces(m_pstSoap, eventNameSpaces);
    }
    ~CReadSoap()
    {
        if (m_pstSoap) {
            soap_destroy(m_pstSoap);
            soap_end(m_pstSoap);
            soap_free(m_pstSoap);
        }
    }
    CReadSoap(const CReadSoap&) = delete;
    CReadSoap& operator=(const CReadSoap&) = delete;

    soap* get() const noexcept { return m_pstSoap; }

private:
    soap* m_pstSoap;
};

} // namespace

CEventServerThread* CEventServerThread::sm_pInstance = nullptr;
std::atomic<int> CEventServerThread::m_dwEventReportLocalPort{0};
std::atomic<int> CEventServerThread::m_dwEventReportNatPort{0};
NotifyHandler CEventServerThread::m_pEventfuncAlarmCB;

CEventServerThread* CEventServerThread::GetInstance(int* piResult)
{
    std::lock_guard<std::mutex> guard(s_oInstanceMutex);
    if (piResult)
        *piResult = TAVRIN_E_SUCCEED;
    if (sm_pInstance)
        return sm_pInstance;
    std::unique_ptr<CEventServerThread> pServer(new CEventServerThread());
    pServer->m_pListener = makeListener(0);
    const int iResult = pServer->m_pListener->start();
    if (iResult != TAVRIN_E_SUCCEED) {
        if (piResult)
            *piResult = iResult;
        if (iResult == TAVRIN_E_SOCKET_BIND)
            TLOG(4, "Bind port in eventServer fail, port invalid : %d", eventServerParam().iLastPort);
        TLOG(4, "Bind port in eventServer fail, retcode : %d", iResult);
        return nullptr;
    }
    m_dwEventReportLocalPort = pServer->m_pListener->port();
    sm_pInstance = pServer.release();
    return sm_pInstance;
}

void CEventServerThread::ReleaseInstance()
{
    CEventServerThread* pServer = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_oInstanceMutex);
        pServer = sm_pInstance;
        sm_pInstance = nullptr;
        m_dwEventReportLocalPort = 0;
        m_dwEventReportNatPort = 0;
    }
    if (!pServer)
        return;
    pServer->m_pListener->stop();
    delete pServer;
}

void CEventServerThread::setAlarmEventCallBack(NotifyHandler fnHandler)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    m_pEventfuncAlarmCB = std::move(fnHandler);
}

void CEventServerThread::setSenderCheck(PeerFilter fnSubscribed)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnSubscribed = std::move(fnSubscribed);
}

void CEventServerThread::setTargetCheck(std::function<bool(const std::string&)> fnLive)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnLiveTarget = std::move(fnLive);
}

void CEventServerThread::setPortChangeCallBack(std::function<void(int)> fnChanged)
{
    std::lock_guard<std::mutex> guard(s_oCallbackMutex);
    s_fnPortChanged = std::move(fnChanged);
}

int CEventServerThread::GetEventReportPort(int iPortType)
{
    if (iPortType == 0)
        return m_dwEventReportLocalPort;
    if (iPortType == 1)
        return m_dwEventReportNatPort;
    return 0;
}

int CEventServerThread::setPort(int iPortType, int iPort)
{
    {
        std::lock_guard<std::mutex> guard(s_oInstanceMutex);
        if (!sm_pInstance) {
            TLOG(5, "Event Server Thread Object not exit");
            return TAVRIN_E_NULL_POINT;
        }
        if (iPortType == 1) {
            if (iPort == m_dwEventReportNatPort)
                return TAVRIN_E_SUCCEED;
            m_dwEventReportNatPort = iPort;
        } else if (iPortType == 0) {
            if (iPort == m_dwEventReportLocalPort)
                return TAVRIN_E_SUCCEED;
            // The new socket is bound before the old one goes, so that a failure leaves the server as it was.
            std::unique_ptr<CListener> pListener = makeListener(iPort);
            if (pListener->open() != TAVRIN_E_SUCCEED) {
                TLOG(4, "tryBindPort, Bind port in eventServer fail, port invalid : %d", iPort);
                TLOG(4, "tryBindPort in eventServer fail, retcode : %d, port : %d", TAVRIN_E_SOCKET_BIND, iPort);
                return TAVRIN_E_SOCKET_BIND;
            }
            TLOG(4, "tryBindPort success, port : %d", iPort);
            sm_pInstance->m_pListener->stop();
            sm_pInstance->m_pListener = std::move(pListener);
            if (sm_pInstance->m_pListener->start() != TAVRIN_E_SUCCEED)
                TLOG(5, "EventServerThread not start");
            m_dwEventReportLocalPort = sm_pInstance->m_pListener->port();
        } else {
            return TAVRIN_E_SUCCEED;
        }
    }
    portChanged(iPortType);
    return TAVRIN_E_SUCCEED;
}

void CEventServerThread::handleMessage(const CPeer& peer, const std::string& strMessage)
{
    NotifyHandler fnHandler;
    {
        std::lock_guard<std::mutex> guard(s_oCallbackMutex);
        fnHandler = m_pEventfuncAlarmCB;
    }
    if (!fnHandler)
        return;
    CReadSoap oSoap;
    soap* pstSoap = oSoap.get();
    if (!pstSoap)
        return;
    std::istringstream oInput(strMessage);
    pstSoap->is = &oInput;
    __tev__Notify stNotify;
    soap_default___tev__Notify(pstSoap, &stNotify);
    if (soap_recv___tev__Notify(pstSoap, &stNotify) != SOAP_OK || !stNotify.wsnt__Notify) {
        s_oUnreadable.add(peer.strAddress);
        return;
    }
    std::vector<CNotificationMessage> vecMessages;
    for (const wsnt__NotificationMessageHolderType* pstHolder : stNotify.wsnt__Notify->NotificationMessage) {
        if (!pstHolder)
            continue;
        CNotificationMessage message;
        if (pstHolder->SubscriptionReference && pstHolder->SubscriptionReference->Address &&
            *pstHolder->SubscriptionReference->Address)
            message.pszAddress = pstHolder->SubscriptionReference->Address;
        if (pstHolder->Topic) {
            message.bHasTopic = true;
            message.pszTopic = pstHolder->Topic->__item.c_str();
            if (pstHolder->Topic->Dialect)
                message.pszDialect = pstHolder->Topic->Dialect->c_str();
        }
        if (pstHolder->Message)
            message.pszMessage = pstHolder->Message->__any;
        vecMessages.push_back(message);
    }
    std::string strTarget;
    httpRequestTarget(strMessage, strTarget);
    if (!vecMessages.empty())
        fnHandler(peer.strAddress, strTarget, vecMessages);
}

} // namespace ns_OstrelDEV
