#include "device/cloud_time.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/common_func.h"

namespace {

// The time and its mark change together, so one lock holds both.
std::mutex s_oCloudTimeMutex;
std::string s_strCloudSrvTime;
std::int64_t s_llLastRunTime = 0; // 0: no mark yet

std::int64_t runTime()
{
    std::int64_t llRunTime = 0;
    CCommonFuncDEV::GetRunTime(llRunTime);
    return llRunTime;
}

} // namespace

std::string CCloudTime::Get()
{
    std::lock_guard<std::mutex> guard(s_oCloudTimeMutex);
    return s_strCloudSrvTime;
}

void CCloudTime::Set(const std::string& strTime)
{
    if (strTime.empty())
        return;
    const std::int64_t llNow = runTime();
    std::lock_guard<std::mutex> guard(s_oCloudTimeMutex);
    s_strCloudSrvTime = strTime;
    s_llLastRunTime = llNow;
}

std::int64_t CCloudTime::MarkRunTime()
{
    const std::int64_t llNow = runTime();
    std::lock_guard<std::mutex> guard(s_oCloudTimeMutex);
    if (s_llLastRunTime != 0)
        return 0;
    s_llLastRunTime = llNow;
    return llNow;
}

int CCloudTime::Advance()
{
    const std::int64_t llNow = runTime();
    std::lock_guard<std::mutex> guard(s_oCloudTimeMutex);
    if (s_strCloudSrvTime.empty())
        return -1;
    const std::int64_t llElapsed = s_llLastRunTime != 0 ? llNow - s_llLastRunTime : 0;
    s_llLastRunTime = llNow;
    const auto llInterval = static_cast<long long>(static_cast<double>(llElapsed) / 1000.0 + 0.5);
    const unsigned long long ullTime = std::strtoull(s_strCloudSrvTime.c_str(), nullptr, 10);
    char szTime[64];
    std::snprintf(szTime, sizeof szTime, "%lld", static_cast<long long>(ullTime) + llInterval);
    s_strCloudSrvTime = szTime;
    return 0;
}

void CCloudTime::Reset()
{
    std::lock_guard<std::mutex> guard(s_oCloudTimeMutex);
    s_strCloudSrvTime.clear();
    s_llLastRunTime = 0;
}
