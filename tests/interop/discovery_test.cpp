// Finding a strict standard camera: its ProbeMatches marks every WS-Addressing header and its AppSequence
// mustUnderstand, which a client that knows WS-Addressing and WS-Discovery understands, by unicast, by multicast
// and in a login by port 0 alike.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "interop/message_ids.h"
#include "platform/discovery/discovery.h"
#include "protocol/discovery_lock.h"
#include "simulator/discovery.h"
#include "simulator/onvif_device.h"
#include "support/own_namespace.h"
#include "tavrin/TavrinSDK.h"

namespace {

// Runs a simulated responder on a loopback address, lets the SDK probe it, and judges both ends:
// the record that the callback stored and the probe that the responder received. Found is the
// meeting point of the two threads: onDevice fills the map under the mutex and notifies, while a
// test waits on the condition with a predicate over the same map. The callback has to be
// registered before the discovery starts. The multicast case runs in a child process and reports
// through a status number instead of assertions.
struct Found {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, tagTAVRINDiscoveryInfo> devices;
};

// pUserData is the Found whose address was given at registration, so it has to outlive the
// discovery. The map is keyed by IP address: a second answer from one device overwrites its entry
// and does not add another.
void onDevice(const tagTAVRINDiscoveryInfo* pstInfo, void* pUserData)
{
    auto& found = *static_cast<Found*>(pUserData);
    std::lock_guard<std::mutex> guard(found.mutex);
    found.devices[pstInfo->szIPAddr] = *pstInfo;
    found.changed.notify_all();
}

/** The responder of a standard camera at `address`, its headers marked mustUnderstand="<value>". */
sim::DiscoveryConfig standardResponder(const std::string& address, const std::string& mustUnderstand)
{
    sim::DiscoveryConfig stConfig;
    stConfig.address = address;
    // The discovery tests only compare this string and never connect to it. The login test
    // replaces it with the address of a running device.
    stConfig.xaddrs = {"http://127.0.0.1:8080/onvif/device_service"};
    stConfig.scopes = sim::modelOf(sim::DeviceKind::StandardCamera).scopes;
    // The value is kept as text so that callers can use both XML spellings of a true boolean,
    // "true" and "1".
    stConfig.mustUnderstand = mustUnderstand;
    return stConfig;
}

/** The MessageID of a Probe as the device received it. */
std::string messageIdOf(const std::string& strProbe)
{
    pugi::xml_document document;
    document.load_string(strProbe.c_str());
    for (pugi::xml_node header = document.document_element().first_child(); header; header = header.next_sibling()) {
        const std::string name = header.name();
        // Compares the local name, whatever prefix the sender chose: "s:Header" is cut after index
        // 1 and gives "Header". Without a colon, find returns npos, npos + 1 wraps to 0 and the
        // whole name is kept.
        if (name.substr(name.find(':') + 1) != "Header")
            continue;
        for (pugi::xml_node block = header.first_child(); block; block = block.next_sibling()) {
            const std::string blockName = block.name();
            if (blockName.substr(blockName.find(':') + 1) == "MessageID")
                return block.text().get();
        }
    }
    // A probe without the header gives an empty string, which isRandomUuidUrn rejects, so the
    // caller's test fails.
    return std::string();
}

// Probes reach the devices that other test programs answer with on the loopback, so the probing tests take the
// discovery lock.
class StandardDiscovery : public ProbingTest {};

TEST_F(StandardDiscovery, AMatchWhoseAddressingHeadersMustBeUnderstoodIsFound)
{
    // Lives outside the loop to compare the two rounds: a repeated identifier would leave one
    // entry instead of two.
    std::set<std::string> setIds;
    int iAddress = 2;
    for (const char* pszMustUnderstand : {"true", "1"}) {
        SCOPED_TRACE(pszMustUnderstand);
        const std::string strAddress = "127.0.22." + std::to_string(iAddress++);
        sim::DiscoveryResponder oDevice(standardResponder(strAddress, pszMustUnderstand));
        ASSERT_TRUE(oDevice.running());
        Found found;
        ASSERT_EQ(TAVRIN_SetDiscoveryCallBack(onDevice, &found), TAVRIN_TRUE);
        ASSERT_EQ(TAVRIN_Discovery(strAddress.c_str(), strAddress.c_str()), TAVRIN_TRUE);
        // Tells a probe that was never sent from an answer that was not accepted, and guarantees
        // that probes().front() below has an element.
        ASSERT_TRUE(oDevice.waitForProbes(1, std::chrono::seconds(5)));
        {
            std::unique_lock<std::mutex> lock(found.mutex);
            // The predicate is checked before sleeping, so a device stored before this point is
            // not missed. The failure is not fatal, so the identifier is still checked; the test
            // for empty guards begin().
            EXPECT_TRUE(found.changed.wait_for(lock, std::chrono::seconds(3), [&] { return !found.devices.empty(); }));
            if (!found.devices.empty()) {
                EXPECT_STREQ(found.devices.begin()->second.szIPAddr, strAddress.c_str());
                EXPECT_STREQ(found.devices.begin()->second.szServiceAddr, "http://127.0.0.1:8080/onvif/device_service");
                EXPECT_STREQ(found.devices.begin()->second.szName, "Gate");
            }
        }
        const std::string strId = messageIdOf(oDevice.probes().front());
        EXPECT_TRUE(isRandomUuidUrn(strId)) << strId;
        setIds.insert(strId);
    }
    EXPECT_EQ(setIds.size(), 2u) << "every probe has an identifier of its own";
}

TEST_F(StandardDiscovery, ALoginByPortZeroFindsTheStrictCamera)
{
    sim::OnvifConfig stCamera(sim::DeviceKind::StandardCamera);
    stCamera.address = "127.0.22.9";
    sim::OnvifDevice oCamera(stCamera);
    ASSERT_TRUE(oCamera.running());
    sim::DiscoveryConfig stConfig = standardResponder(stCamera.address, "true");
    // The login is given port 0, so the announced address has to be the one at which the simulated
    // camera really listens.
    stConfig.xaddrs = {oCamera.deviceUrl()};
    sim::DiscoveryResponder oDevice(stConfig);
    ASSERT_TRUE(oDevice.running());
    tagTAVRINDeviceInfo stInfo{};
    void* pvHandle =
        TAVRIN_Login_All(stCamera.address.c_str(), 0, stCamera.user.c_str(), stCamera.password.c_str(), &stInfo);
    EXPECT_NE(pvHandle, nullptr) << TAVRIN_GetLastError();
    if (pvHandle)
        TAVRIN_Logout(pvHandle);
    // Exactly one: a login that probed twice would fail here.
    EXPECT_EQ(oDevice.probes().size(), 1u);
}

// The probe of the group, inside a network namespace of this test's own whose loopback carries the group.
int multicastInOwnNamespace()
{
    // The status is passed on unchanged, because the parent uses it to recognise a host that
    // allows no namespace. The later steps return 13 to 18, one number for each cause.
    if (const int iFailed = test_support::enterOwnNetworkNamespace(true))
        return iFailed;
    sim::DiscoveryResponder oDevice(standardResponder("0.0.0.0", "true"));
    if (!oDevice.running())
        return 13;
    if (TAVRIN_Init() != 1)
        return 14;
    // The wait of five seconds below outlasts this listening time.
    Discovery_SetListenTime(std::chrono::milliseconds(1500));
    Found found;
    TAVRIN_SetDiscoveryCallBack(onDevice, &found);
    if (TAVRIN_Discovery("0.0.0.0", "0.0.0.0") != TAVRIN_TRUE)
        return 15;
    bool bFound = false;
    {
        std::unique_lock<std::mutex> lock(found.mutex);
        bFound = found.changed.wait_for(lock, std::chrono::seconds(5), [&] { return !found.devices.empty(); });
    }
    // Comes after the lock's scope has closed, so a callback still running can take the mutex and
    // finish.
    TAVRIN_Cleanup();
    // Checked before bFound: without a probe there is no device either, and 16 names the earlier
    // cause.
    if (!oDevice.waitForProbes(1, std::chrono::seconds(1)))
        return 16;
    if (!bFound)
        return 17;
    return found.devices.begin()->second.szName == std::string("Gate") ? 0 : 18;
}

TEST(StandardDiscoveryMulticast, AProbeOfTheGroupFindsTheStrictCamera)
{
    const int iStatus = test_support::runInChild(&multicastInOwnNamespace, std::chrono::seconds(30));
    ASSERT_NE(iStatus, -1) << "the probe in its own namespace did not end";
    // Has to precede the check for 0, or a host without namespaces would fail the test instead of
    // skipping it.
    if (test_support::noOwnNamespace(iStatus))
        GTEST_SKIP() << "no network namespace of our own can be made here";
    EXPECT_EQ(iStatus, 0) << "16: no probe came, 17: the device's answer was not taken";
}

} // namespace
