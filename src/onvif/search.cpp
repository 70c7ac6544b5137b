#include "onvif/search.h"

#include <cinttypes>
#include <cstdio>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "gsoap/soapH.h"
#include "onvif/search_pace.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

namespace {

// The time that a device keeps an idle search, in milliseconds.
constexpr xsd__duration kKeepAlive = 10000;
constexpr int kMaxResults = 256;

// One included source, by token, with nothing else.
struct tagScope {
    explicit tagScope(const std::string& strSourceToken)
    {
        stSource.Token = strSourceToken;
        stScope.IncludedSources.push_back(&stSource);
    }
    tt__SourceReference stSource;
    tt__SearchScope stScope;
};

} // namespace

CSearch::CSearch() : CSoapClient(searchNameSpaces.data()) {}

void CSearch::setSearchUrl(const std::string& strUrl)
{
    setUrl(strUrl);
}

int CSearch::findRecordings(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                            std::string& strSearchToken)
{
    return call("Failed to find recording fail", [&](soap* pstSoap, const char* pszUrl) {
        char szFilter[192] = {};
        std::snprintf(szFilter, sizeof szFilter,
                      "boolean(//SearchTime[@EarliestRecording = \"%" PRId64
                      "\"]) and boolean(//SearchTime[@LatestRecording = \"%" PRId64 "\"])",
                      tBegin, tEnd);
        tagScope stScope(strSourceToken);
        std::string strFilter = szFilter;
        stScope.stScope.RecordingInformationFilter = &strFilter;
        _tse__FindRecordings stRequest;
        stRequest.Scope = &stScope.stScope;
        stRequest.KeepAliveTime = kKeepAlive;
        _tse__FindRecordingsResponse stResponse;
        if (soap_call___tse__FindRecordings(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.SearchToken) {
            TLOG(3, "Find recording fail, search token is null.");
            return TAVRIN_E_FAILED;
        }
        strSearchToken = *stResponse.SearchToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CSearch::getRecordingsResult(const std::string& strSearchToken, CRecordQryList& oList)
{
    return call("Failed to get record search result", [&](soap* pstSoap, const char* pszUrl) {
        _tse__GetRecordingSearchResults stRequest;
        stRequest.SearchToken = strSearchToken;
        int iMinResults = 0;
        int iMaxResults = kMaxResults;
        xsd__duration llWaitTime = 0;
        stRequest.MinResults = &iMinResults;
        stRequest.MaxResults = &iMaxResults;
        stRequest.WaitTime = &llWaitTime;
        return runResultPasses(pstSoap, pszUrl, "Recording search", [&](tagSearchPass& stPass) {
            _tse__GetRecordingSearchResultsResponse stResponse;
            if (soap_call___tse__GetRecordingSearchResults(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            const tt__FindRecordingResultList* pstResults = stResponse.ResultList;
            if (!pstResults) {
                TLOG(4, "ResultList is null");
                return TAVRIN_E_NO_RESULT;
            }
            for (const tt__RecordingInformation* pstInfo : pstResults->RecordingInformation) {
                if (!pstInfo)
                    continue;
                CRecordParam stRecord;
                if (pstInfo->RecordingToken)
                    stRecord.m_strRecordingToken = *pstInfo->RecordingToken;
                if (pstInfo->EarliestRecording)
                    stRecord.m_tBeginTime = *pstInfo->EarliestRecording;
                if (pstInfo->LatestRecording)
                    stRecord.m_tEndTime = *pstInfo->LatestRecording;
                oList.push(stRecord);
                stPass.bProgress = true;
            }
            stPass.bCompleted = pstResults->SearchState == tt__SearchState__Completed;
            return TAVRIN_E_SUCCEED;
        });
    });
}

int CSearch::findEvents(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                        std::string& strSearchToken)
{
    return call("Find recording fail", [&](soap* pstSoap, const char* pszUrl) {
        tagScope stScope(strSourceToken);
        tt__EventFilter stFilter;
        time_t tEndPoint = static_cast<time_t>(tEnd);
        _tse__FindEvents stRequest;
        stRequest.StartPoint = static_cast<time_t>(tBegin);
        stRequest.EndPoint = &tEndPoint;
        stRequest.Scope = &stScope.stScope;
        stRequest.SearchFilter = &stFilter;
        stRequest.IncludeStartState = false;
        stRequest.KeepAliveTime = kKeepAlive;
        _tse__FindEventsResponse stResponse;
        if (soap_call___tse__FindEvents(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.SearchToken) {
            TLOG(3, "Failed to find events");
            return TAVRIN_E_FAILED;
        }
        strSearchToken = *stResponse.SearchToken;
        return TAVRIN_E_SUCCEED;
    });
}

int CSearch::getEventSearchResult(const std::string& strSearchToken, CRecordQryList& oList)
{
    return call("Get record search result fail", [&](soap* pstSoap, const char* pszUrl) {
        _tse__GetEventSearchResults stRequest;
        stRequest.SearchToken = strSearchToken;
        int iMaxResults = kMaxResults;
        stRequest.MaxResults = &iMaxResults;
        // A pair may begin in one reply and end in the next, so the open record outlives the pass.
        CRecordParam stOpen;
        bool bBegun = false;
        return runResultPasses(pstSoap, pszUrl, "Event search", [&](tagSearchPass& stPass) {
            _tse__GetEventSearchResultsResponse stResponse;
            if (soap_call___tse__GetEventSearchResults(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
                return TAVRIN_E_FAILED;
            const tt__FindEventResultList* pstResults = stResponse.ResultList;
            if (!pstResults) {
                TLOG(4, "Get event search reault responce is null");
                return TAVRIN_E_NO_RESULT;
            }
            for (const tt__FindEventResult* pstResult : pstResults->Result) {
                if (!pstResult || (pstResult->TrackToken && !pstResult->TrackToken->empty()))
                    continue;
                stPass.bProgress = true;
                if (!bBegun) {
                    // The token of the previous pair stays when this event names none.
                    stOpen.m_tBeginTime = pstResult->Time;
                    if (pstResult->RecordingToken)
                        stOpen.m_strRecordingToken = *pstResult->RecordingToken;
                } else {
                    stOpen.m_tEndTime = pstResult->Time;
                    oList.push(stOpen);
                }
                bBegun = !bBegun;
            }
            stPass.bCompleted = pstResults->SearchState == tt__SearchState__Completed;
            return TAVRIN_E_SUCCEED;
        });
    });
}

int CSearch::getSearchState(const std::string& strSearchToken, int& iState)
{
    return call("Get record search result fail", [&](soap* pstSoap, const char* pszUrl) {
        _tse__GetSearchState stRequest;
        stRequest.SearchToken = strSearchToken;
        _tse__GetSearchStateResponse stResponse;
        if (soap_call___tse__GetSearchState(pstSoap, pszUrl, nullptr, &stRequest, stResponse) != SOAP_OK)
            return TAVRIN_E_FAILED;
        if (!stResponse.State) {
            TLOG(4, "State is null, url : %s", CCommonFuncDEV::MaskUrl(pszUrl).c_str());
            return TAVRIN_E_FAILED;
        }
        iState = *stResponse.State;
        return TAVRIN_E_SUCCEED;
    });
}

int CSearch::endSearch(const std::string& strSearchToken)
{
    return call("Get record search result fail", [&](soap* pstSoap, const char* pszUrl) {
        _tse__EndSearch stRequest;
        stRequest.SearchToken = strSearchToken;
        _tse__EndSearchResponse stResponse;
        return soap_call___tse__EndSearch(pstSoap, pszUrl, nullptr, &stRequest, stResponse) == SOAP_OK
                   ? TAVRIN_E_SUCCEED
                   : TAVRIN_E_FAILED;
    });
}

} // namespace ns_OstrelDEV
