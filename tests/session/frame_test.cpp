// The frame of the exported functions: checks in order, the device reference, the failure line and the last error.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "api/frame.h"
#include "base/last_error.h"
#include "session_support.h"

using namespace session_test;
using ns_OstrelDEV::CVavUzeice;
using ns_OstrelDEV::deviceCall;
using ns_OstrelDEV::Frame;
using ns_OstrelDEV::OpResult;
using ns_OstrelDEV::textf;

namespace {

// An exported function as the frame is meant to be used, with the operation handed in.
template <class Op>
int32_t TAVRIN_GetThing(void* lpUserID, int* piThing, Op&& fnOp, Frame frame = "TAVRIN_GetThing")
{
    return deviceCall(frame, {ARG(lpUserID), ARG(piThing)}, "Get thing", fnOp);
}

const auto succeed = [](CVavUzeice&) { return 0; };

class FrameTest : public Initialised {
protected:
    LogCapture m_oLog;
    int m_iThing = 0;
};

TEST_F(FrameTest, ArgumentsAreCheckedInOrderBeforeTheHandle)
{
    int iCalls = 0;
    const auto count = [&](CVavUzeice&) { return ++iCalls, 0; };
    EXPECT_EQ(TAVRIN_GetThing(nullptr, nullptr, count), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GetThing. Invalid param, lpUserID : (nil)"));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);

    int iStranger = 0;
    EXPECT_EQ(TAVRIN_GetThing(&iStranger, nullptr, count), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has("TAVRIN_GetThing. Invalid param, piThing : (nil)"));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM) << "a null argument is refused before the handle";

    EXPECT_EQ(TAVRIN_GetThing(&iStranger, &m_iThing, count), TAVRIN_FALSE);
    EXPECT_TRUE(m_oLog.has(textf("TAVRIN_GetThing. Not find the device userID : %p", static_cast<void*>(&iStranger))));
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
    EXPECT_EQ(iCalls, 0);

    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, count), TAVRIN_TRUE);
    EXPECT_EQ(iCalls, 1);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE) << "a success leaves the last error";
}

TEST_F(FrameTest, FailureIsLoggedAndStored)
{
    const auto refuse = [](CVavUzeice&) { return 34; };
    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, refuse), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), 34);
    EXPECT_TRUE(m_oLog.has(textf("Get thing fail, retcode : 34, userID : %p", handle())));
}

TEST_F(FrameTest, VariationsOfTheLines)
{
    const auto refuse = [](CVavUzeice&) { return 8; };
    EXPECT_EQ(TAVRIN_GetThing(handle(), nullptr, refuse, Frame("TAVRIN_GetThing").prefix("TAVRIN_Thing")), 0);
    EXPECT_TRUE(m_oLog.has("TAVRIN_Thing. Invalid param, piThing : (nil)"));

    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, refuse, Frame("TAVRIN_GetThing").extra(textf(", chl : %d", 3))), 0);
    EXPECT_TRUE(m_oLog.has(textf("Get thing fail, retcode : 8, userID : %p, chl : 3", handle())));

    const auto ownLine = [](int iCode) { TLOG(4, "Thing refused: %d", iCode); };
    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, refuse, Frame("TAVRIN_GetThing").failLine(ownLine)), 0);
    EXPECT_TRUE(m_oLog.has("Thing refused: 8"));

    void* lpUserID = handle();
    int* piNull = nullptr;
    EXPECT_EQ(deviceCall("TAVRIN_GetThing", {ARG(lpUserID), ARG_LINE(piNull, "Odd line: ")}, "Get thing", succeed), 0);
    EXPECT_TRUE(m_oLog.has("Odd line: (nil)"));
    const auto before = m_oLog.all().size();
    EXPECT_EQ(deviceCall("TAVRIN_GetThing", {ARG(lpUserID), ARG_LINE(piNull, "")}, "Get thing", succeed), 0);
    EXPECT_EQ(m_oLog.all().size(), before) << "an empty line logs nothing";
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
}

TEST_F(FrameTest, ValueCheckComesBeforeTheHandle)
{
    int iStranger = 0;
    const auto portTooLarge = [] {
        TLOG(4, "Port too large");
        return TAVRIN_E_INVALID_PARAM;
    };
    EXPECT_EQ(TAVRIN_GetThing(&iStranger, &m_iThing, succeed, Frame("TAVRIN_GetThing").check(portTooLarge)), 0);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(m_oLog.has("Port too large"));
}

TEST_F(FrameTest, FailureThatLogsItself)
{
    const auto loggedItself = [](CVavUzeice&) {
        TLOG(4, "Its own line");
        return OpResult::logged(16);
    };
    const auto before = m_oLog.all().size();
    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, loggedItself), 0);
    EXPECT_EQ(TAVRIN_GetLastError(), 16);
    EXPECT_EQ(m_oLog.all().size(), before + 1) << "no failure line besides the operation's own";
}

TEST_F(FrameTest, NoExceptionLeavesAndTheReferenceGoesBack)
{
    struct Case {
        std::function<int(CVavUzeice&)> fnOp;
        int iCode;
    };
    const Case cases[] = {
        {[](CVavUzeice&) -> int { throw std::bad_alloc(); }, TAVRIN_E_NO_MEMORY},
        {[](CVavUzeice&) -> int { throw std::runtime_error("lost"); }, TAVRIN_E_FAILED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, c.fnOp), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), c.iCode);
    }
    logOut();
    EXPECT_TRUE(deviceGoneSoon()) << "every reference taken by the failed calls was given back";
}

TEST_F(FrameTest, DeviceInUseOutlivesItsLogout)
{
    const auto logOutMeanwhile = [&](CVavUzeice& device) {
        logOut();
        EXPECT_FALSE(m_bDeviceGone);
        EXPECT_EQ(device.getOnvifPort(), 80);
        return 0;
    };
    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, logOutMeanwhile), TAVRIN_TRUE);
    EXPECT_TRUE(deviceGoneSoon());
    EXPECT_EQ(TAVRIN_GetThing(handle(), &m_iThing, succeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

TEST(Frame, DeviceCallsBeforeInitFindNoDevice)
{
    int iThing = 0;
    EXPECT_EQ(TAVRIN_GetThing(&iThing, &iThing, succeed), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_USER_NOT_ONLINE);
}

TEST(Frame, PasswordIsReplacedAsOneStep)
{
    CVavUzeice device;
    device.setPasswd("first");
    std::atomic<bool> bStop{false};
    std::thread reader([&] {
        while (!bStop) {
            const std::string strSeen = device.getPasswd();
            ASSERT_TRUE(strSeen == "first" || strSeen == std::string(64, 'x')) << strSeen;
        }
    });
    for (int i = 0; i < 2000; ++i)
        device.setPasswd(i % 2 ? "first" : std::string(64, 'x'));
    bStop = true;
    reader.join();
}

} // namespace
