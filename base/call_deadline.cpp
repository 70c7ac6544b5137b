#include "base/call_deadline.h"

#include <algorithm>

#include "base/network_param.h"

namespace {

thread_local const CCallDeadline* t_pDeadline = nullptr;
thread_local int t_iOptional = 0;

} // namespace

CCallDeadline::CCallDeadline(Clock::duration total, Clock::duration optional) noexcept
    : m_tEnd(Clock::now() + total), m_tOptionalEnd(Clock::now() + std::min(optional, total)), m_pOuter(t_pDeadline)
{
    if (m_pOuter) {
        m_tEnd = std::min(m_tEnd, m_pOuter->m_tEnd);
        m_tOptionalEnd = std::min(m_tOptionalEnd, m_pOuter->m_tOptionalEnd);
    }
    t_pDeadline = this;
}

CCallDeadline::~CCallDeadline()
{
    t_pDeadline = m_pOuter;
}

CCallDeadline::Optional::Optional() noexcept
{
    ++t_iOptional;
}

CCallDeadline::Optional::~Optional()
{
    --t_iOptional;
}

bool CCallDeadline::current(Clock::time_point& tEnd) noexcept
{
    if (!t_pDeadline)
        return false;
    tEnd = t_iOptional > 0 ? t_pDeadline->m_tOptionalEnd : t_pDeadline->m_tEnd;
    return true;
}

CCallDeadline::Clock::time_point CCallDeadline::cap(Clock::time_point tBound) noexcept
{
    Clock::time_point tEnd;
    return current(tEnd) ? std::min(tBound, tEnd) : tBound;
}

CCallDeadline CCallDeadline::ofLogin() noexcept
{
    const std::chrono::seconds timeOut(goNetworkParam.getRevTimeOut());
    return CCallDeadline(2 * timeOut, timeOut);
}

CCallDeadline CCallDeadline::ofStreamOpen() noexcept
{
    const std::chrono::seconds timeOut(goNetworkParam.getRevTimeOut());
    return CCallDeadline(2 * timeOut, 2 * timeOut);
}
