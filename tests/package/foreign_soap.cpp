// An application with SOAP code of its own, built as generated SOAP code is: it links the shared SOAP runtime and
// defines the functions that the runtime calls back into. The library must answer with its own runtime and its own
// functions (a refused login is 34, a good one logs in), the application's functions are never called for it, and
// the runtime takes no numbers from the application's random() generator.
//
//   foreign_soap        exits 0 when both hold, else prints what went wrong and exits 1

#include <stdsoap2.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "simulator/http_server.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace {

std::atomic<int> g_iCalls{0};

// Every callback counts itself and answers as a runtime with nothing to decode would be told.
template <typename T>
T called(T value)
{
    ++g_iCalls;
    return value;
}

const char* g_pszNothing = nullptr;

} // namespace

struct Namespace namespaces[] = {
    {"SOAP-ENV", "http://www.w3.org/2003/05/soap-envelope", nullptr, nullptr},
    {"SOAP-ENC", "http://www.w3.org/2003/05/soap-encoding", nullptr, nullptr},
    {"xsi", "http://www.w3.org/2001/XMLSchema-instance", nullptr, nullptr},
    {"xsd", "http://www.w3.org/2001/XMLSchema", nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

SOAP_FMAC3 int SOAP_FMAC4 soap_getfault(struct soap*)
{
    return called(SOAP_OK);
}
SOAP_FMAC3 int SOAP_FMAC4 soap_putfault(struct soap*)
{
    return called(SOAP_OK);
}
SOAP_FMAC3 void SOAP_FMAC4 soap_serializefault(struct soap*)
{
    called(0);
}
SOAP_FMAC3 int SOAP_FMAC4 soap_getheader(struct soap*)
{
    return called(SOAP_OK);
}
SOAP_FMAC3 int SOAP_FMAC4 soap_putheader(struct soap*)
{
    return called(SOAP_OK);
}
SOAP_FMAC3 void SOAP_FMAC4 soap_serializeheader(struct soap*)
{
    called(0);
}
SOAP_FMAC3 const char** SOAP_FMAC4 soap_faultcode(struct soap*)
{
    return called(&g_pszNothing);
}
SOAP_FMAC3 const char** SOAP_FMAC4 soap_faultsubcode(struct soap*)
{
    return called(&g_pszNothing);
}
SOAP_FMAC3 const char** SOAP_FMAC4 soap_faultstring(struct soap*)
{
    return called(&g_pszNothing);
}
SOAP_FMAC3 const char** SOAP_FMAC4 soap_faultdetail(struct soap*)
{
    return called(&g_pszNothing);
}
SOAP_FMAC3 const char* SOAP_FMAC4 soap_fault_subcode(struct soap*)
{
    return called(g_pszNothing);
}
SOAP_FMAC3 const char* SOAP_FMAC4 soap_fault_string(struct soap*)
{
    return called(g_pszNothing);
}
SOAP_FMAC3 const char* SOAP_FMAC4 soap_fault_detail(struct soap*)
{
    return called(g_pszNothing);
}

extern "C" {
void* soap_getelement(struct soap*, const char*, int*)
{
    return called<void*>(nullptr);
}
int soap_putelement(struct soap*, const void*, const char*, int, int)
{
    return called(SOAP_OK);
}
void soap_markelement(struct soap*, const void*, int)
{
    called(0);
}
void* soap_dupelement(struct soap*, const void*, int)
{
    return called<void*>(nullptr);
}
void soap_delelement(const void*, int)
{
    called(0);
}
}

int main()
{
    int iFailures = 0;
    const auto check = [&](bool bHolds, const char* pszWhat) {
        if (!bHolds) {
            std::fprintf(stderr, "FAIL: %s\n", pszWhat);
            ++iFailures;
        }
    };

    // The application's own runtime is in use while the library works.
    struct soap* pstOwn = soap_new();
    check(pstOwn != nullptr, "the application's SOAP context");

    check(TAVRIN_Init() == TAVRIN_TRUE, "TAVRIN_Init");
    sim::OnvifDevice oCamera;
    check(oCamera.running(), "the simulated camera listens");
    const auto usPort = static_cast<int16_t>(oCamera.port());
    tagTAVRINDeviceInfo stInfo{};
    void* pvWrong = TAVRIN_Login("127.0.0.1", usPort, oCamera.config().user.c_str(), "not-the-password", &stInfo);
    const int32_t iWrong = TAVRIN_GetLastError();
    check(pvWrong == nullptr, "a wrong password is refused");
    if (iWrong != TAVRIN_E_NOT_AUTHORIZED)
        std::fprintf(stderr, "FAIL: a wrong password gives %d, not %d\n", iWrong, TAVRIN_E_NOT_AUTHORIZED), ++iFailures;
    void* pvRight =
        TAVRIN_Login("127.0.0.1", usPort, oCamera.config().user.c_str(), oCamera.config().password.c_str(), &stInfo);
    if (!pvRight) {
        std::fprintf(stderr, "FAIL: the right password gives %d\n", TAVRIN_GetLastError()), ++iFailures;
    } else {
        // The application's random() numbers stay its own: the library's runtime draws the boundary of a request
        // with an attachment (a settings file sent back) elsewhere.
        oCamera.http().setHandler("POST", "/onvif/device_service", [](const sim::Request&) {
            return sim::Reply{
                200, {{"Content-Type", "application/soap+xml"}}, sim::envelope("<tds:RestoreSystemResponse/>")};
        });
        char szFile[] = "/tmp/foreign-soap-XXXXXX";
        const int iFile = mkstemp(szFile);
        check(iFile >= 0 && write(iFile, "settings", 8) == 8, "a settings file");
        srandom(7);
        const long lExpected = random();
        srandom(7);
        check(TAVRIN_SetConfigFile(pvRight, szFile) == TAVRIN_TRUE, "TAVRIN_SetConfigFile");
        check(random() == lExpected, "the application's random() numbers are left as they were");
        close(iFile);
        unlink(szFile);
        check(TAVRIN_Logout(pvRight) == TAVRIN_TRUE, "TAVRIN_Logout");
    }
    check(TAVRIN_Cleanup() == TAVRIN_TRUE, "TAVRIN_Cleanup");

    if (g_iCalls != 0)
        std::fprintf(stderr, "FAIL: the library called the application's SOAP functions %d times\n", g_iCalls.load()),
            ++iFailures;
    soap_free(pstOwn);
    return iFailures == 0 ? 0 : 1;
}
