// The two process-wide threads of cloud sessions: the keep-alive of the accounts' pull streams, and the dynamic
// passwords that follow the cloud's time.
#pragma once

#include <chrono>
#include <cstdint>

#include "base/thread.h"

namespace ns_OstrelDEV {

/** Each second, refreshes the pull streams of every account whose own interval has passed. */
class CKeepAliveRTMP {
public:
    /** 0, or 25 when the thread cannot be started. */
    static int start();
    static void stop();
};

/**
 * Every cycle (30 s) moves the cloud time on, lets every device in dynamic-password mode derive its password
 * afresh and gives it to the device's open streams; every 361st cycle fetches the cloud time through the first
 * such device that can.
 */
class CDynamicPwThreadDEV : public JThread {
public:
    ~CDynamicPwThreadDEV() override;

    /** The thread, made and started on first use; null only when it cannot be made. */
    static CDynamicPwThreadDEV* GetInstance();
    /** Stops and frees it: 1, or 0 when it was not running. */
    static int ReleaseInstance();
    /** Sets the run-time mark of the cloud time once; what it set, else 0. */
    static std::int64_t getSystemRunTime();
    /** For tests: the length of a cycle. */
    static void setCycle(std::chrono::milliseconds cycle);

    void calcDynamicPasswd();
    void setDynamicPasswd();
    void updateCloudTime();

protected:
    void* Thread() override;
};

} // namespace ns_OstrelDEV
