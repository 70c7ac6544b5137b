// A channel's privacy masks through the configuration commands, against the simulated camera's plus service: the
// capability, the rectangles as the device's polygons both ways, and the slot-by-slot write.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "session/device_fixture.h"

using namespace session_test;

namespace {

using Points = std::vector<std::pair<float, float>>;

const std::string kPlus = "http://www.onvif.org/ver10/plus/wsdl";
constexpr uint32_t kParaSize = sizeof(tagPrivacyMaskPara);

sim::SoapReply plusReply(const std::string& strOperation, const std::string& strContent = "")
{
    sim::SoapReply stReply;
    stReply.body =
        sim::plusEnvelope("<tpl:" + strOperation + "Response>" + strContent + "</tpl:" + strOperation + "Response>");
    return stReply;
}

std::string options(int iMaximum, const std::vector<std::string>& vecTypes)
{
    std::string strTypes;
    for (const std::string& strType : vecTypes)
        strTypes += "<tplt:PolygonType>" + strType + "</tplt:PolygonType>";
    return "<tpl:Options><tplt:MaximumNumberOfPrivacyMasks>" + std::to_string(iMaximum) +
           "</tplt:MaximumNumberOfPrivacyMasks>" + strTypes + "</tpl:Options>";
}

/** A float as the wire carries it, exactly. */
std::string text(float fValue)
{
    char szText[32];
    std::snprintf(szText, sizeof szText, "%.9g", static_cast<double>(fValue));
    return szText;
}

std::string mask(const std::string& strToken, const Points& vecPoints)
{
    std::string strPoints;
    for (const auto& [fX, fY] : vecPoints)
        strPoints += "<tt:Point x=\"" + text(fX) + "\" y=\"" + text(fY) + "\"/>";
    return "<tpl:PrivacyMask token=\"" + strToken +
           "\"><tplt:VideoSourceConfigurationToken>Config_VideoSource_1</tplt:VideoSourceConfigurationToken>"
           "<tplt:Type>Rectangle</tplt:Type><tplt:MaskArea>" +
           strPoints + "</tplt:MaskArea></tpl:PrivacyMask>";
}

/** The points of the polygon that a request carries, in order. */
Points pointsOf(const sim::SoapRequest& stRequest)
{
    Points vecPoints;
    const std::regex oPoint("<tt:Point x=\"([^\"]+)\" y=\"([^\"]+)\"");
    for (std::sregex_iterator it(stRequest.envelope.begin(), stRequest.envelope.end(), oPoint), end; it != end; ++it)
        vecPoints.emplace_back(std::stof((*it)[1]), std::stof((*it)[2]));
    return vecPoints;
}

tagPrivacyMaskArea area(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom, int32_t iEnable = 1)
{
    return {iEnable, iLeft, iTop, iRight, iBottom, 0};
}

class PrivacyMask : public SimulatedDevice {
protected:
    void SetUp() override
    {
        start(sim::DeviceKind::Camera, kCamera);
        ASSERT_EQ(device().getSourceChnInfo(), 0);
        m_pOnvif->setReply("GetPrivacyMaskOptions",
                           plusReply("GetPrivacyMaskOptions", options(12, {"Triangle", "Rectangle"})));
        masks("");
        for (const char* pszOperation : {"CreatePrivacyMask", "SetPrivacyMask", "DeletePrivacyMask"})
            m_pOnvif->setReply(pszOperation, plusReply(pszOperation));
        m_pOnvif->clearRequests();
    }
    void masks(const std::string& strMasks)
    {
        m_pOnvif->setReply("GetPrivacyMasks", plusReply("GetPrivacyMasks", strMasks));
    }
    int32_t set(const tagPrivacyMaskPara& stPara)
    {
        return TAVRIN_SetDevConfig(handle(), 1, TAVRIN_SET_PRIVACYMASKCFG, const_cast<tagPrivacyMaskPara*>(&stPara),
                                   kParaSize);
    }
    std::vector<sim::SoapRequest> requestsOf(const std::string& strOperation) const
    {
        std::vector<sim::SoapRequest> vecFound;
        for (const sim::SoapRequest& stRequest : m_pOnvif->requests())
            if (stRequest.operation == strOperation) {
                EXPECT_EQ(stRequest.ns, kPlus);
                vecFound.push_back(stRequest);
            }
        return vecFound;
    }
};

TEST_F(PrivacyMask, CreatedRectangleReadsBackWithItsIndex)
{
    tagPrivacyMaskPara stPara{};
    stPara.dwSize = 1;
    stPara.astArea[0] = area(2500, 2500, 7500, 7500);
    ASSERT_EQ(set(stPara), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecCreates = requestsOf("CreatePrivacyMask");
    ASSERT_EQ(vecCreates.size(), 1u) << "the seven empty slots stay empty";
    const sim::SoapRequest& stCreate = vecCreates[0];
    EXPECT_EQ(pointsOf(stCreate), (Points{{-0.5F, 0.5F}, {-0.5F, -0.5F}, {0.5F, -0.5F}, {0.5F, 0.5F}}));
    EXPECT_EQ(stCreate.field("PrivacyMask/@token"), "Config_VideoSource_1");
    EXPECT_EQ(stCreate.field("PrivacyMask/VideoSourceConfigurationToken"), "Config_VideoSource_1");
    EXPECT_EQ(stCreate.field("PrivacyMask/Type"), "Rectangle");

    // The device lists the polygon as it was sent, beside a shape that is no rectangle.
    const Points vecSent = pointsOf(stCreate);
    masks(mask("privacy_mask_token_1_2", vecSent) +
          mask("privacy_mask_token_1_3", {{0, 0}, {0.1F, 0}, {0.1F, 0.1F}, {0, 0.1F}, {0, 0.05F}}));
    tagPrivacyMaskPara stRead;
    std::memset(&stRead, 0x55, sizeof stRead);
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_PRIVACYMASKCFG, &stRead, kParaSize, &uiReturned),
              TAVRIN_TRUE);
    ASSERT_EQ(stRead.dwSize, 1);
    const tagPrivacyMaskArea& stArea = stRead.astArea[0];
    EXPECT_EQ(stArea.dwEnable, 1);
    EXPECT_EQ(stArea.dwTopLeftX, 2500);
    EXPECT_EQ(stArea.dwTopLeftY, 2500);
    EXPECT_EQ(stArea.dwBottomRightX, 7500);
    EXPECT_EQ(stArea.dwBottomRightY, 7500);
    EXPECT_EQ(stArea.dwIndex, 2);
    EXPECT_EQ(stRead.astArea[1].dwIndex, 0x55555555) << "areas behind the count are left";

