// Configuration by command code: one row per code, its direction and its record's size.

#include <gtest/gtest.h>

#include <cstring>

#include "api/config.h"
#include "api/frame.h"
#include "session_support.h"

using namespace session_test;
using namespace ns_OstrelDEV;

namespace {

struct Seen {
    int iCalls = 0;
    int32_t iChannel = -1;
    void* pvBuffer = nullptr;
} g_stSeen;

int recordCall(int32_t iChannel, void* pvBuffer)
{
    ++g_stSeen.iCalls;
    g_stSeen.iChannel = iChannel;
    g_stSeen.pvBuffer = pvBuffer;
    return 0;
}

const std::initializer_list<ConfigCommand> gastTestCommands = {
    {110, ConfigDirection::Get, "TAVRIN_GET_THING", 140,
     [](CVavUzeice&, int32_t iChannel, void* pvBuffer) { return recordCall(iChannel, pvBuffer); }},
    {111, ConfigDirection::Set, "TAVRIN_SET_THING", 140,
     [](CVavUzeice&, int32_t iChannel, void* pvBuffer) { return recordCall(iChannel, pvBuffer); }},
    {112, ConfigDirection::Get, "TAVRIN_GET_REFUSED", 4, [](CVavUzeice&, int32_t, void*) { return 8; }},
    // A row whose operation takes the first integer of the buffer by value.
    {182, ConfigDirection::Set, "TAVRIN_DELETE_THING", 4,
     [](CVavUzeice&, int32_t iChannel, void* pvBuffer) {
         int32_t iIndex = 0;
         std::memcpy(&iIndex, pvBuffer, sizeof iIndex);
         return recordCall(iChannel, reinterpret_cast<void*>(static_cast<intptr_t>(iIndex)));
     }},
};

class Config : public Initialised {
protected:
    void SetUp() override
    {
        Initialised::SetUp();
        g_stSeen = Seen();
    }
    int32_t get(void* lpUserID, uint32_t uiCommand, uint32_t uiSize, uint32_t* puiReturned = &s_uiReturned)
    {
        return getDevConfig(gastTestCommands, lpUserID, 2, uiCommand, m_acBuffer, uiSize, puiReturned);
    }
    int32_t set(void* lpUserID, uint32_t uiCommand, uint32_t uiSize)
    {
        return setDevConfig(gastTestCommands, lpUserID, 2, uiCommand, m_acBuffer, uiSize);
    }

    static uint32_t s_uiReturned;
    LogCapture m_oLog;
    char m_acBuffer[256] = {};
};
uint32_t Config::s_uiReturned = 0;

TEST_F(Config, RowIsServedWithTheBufferInPlace)
{
    uint32_t uiReturned = 0x5a5a;
    EXPECT_EQ(get(handle(), 110, 140, &uiReturned), TAVRIN_TRUE);
    EXPECT_EQ(g_stSeen.iCalls, 1);
    EXPECT_EQ(g_stSeen.iChannel, 2);
    EXPECT_EQ(g_stSeen.pvBuffer, m_acBuffer);
    EXPECT_EQ(uiReturned, 0x5a5au) << "never written";

    EXPECT_EQ(set(handle(), 111, 256), TAVRIN_TRUE);
    EXPECT_EQ(g_stSeen.iCalls, 2);

    const int32_t iIndex = 3;
    std::memcpy(m_acBuffer, &iIndex, sizeof iIndex);
    EXPECT_EQ(set(handle(), 182, 4), TAVRIN_TRUE);
    EXPECT_EQ(g_stSeen.pvBuffer, reinterpret_cast<void*>(3));
}

TEST_F(Config, BufferBelowTheRecordIsRefusedBeforeTheDevice)
{
    EXPECT_EQ(get(handle(), 110, 139), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GET_THING. Invalid param, out buffer size : [ 139 ] <  need size [ 140 ]"));
    EXPECT_EQ(set(handle(), 111, 0), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_SET_THING. Invalid param, in buffer size : [ 0 ] <  need size [ 140 ]"));
    EXPECT_EQ(g_stSeen.iCalls, 0);
    for (const std::string& line : m_oLog.all())
        EXPECT_EQ(line.find("Dev Cfg fail"), std::string::npos) << "the size line stands alone";

    int iStranger = 0;
    EXPECT_EQ(get(&iStranger, 110, 1), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE) << "the handle is looked up first";
}

TEST_F(Config, CodeOfTheOtherDirectionOrNoneIsUnknown)
{
    struct Case {
        bool bGet;
        uint32_t uiCommand;
    };
    for (const Case& c : {Case{true, 111}, Case{false, 110}, Case{true, 0}, Case{true, 0xFFFFFFFFu}, Case{false, 99}}) {
        EXPECT_EQ(c.bGet ? get(handle(), c.uiCommand, 0) : set(handle(), c.uiCommand, 0), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
        EXPECT_TRUE(m_oLog.has(textf("%s Dev Cfg fail, retcode : -1, command Type : %d", c.bGet ? "Get" : "Set",
                                     static_cast<int>(c.uiCommand))));
    }
    EXPECT_EQ(g_stSeen.iCalls, 0);
}

TEST_F(Config, OperationsCodePassesThrough)
{
    EXPECT_EQ(get(handle(), 112, 4), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 8);
    EXPECT_TRUE(m_oLog.has("Get Dev Cfg fail, retcode : 8, command Type : 112"));
}

TEST_F(Config, ArgumentsAreCheckedInOrder)
{
    EXPECT_EQ(getDevConfig(gastTestCommands, handle(), 0, 110, m_acBuffer, 140, nullptr), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GetDevConfig. Invalid param, pdwBytesReturned : (nil)"));
    EXPECT_EQ(getDevConfig(gastTestCommands, handle(), 0, 110, nullptr, 140, nullptr), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GetDevConfig. Invalid param, lpOutBuffer : (nil)"));
    EXPECT_EQ(setDevConfig(gastTestCommands, nullptr, 0, 111, nullptr, 140), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_SetDevConfig. Invalid param, lpUserID : (nil)"));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_EQ(g_stSeen.iCalls, 0);
}

TEST_F(Config, TheLibrarysTableAnswersCodesOutsideItAsUnknown)
{
    uint32_t uiReturned = 0;
    EXPECT_EQ(TAVRIN_GetDevConfig(handle(), 1, 99, m_acBuffer, sizeof m_acBuffer, &uiReturned), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
    EXPECT_EQ(TAVRIN_SetDevConfig(handle(), 1, 274, m_acBuffer, sizeof m_acBuffer), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);
}

} // namespace
