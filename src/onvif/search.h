// The client of a device's ONVIF recording search service: the recordings of one video source in a time range,
// found directly or through the events stored with them.
#pragma once

#include <cstdint>
#include <string>

#include "onvif/record_param.h"
#include "soap/soap_request.h"

namespace ns_OstrelDEV {

/**
 * A search is known only by the token that the device returns; a find is followed by its result loop with that
 * token, then by endSearch. Every operation gives 0, the frame's codes (-1 "No Support." while the search address
 * is empty, the converted fault code after a failed call) or its own as noted. Results are appended to the list
 * in reply order; records appended by earlier passes stay when a later one fails.
 */
class CSearch : public CSoapClient {
public:
    CSearch();

    /** Replaces the search service address; empty means that the device has none. */
    void setSearchUrl(const std::string& strUrl);

    /**
     * Starts a recording search of one source. The range travels as plain second counts inside the recording
     * information filter. -1 when the reply carries no search token.
     */
    int findRecordings(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                       std::string& strSearchToken);
    /**
     * Collects the recordings of a search until the device says "Completed": one record per recording, with its
     * earliest and latest time. 41 for a reply without a result list; 19 when the device stops bringing results
     * (see CSearchPace).
     */
    int getRecordingsResult(const std::string& strSearchToken, CRecordQryList& oList);

    /** Starts an event search of one source in the range. -1 when the reply carries no search token. */
    int findEvents(const std::string& strSourceToken, std::int64_t tBegin, std::int64_t tEnd,
                   std::string& strSearchToken);
    /**
     * Collects the events of a search until "Completed". Events of a track are passed over; every two others make
     * one record, the first giving its begin and token, the second its end, also when the pair spans two replies.
     * A begin still open at "Completed" is dropped. Codes as getRecordingsResult.
     */
    int getEventSearchResult(const std::string& strSearchToken, CRecordQryList& oList);

    /** 0 "Queued", 1 "Searching", 2 "Completed", 3 "Unknown". -1 when the reply has no state. */
    int getSearchState(const std::string& strSearchToken, int& iState);

    /** Ends a search on the device. */
    int endSearch(const std::string& strSearchToken);
};

} // namespace ns_OstrelDEV