    // The left-over areas stand for slots that the write compares too: enabled and off the grid, they are refused.
    m_pOnvif->clearRequests();
    EXPECT_EQ(set(stRead), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    for (int i = 1; i < TAVRIN_MAX_PRIVACY_MASK_NUM; ++i)
        stRead.astArea[i] = {};

    // Written back unchanged, nothing is sent; a changed corner sends the mask's rectangle with its token.
    m_pOnvif->clearRequests();
    ASSERT_EQ(set(stRead), TAVRIN_TRUE);
    EXPECT_EQ(m_pOnvif->operations(), (std::vector<std::string>{"GetPrivacyMasks"}));
    stRead.astArea[0].dwBottomRightY = 5000;
    ASSERT_EQ(set(stRead), TAVRIN_TRUE);
    const std::vector<sim::SoapRequest> vecSets = requestsOf("SetPrivacyMask");
    ASSERT_EQ(vecSets.size(), 1u);
    EXPECT_EQ(vecSets[0].field("PrivacyMask/@token"), "privacy_mask_token_1_2");
    EXPECT_EQ(pointsOf(vecSets[0]), (Points{{0.5F, 0.0F}, {0.5F, 0.5F}, {-0.5F, 0.5F}, {-0.5F, 0.0F}}));
    EXPECT_TRUE(requestsOf("CreatePrivacyMask").empty());
}

TEST_F(PrivacyMask, DeleteNamesTheTokenInTheDevicesForm)
{
    const Points vecWhole = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    struct {
        std::string strFirst, strSecond;
        int32_t iIndex;
        const char* pszDeleted;
    } astCases[] = {
        {"privacy_mask_token_1_1", "privacy_mask_token_1_2", 2, "privacy_mask_token_1_2"},
        {"0", "1", 2, "1"},
        {"0", "1", 3, nullptr},
    };
    for (const auto& stCase : astCases) {
        masks(mask(stCase.strFirst, vecWhole) + mask(stCase.strSecond, vecWhole));
        m_pOnvif->clearRequests();
        int32_t iIndex = stCase.iIndex;
        const int32_t iResult = TAVRIN_SetDevConfig(handle(), 1, TAVRIN_DELETE_PRIVACYMASKCFG, &iIndex, sizeof iIndex);
        const std::vector<sim::SoapRequest> vecDeletes = requestsOf("DeletePrivacyMask");
        if (!stCase.pszDeleted) {
            EXPECT_EQ(iResult, TAVRIN_FALSE);
            EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
            EXPECT_TRUE(vecDeletes.empty());
            continue;
        }
        EXPECT_EQ(iResult, TAVRIN_TRUE) << stCase.strFirst;
        ASSERT_EQ(vecDeletes.size(), 1u);
        EXPECT_EQ(vecDeletes[0].field("PrivacyMaskToken"), stCase.pszDeleted);
        EXPECT_EQ(vecDeletes[0].field("ConfigurationToken"), "Config_VideoSource_1");
    }

    // The read reports the bare numbers from 1, and the whole picture as the full grid.
    tagPrivacyMaskPara stRead{};
    uint32_t uiReturned = 0;
    ASSERT_EQ(TAVRIN_GetDevConfig(handle(), 1, TAVRIN_GET_PRIVACYMASKCFG, &stRead, kParaSize, &uiReturned),
              TAVRIN_TRUE);
    EXPECT_EQ(stRead.astArea[0].dwIndex, 1);
    EXPECT_EQ(stRead.astArea[1].dwIndex, 2);
    EXPECT_EQ(stRead.astArea[1].dwBottomRightX, 10000);
    EXPECT_EQ(stRead.astArea[1].dwBottomRightY, 10000);
}

TEST_F(PrivacyMask, BadAreasAreRefusedBeforeAnyMaskIsTouched)
{
    tagPrivacyMaskPara stPara{};
    stPara.dwSize = 1;
    const tagPrivacyMaskArea astBad[] = {
        area(10001, 0, 10001, 10), area(0, 10001, 10, 10001), area(0, 0, 10001, 10),
        area(0, 0, 10, 10001),     area(-1, 0, 10, 10),       area(6000, 0, 5000, 10),
    };
    for (const tagPrivacyMaskArea& stArea : astBad) {
        stPara.astArea[0] = stArea;
        EXPECT_EQ(set(stPara), TAVRIN_FALSE);
        EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    }
    EXPECT_TRUE(m_pOnvif->requests().empty());

    // A slot behind the count is compared and written too, so it is checked as well: the good first slot is
    // not created either.
    stPara.astArea[0] = area(0, 0, 100, 100);
    stPara.astArea[1] = area(0, 0, 100, 10001);
    EXPECT_EQ(set(stPara), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_INVALID_PARAM);
    EXPECT_TRUE(requestsOf("CreatePrivacyMask").empty());
}

TEST_F(PrivacyMask, CapabilityDecidesWhetherMasksAreServed)
{
    // Only rectangles are drawn, so a device without them serves no masks.
    m_pOnvif->setReply("GetPrivacyMaskOptions", plusReply("GetPrivacyMaskOptions", options(4, {"Triangle"})));
    tagPrivacyMaskPara stPara{};
    EXPECT_EQ(set(stPara), TAVRIN_FALSE);
    EXPECT_EQ(TAVRIN_GetLastError(), TAVRIN_E_FAILED);

    m_pOnvif->setReply("GetPrivacyMaskOptions", plusReply("GetPrivacyMaskOptions", options(0, {"Rectangle"})));
    int iCount = -1;
    EXPECT_EQ(device().getPrivacyMaskCap(1, iCount), TAVRIN_E_FUNCTION_UNAVAILABLE);

    m_pOnvif->setReply("GetPrivacyMaskOptions", plusReply("GetPrivacyMaskOptions", options(12, {"Rectangle"})));
    ASSERT_EQ(device().getPrivacyMaskCap(1, iCount), 0);
    EXPECT_EQ(iCount, 8);
    m_pOnvif->clearRequests();
    ASSERT_EQ(device().getPrivacyMaskCap(1, iCount), 0);
    EXPECT_TRUE(m_pOnvif->requests().empty()) << "a count once known is kept";
}

TEST_F(PrivacyMask, ReadingLosesAUnitWhereSinglePrecisionRounds)
{
    // What the client sends for edges of 1 and 167, read back as the device lists it.
    ns_OstrelDEV::COnvif& oOnvif = device().onvif();
    COnvifPrivacyMaskAreaInfo stArea;
    stArea.m_iTopLeftX = 1;
    stArea.m_iTopLeftY = 167;
    stArea.m_iBottomRightX = 167;
    stArea.m_iBottomRightY = 9000;
    ASSERT_EQ(oOnvif.createPrivacyMasksInfo("Config_VideoSource_1", stArea), 0);
    masks(mask("0", pointsOf(requestsOf("CreatePrivacyMask").at(0))));
    COnvifPrivacyMaskInfo oMasks;
    ASSERT_EQ(oOnvif.getPrivacyMasksInfo("Config_VideoSource_1", oMasks), 0);
    ASSERT_EQ(oMasks.m_vecArea.size(), 1u);
    EXPECT_EQ(oMasks.m_vecArea[0].m_iTopLeftX, 0);
    EXPECT_EQ(oMasks.m_vecArea[0].m_iBottomRightX, 166);
    EXPECT_EQ(oMasks.m_vecArea[0].m_iBottomRightY, 9000);
    EXPECT_EQ(oMasks.m_vecToken, std::vector<std::string>{"0"});
}

} // namespace
