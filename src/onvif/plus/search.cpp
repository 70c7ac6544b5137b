#include <array>
#include <cstdint>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/plus/tavrinplus.h"
#include "onvif/search_pace.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

constexpr int kMaxResults = 256;
// The grid that a condition can carry, and the mask that the request always sends whole.
constexpr std::int64_t kMaxCells = 396;
using CellMask = std::array<unsigned char, 256>;

// The first cell of a byte is its most significant bit; a cell other than 1 leaves its bit clear.
CellMask cellMask(const std::uint8_t* pbyGrid, std::int64_t llCells)
{
    CellMask mask{};
    for (std::int64_t i = 0; i < llCells; ++i) {
        if (pbyGrid[i] == 1)
            mask[static_cast<std::size_t>(i / 8)] |= static_cast<unsigned char>(0x80U >> (i % 8));
    }
    return mask;
}

// Sends a start request and takes its token. The log words name the road.
int startSearch(soap* pstSoap, const char* pszUrl, _tpl__StartRecordingSearch& stRequest, std::string& strSearchToken)
{
    _tpl__StartRecordingSearchResponse stResponse;
    if (soap_call___tpl__StartRecordingSearch(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
        return TAVRIN_E_FAILED;
    if (!stResponse.SearchToken) {
        TLOG(3, "No find recording, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
        return TAVRIN_E_FAILED;
    }
    strSearchToken = *stResponse.SearchToken;
    return TAVRIN_E_SUCCEED;
}

} // namespace

int CTavrinPlus::startRecordingSearch(const std::string& strRecordingRef, const tagTAVRINFindCond& stCond,
                                      std::string& strSearchToken)
{
    const char* pszType = recordTypeName(stCond.dwFileType);
    if (!pszType) {
        TLOG(4, "Start Recoring Search, Invalid param, record type : %d", stCond.dwFileType);
        return TAVRIN_E_INVALID_PARAM;
    }
    return call("Start Recoring Search fail", [&](soap* pstSoap, const char* pszUrl) {
        char szThird[] = "<tplt:StreamType>Third</tplt:StreamType>";
        tplt__SearchFilterExtension stExtension;
        stExtension.__any.push_back(szThird);
        std::string strRelation = "And";
        tplt__SearchFilter stFilter;
        stFilter.RecordingType.push_back(pszType);
        stFilter.RelationType = &strRelation;
        if (stCond.dwStreamType == 2)
            stFilter.Extension = &stExtension;
        tplt__SearchScope stScope;
        stScope.IncludedSources.push_back(strRecordingRef);
        stScope.Filter = &stFilter;
        _tpl__StartRecordingSearch stRequest;
        stRequest.StartPoint = static_cast<time_t>(stCond.beginTime);
        stRequest.EndPoint = static_cast<time_t>(stCond.endTime);
        stRequest.Scope = &stScope;
        stRequest.KeepAliveTime = 0;
        return startSearch(pstSoap, pszUrl, stRequest, strSearchToken);
    });
}

int CTavrinPlus::startSmartSearch(const std::string& strRecordingRef, const COnvifFindSmartCond& stCond,
                                  std::string& strSearchToken)
{
    const bool bRule = stCond.m_iColumns != 0 || stCond.m_iRows != 0 || stCond.m_iSensitivity != 0;
    const std::int64_t llCells = static_cast<std::int64_t>(stCond.m_iColumns) * stCond.m_iRows;
    if (bRule && llCells > kMaxCells) {
        TLOG(4, "Start smart search, Invalid param, columns : %d, rows : %d", stCond.m_iColumns, stCond.m_iRows);
        return TAVRIN_E_INVALID_PARAM;
    }
    if (bRule && !stCond.m_pbyGrid) {
        TLOG(4, "Start smart search failed, url : %s", CCommonFuncDEV::MaskUrl(getPlusUrl()).c_str());
        return TAVRIN_E_FAILED;
    }
    return call("Start Smart Search fail", [&](soap* pstSoap, const char* pszUrl) {
        CellMask mask{};
        if (bRule)
            mask = cellMask(stCond.m_pbyGrid, llCells);
        tplt__MotionRule stMotion;
        stMotion.Columns = stCond.m_iColumns;
        stMotion.Rows = stCond.m_iRows;
        stMotion.Sensitivity = stCond.m_iSensitivity;
        stMotion.Cells.__ptr = mask.data();
        stMotion.Cells.__size = static_cast<int>(mask.size());
        tplt__SmartRule stRule;
        stRule.Motion = &stMotion;
        std::string strRelation = stCond.m_strRelation;
        tplt__SearchFilter stFilter;
        for (const ConvifRecordType& stType : stCond.m_lstRecordType)
            stFilter.RecordingType.push_back(stType.m_strName);
        if (!stCond.m_lstRecordType.empty())
            stFilter.RelationType = &strRelation;
        if (bRule)
            stFilter.SmartRule = &stRule;
        tplt__SearchScope stScope;
        stScope.IncludedSources.push_back(strRecordingRef);
        if (bRule || !stCond.m_lstRecordType.empty())
            stScope.Filter = &stFilter;
        _tpl__StartRecordingSearch stRequest;
        stRequest.StartPoint = static_cast<time_t>(stCond.m_tBeginTime);
        stRequest.EndPoint = static_cast<time_t>(stCond.m_tEndTime);
        stRequest.Scope = &stScope;
        stRequest.KeepAliveTime = 0;
        return startSearch(pstSoap, pszUrl, stRequest, strSearchToken);
    });
}

int CTavrinPlus::GetRecordingSearchResults(const std::string& strSearchToken, CRecordQryList& oList)
{
    return call("Get Recoring Results fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strToken = strSearchToken;
        int iMinResults = 0;
        int iMaxResults = kMaxResults;
        _tpl__GetRecordingSearchResults stRequest;
        stRequest.SearchToken = &strToken;
        stRequest.MinResults = &iMinResults;
        stRequest.MaxResults = &iMaxResults;
        return runResultPasses(pstSoap, pszUrl, "Recording search", [&](tagSearchPass& stPass) {
            _tpl__GetRecordingSearchResultsResponse stResponse;
            if (soap_call___tpl__GetRecordingSearchResults(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            const tplt__FindRecordingResultList* pstResults = stResponse.ResultList;
            if (!pstResults) {
                TLOG(4, "ResultList is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
                return TAVRIN_E_NO_RESULT;
            }
            for (const tplt__RecordingSearchResult* pstResult : pstResults->Result) {
                if (!pstResult || !pstResult->TimePeriod)
                    continue;
                CRecordParam stRecord;
                if (pstResult->RecordingToken)
                    stRecord.m_strRecordingToken = *pstResult->RecordingToken;
                for (const std::string& strType : pstResult->RecordingType) {
                    if (const std::int32_t iCode = recordTypeCode(strType))
                        stRecord.m_lstRecordType.push_back(iCode);
                }
                stRecord.m_tBeginTime = pstResult->TimePeriod->StartTime;
                stRecord.m_tEndTime = pstResult->TimePeriod->EndTime;
                oList.push(stRecord);
                stPass.bProgress = true;
            }
            stPass.bCompleted = pstResults->SearchState == tt__SearchState__Completed;
            return TAVRIN_E_SUCCEED;
        });
    });
}

int CTavrinPlus::endRecordingSearch(const std::string& strSearchToken)
{
    return call("Get record search result fail", [&](soap* pstSoap, const char* pszUrl) {
        std::string strToken = strSearchToken;
        _tpl__EndRecordingSearch stRequest;
        stRequest.SearchToken = &strToken;
        _tpl__EndRecordingSearchResponse stResponse;
        return soap_call___tpl__EndRecordingSearch(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK
                   ? TAVRIN_E_SUCCEED
                   : TAVRIN_E_FAILED;
    });
}

} // namespace ns_OstrelDEV
