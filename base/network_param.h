// The process-wide time-outs of device requests, set by the application at any time.
#pragma once

#include <atomic>

class CNetworkParam {
public:
    /** Stores both time-outs (seconds) when the receive time-out is at least 3 and the file one at least 30;
     *  otherwise returns 5 and changes nothing. */
    int setRevTimeOut(int iRevTimeOut, int iFileRepTimeOut) noexcept;
    /** The receive time-out of every SOAP request, in seconds. */
    int getRevTimeOut() const noexcept { return m_iRevTimeOut; }
    /** The receive and send time-out of file transfers, in seconds. */
    int getFileRepTimeOut() const noexcept { return m_iFileRepTimeOut; }

private:
    std::atomic<int> m_iRevTimeOut{5};
    std::atomic<int> m_iFileRepTimeOut{60};
};

extern CNetworkParam goNetworkParam;
