#include "onvif/search_pace.h"

#include <atomic>
#include <thread>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"

namespace ns_OstrelDEV {

namespace {

constexpr CSearchPace::Milliseconds kIdleLimit{60 * 1000};
constexpr CSearchPace::Milliseconds kTotalLimit{10 * 60 * 1000};
constexpr CSearchPace::Milliseconds kPause{50};

std::atomic<long long> s_llIdleMs{kIdleLimit.count()};
std::atomic<long long> s_llTotalMs{kTotalLimit.count()};

} // namespace

CSearchPace::CSearchPace()
    : m_tStart(std::chrono::steady_clock::now()), m_tLastResult(m_tStart), m_idle(s_llIdleMs.load()),
      m_total(s_llTotalMs.load())
{
}

bool CSearchPace::next(bool bProgress)
{
    auto tNow = std::chrono::steady_clock::now();
    if (bProgress) {
        m_tLastResult = tNow;
    } else {
        std::this_thread::sleep_for(kPause);
        tNow = std::chrono::steady_clock::now();
    }
    return tNow - m_tLastResult < m_idle && tNow - m_tStart < m_total;
}

void CSearchPace::SetLimits(Milliseconds idle, Milliseconds total)
{
    s_llIdleMs = idle.count();
    s_llTotalMs = total.count();
}

void CSearchPace::ResetLimits()
{
    SetLimits(kIdleLimit, kTotalLimit);
}

void freePass(soap* pstSoap)
{
    soap_destroy(pstSoap);
    soap_end(pstSoap);
}

void logSearchTimeOut(const char* pszWords, const char* pszUrl)
{
    TLOG(4, "%s not completed in time, retcode : %d, url : %s", pszWords, TAVRIN_E_SOAP_TRANSPORT,
         CCommonFuncDEV::MaskUrl(pszUrl).c_str());
}

} // namespace ns_OstrelDEV
