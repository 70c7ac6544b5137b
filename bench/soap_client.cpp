// A bare gSOAP client, built from the library's own interface definitions, as the reference for the CPU of an
// ONVIF call: `bench_soap_client URL CALLS` calls GetSystemDateAndTime CALLS times at URL, each with a new
// context and connection, and prints the CPU seconds of this process over those calls (0 status), or fails
// (status 1) at the first call that does not succeed.

#include <sys/socket.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "gsoap/soapH.h"
#include "soap/namespaces.h"

namespace {

constexpr auto kDeviceTable = ns_soap_detail::withCommon(ns_soap_detail::kDeviceOwn);

double cpuSeconds()
{
    timespec stTime{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &stTime);
    return static_cast<double>(stTime.tv_sec) + static_cast<double>(stTime.tv_nsec) / 1e9;
}

bool call(const char* pszUrl)
{
    soap* pstSoap = soap_new();
    if (!pstSoap)
        return false;
    soap_set_namespaces(pstSoap, kDeviceTable.data());
    pstSoap->socket_flags = MSG_NOSIGNAL;
    pstSoap->recv_timeout = pstSoap->send_timeout = pstSoap->connect_timeout = 10;
    _tds__GetSystemDateAndTime stRequest;
    _tds__GetSystemDateAndTimeResponse stResponse;
    const bool bOk =
        soap_call___tds__GetSystemDateAndTime(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK &&
        stResponse.SystemDateAndTime != nullptr;
    soap_destroy(pstSoap);
    soap_end(pstSoap);
    soap_free(pstSoap);
    return bOk;
}

} // namespace

// The table that the shared gSOAP runtime installs in a fresh context, by this name.
SOAP_NMAC struct Namespace namespaces[] = {
    ns_soap_detail::kCommonNamespaces[0], ns_soap_detail::kCommonNamespaces[1], ns_soap_detail::kCommonNamespaces[2],
    ns_soap_detail::kCommonNamespaces[3], {nullptr, nullptr, nullptr, nullptr},
};

int main(int argc, char** argv)
{
    const int iCalls = argc == 3 ? std::atoi(argv[2]) : 0;
    if (iCalls < 1) {
        std::fprintf(stderr, "usage: %s URL CALLS\n", argv[0]);
        return 2;
    }
    // The first call loads what the process needs once, as the library's warm-up call does.
    if (!call(argv[1]))
        return 1;
    const double dStart = cpuSeconds();
    for (int i = 0; i < iCalls; ++i)
        if (!call(argv[1]))
            return 1;
    std::printf("%.9f\n", cpuSeconds() - dStart);
    return 0;
}
