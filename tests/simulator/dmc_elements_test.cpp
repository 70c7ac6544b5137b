// The simulated video-wall controller knows the elements of each of its operations, at every depth, and names the
// first one that it does not know.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

#include "simulator/onvif_dmc_elements.h"

namespace {

TEST(DmcElements, NamesTheFirstElementThatTheOperationDoesNotHold)
{
    struct Case {
        const char* request;
        const char* unknown;
    };
    const Case kCases[] = {
        {"<tpl:SetDMCSceneInfo><tpl:SceneInfo><tplt:SceneToken>1</tplt:SceneToken><tplt:SceneName>a</tplt:SceneName>"
         "<tplt:SceneDescription/></tpl:SceneInfo></tpl:SetDMCSceneInfo>",
         ""},
        {"<tpl:SetDMCSceneInfo><tpl:SceneInfo><tplt:SceneToken>1</tplt:SceneToken><tplt:SceneDesc/></tpl:SceneInfo>"
         "</tpl:SetDMCSceneInfo>",
         "SceneInfo/SceneDesc"},
        // A type met again deeper down: the points of a window's area.
        {"<tpl:CreateDMCWindow><tpl:SceneToken>1</tpl:SceneToken><tpl:WindowConfig><tplt:AreaVector>"
         "<tplt:LeftupPoint x=\"0\" y=\"0\"/><tplt:RightDownPiont x=\"1\" y=\"1\"/></tplt:AreaVector>"
         "</tpl:WindowConfig></tpl:CreateDMCWindow>",
         "WindowConfig/AreaVector/RightDownPiont"},
        {"<tpl:SetDMCScenePlan><tpl:ScenePlan><tplt:Enable>true</tplt:Enable><tplt:PlanConfig><tplt:PlanTime>"
         "<tplt:BeginTime><tt:Hour>1</tt:Hour><tt:Minutes>0</tt:Minutes></tplt:BeginTime></tplt:PlanTime>"
         "</tplt:PlanConfig></tpl:ScenePlan></tpl:SetDMCScenePlan>",
         "ScenePlan/PlanConfig/PlanTime/BeginTime/Minutes"},
        // An element that holds text only holds no element.
        {"<tpl:ClearDMCScene><tpl:SceneToken><tplt:Token>1</tplt:Token></tpl:SceneToken></tpl:ClearDMCScene>",
         "SceneToken/Token"},
        {"<tpl:GetDMCSceneInfos><tpl:SceneToken>1</tpl:SceneToken></tpl:GetDMCSceneInfos>", "SceneToken"},
        // An operation that the controller does not list is not held to anything.
        {"<tpl:GetSomethingElse><tpl:Whatever/></tpl:GetSomethingElse>", ""},
    };
    for (const Case& stCase : kCases) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(stCase.request)) << stCase.request;
        EXPECT_EQ(sim::dmcUnknownElement(document.document_element()), stCase.unknown) << stCase.request;
    }
}

} // namespace
