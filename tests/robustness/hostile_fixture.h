// A device logged in to its simulators whose replies a mutator spoils, and the rows that call it by command code.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostile.h"
#include "session/device_fixture.h"
#include "session/keep_alive.h"
#include "simulator/hyla_device.h"
#include "simulator/onvif_device.h"
#include "tavrin/TavrinSDK.h"

namespace hostile {

// Every call meets each kind of spoiling on each of its first eight replies.
constexpr int kRounds = 8 * sim::kMutations;

/** Whether a record's count lies within its array; the frame of a list record. */
using CountCheck = std::function<bool(const void*)>;

template <class Record, class Count>
CountCheck countAtMost(Count Record::*pCount, long long llMost)
{
    return [=](const void* pvRecord) {
        const long long llCount = static_cast<long long>(static_cast<const Record*>(pvRecord)->*pCount);
        return llCount >= 0 && llCount <= llMost;
    };
}

/** TAVRIN_GetDevConfig for a code into a guarded record of the code's size. */
inline Operation configGet(const char* pszName, std::uint32_t uiCommand, std::uint32_t uiSize, CountCheck fnCount = {})
{
    return {pszName, [=](void* pvUser) {
                GuardedBuffer stBuffer(uiSize);
                std::uint32_t uiReturned = 0;
                TAVRIN_GetDevConfig(pvUser, 1, uiCommand, stBuffer.record(), uiSize, &uiReturned);
                return stBuffer.intact() && uiReturned <= uiSize && (!fnCount || fnCount(stBuffer.record()));
            }};
}

#define CONFIG_GET(code, record, ...) configGet(#code, code, sizeof(record), ##__VA_ARGS__)

/** A setter given a copy of what its getter read from the unspoiled device, which is read once, as the row is made.
 *  Its reply is short, but is still read for the device's status. */
template <class Record>
Operation writeBack(const char* pszName, void* pvUser, std::function<std::int32_t(void*, Record*)> fnGet,
                    std::function<std::int32_t(void*, Record*)> fnSet)
{
    const auto pstModel = std::make_shared<Record>(); // some records are megabytes
    EXPECT_EQ(fnGet(pvUser, pstModel.get()), TAVRIN_TRUE) << pszName << " found nothing to write back";
    return {pszName, [=](void* pvDevice) {
                Guarded<Record> stRecord;
                *stRecord.get() = *pstModel;
                const std::int32_t iReturned = fnSet(pvDevice, stRecord.get());
                return Outcome{stRecord.intact(), iReturned};
            }};
}

/** TAVRIN_SetDevConfig for a code with what the matching get code read. */
#define CONFIG_SET(set, get, record)                                                                                   \
    hostile::writeBack<record>(                                                                                        \
        #set, handle(),                                                                                                \
        [](void* pvDevice, record* pstRecord) {                                                                        \
            std::uint32_t uiReturned = 0;                                                                              \
            return TAVRIN_GetDevConfig(pvDevice, 1, get, pstRecord, sizeof(record), &uiReturned);                      \
        },                                                                                                             \
        [](void* pvDevice, record* pstRecord) {                                                                        \
            return TAVRIN_SetDevConfig(pvDevice, 1, set, pstRecord, sizeof(record));                                   \
        })

/** A device logged in to its simulators, whose replies a mutator spoils on demand. */
class HostileDevice : public session_test::SimulatedDevice {
protected:
    void start(sim::OnvifConfig stConfig, session_test::Identity stIdentity)
    {
        SimulatedDevice::start(std::move(stConfig), stIdentity);
        m_oMutator.attach(m_pOnvif->http());
        m_oMutator.attach(m_pHyla->server());
    }
    void start(sim::DeviceKind eKind, session_test::Identity stIdentity) { start(sim::OnvifConfig(eKind), stIdentity); }
    /** Logs in through the exported function, which builds the channel tables, and points the HYLA adapter at the
     *  HYLA simulator. */
    void logIn(sim::OnvifConfig stConfig)
    {
        ASSERT_EQ(TAVRIN_Init(), 1);
        m_pOnvif = std::make_unique<sim::OnvifDevice>(std::move(stConfig));
        m_pHyla = std::make_unique<sim::CHylaDevice>();
        ASSERT_TRUE(m_pOnvif->running());
        const sim::OnvifConfig& stOnvif = m_pOnvif->config();
        tagTAVRINDeviceInfo stInfo{};
        void* pvUser = TAVRIN_Login(stOnvif.address.c_str(), static_cast<std::int16_t>(m_pOnvif->port()),
                                    stOnvif.user.c_str(), stOnvif.password.c_str(), &stInfo);
        ASSERT_NE(pvUser, nullptr) << TAVRIN_GetLastError();
        m_pDevice = CDeviceRef(*CSingleObjectDEV::current(), pvUser).get(); // the registry holds it meanwhile
        // A keep-alive probe would take a spoiled reply that was meant for a call.
        ns_OstrelDEV::CKeepAlivePool::deleteKeepAliveDevice(pvUser);
        m_pDevice->hyla().setlogininfo("127.0.0.1", static_cast<std::uint16_t>(m_pHyla->port()), stOnvif.user,
                                       stOnvif.password, static_cast<tagTAVRINDeviceType>(m_pDevice->getDevType()));
        m_oMutator.attach(m_pOnvif->http());
        m_oMutator.attach(m_pHyla->server());
    }
    void logIn(sim::DeviceKind eKind) { logIn(sim::OnvifConfig(eKind)); }
    void TearDown() override
    {
        // The servers outlive the mutator, which is destroyed first.
        if (m_pOnvif)
            m_pOnvif->http().setReplyFilter({});
        if (m_pHyla)
            m_pHyla->server().setReplyFilter({});
        SimulatedDevice::TearDown();
    }
    void run(const std::vector<Operation>& vecOperations, int iRounds = kRounds)
    {
        hostile::runRounds(m_oMutator, handle(), vecOperations, iRounds);
    }
    /** Answers a plus-service operation with its response element around `strContent`. */
    void plusReply(const std::string& strOperation, const std::string& strContent)
    {
        sim::SoapReply stReply;
        stReply.body = sim::plusEnvelope("<tpl:" + strOperation + "Response>" + strContent + "</tpl:" + strOperation +
                                         "Response>");
        m_pOnvif->setReply(strOperation, stReply);
    }

    sim::CReplyMutator m_oMutator;
};

/** A 2 by 2 wall "Hall" at 1920x1080 with one output, as the replayed decoder stores it. */
inline std::unique_ptr<tagTAVRINXWTVWallCfg> hallWall()
{
    auto pstWall = std::make_unique<tagTAVRINXWTVWallCfg>();
    std::strcpy(pstWall->szName, "Hall");
    pstWall->udwRowScreenNum = 2;
    pstWall->udwColumnScreenNum = 2;
    pstWall->udwFormat = 14;
    pstWall->stLEDResolution = {1920, 1080};
    pstWall->udwVideoOutInfoNum = 1;
    pstWall->astVideoOutInfo[0] = {1, 11, {}};
    return pstWall;
}

} // namespace hostile
