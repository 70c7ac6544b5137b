// The small documents of a decoder: the replay span that a receiver's configuration carries, and the description
// of what a video output supports.

#include <mxml.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "base/common_func.h"
#include "events/xml_parse.h"
#include "events/xml_tree.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// An element's text as a number; -1 when it has none.
int numberOf(mxml_node_t* pElement)
{
    return CCommonFuncDEV::StrToInt(xmlElementText(pElement));
}

// The next element sibling of that local name after `pNode`, not descending.
mxml_node_t* nextSibling(mxml_node_t* pNode, const char* pszLocal)
{
    for (mxml_node_t* pSibling = xmlNextElement(pNode); pSibling; pSibling = xmlNextElement(pSibling))
        if (xmlIsElement(pSibling, pszLocal))
            return pSibling;
    return nullptr;
}

// Stores the numbers of every element of that name after `pFrom`, at most `iMax`; their count.
int collect(const CXmlTree& oTree, mxml_node_t* pFrom, const char* pszLocal, std::int32_t* piValues, int iMax)
{
    int iCount = 0;
    for (mxml_node_t* pNode = oTree.find(pszLocal, pFrom); pNode && iCount < iMax; pNode = oTree.find(pszLocal, pNode))
        piValues[iCount++] = numberOf(pNode);
    return iCount;
}

} // namespace

int CXmlParse::playbackToTVWall(std::int64_t llBeginTime, std::int64_t llEndTime, int iBufSize, char* pszBuf)
{
    if (!pszBuf || iBufSize <= 0)
        return TAVRIN_E_SUCCEED;
    pszBuf[0] = '\0';
    mxml_node_t* pDocument = mxmlNewXML("1.0");
    if (!pDocument)
        return TAVRIN_E_SUCCEED;
    mxml_node_t* pConfig = mxmlNewElement(pDocument, "tt:ReplayConfig");
    char szTime[260] = {};
    std::snprintf(szTime, sizeof szTime, "%" PRId64, llBeginTime);
    mxmlNewOpaque(mxmlNewElement(pConfig, "tt:BeginTime"), szTime);
    std::snprintf(szTime, sizeof szTime, "%" PRId64, llEndTime);
    mxmlNewOpaque(mxmlNewElement(pConfig, "tt:EndTime"), szTime);
    mxmlSaveString(pConfig, pszBuf, iBufSize, MXML_NO_CALLBACK);
    pszBuf[iBufSize - 1] = '\0';
    mxmlDelete(pDocument);
    // Mini-XML ends the element with a line feed, which the receiver's configuration must not carry.
    const std::size_t uiLength = std::strlen(pszBuf);
    if (uiLength != 0 && pszBuf[uiLength - 1] == '\n')
        pszBuf[uiLength - 1] = '\0';
    return TAVRIN_E_SUCCEED;
}

int CXmlParse::parseDCProfiles(const char* pszXml, tagTAVRINVideoOutChlprofiles& stProfiles)
{
    if (!pszXml)
        return TAVRIN_E_NULL_POINT;
    const CXmlTree oTree(pszXml);
    if (!oTree.top())
        return TAVRIN_E_FAILED;
    mxml_node_t* pOutput = oTree.find("VideoOutCapabilities");
    mxml_node_t* pPanes = pOutput ? oTree.find("PaneCapabilities", pOutput) : nullptr;
    mxml_node_t* pDefaultPane = pPanes ? oTree.find("DefaultPane", pPanes) : nullptr;
    mxml_node_t* pMaxPane = pPanes ? oTree.find("SupportMaxPane", pPanes) : nullptr;
    if (!pDefaultPane || !pMaxPane)
        return TAVRIN_E_FAILED;
    collect(oTree, pMaxPane, "SupportPane", stProfiles.aiSupportPane, TAVRIN_MAX_OUTPUT_CAP_NUM);

    mxml_node_t* pStandards = nextSibling(pPanes, "StandardCapabilities");
    mxml_node_t* pDefaultStandard = pStandards ? oTree.find("DefaultStandard", pStandards) : nullptr;
    if (!pDefaultStandard)
        return TAVRIN_E_FAILED;
    stProfiles.iSupportStandardNum =
        collect(oTree, pDefaultStandard, "SupportStandard", stProfiles.aiSupportStandard, TAVRIN_MAX_OUTPUT_CAP_NUM);
    stProfiles.iDefaultPane = numberOf(pDefaultPane);
    stProfiles.iSupportMaxPane = numberOf(pMaxPane);
    stProfiles.iDefaultStandard = numberOf(pDefaultStandard);
    return TAVRIN_E_SUCCEED;
}

} // namespace ns_OstrelDEV
