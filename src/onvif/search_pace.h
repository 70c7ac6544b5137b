// The result loops of the recording searches: a device answers "Searching" until it says "Completed", so each
// loop frees a pass's reply before the next, pauses after a pass without results and gives up when the device
// makes no progress for a while or takes too long in all.
#pragma once

#include <chrono>

#include "soap/soap_request.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

class CSearchPace {
public:
    using Milliseconds = std::chrono::milliseconds;

    /** The limits are those in force now. */
    CSearchPace();

    /**
     * Called after a pass that did not complete the search, with whether it brought a result: pauses 50 ms after
     * a pass without one. False when the search has run out of time.
     */
    bool next(bool bProgress);

    /** How long a search may go without a new result and how long it may take in all (60 s and 10 minutes). */
    static void SetLimits(Milliseconds idle, Milliseconds total);
    static void ResetLimits();

private:
    std::chrono::steady_clock::time_point m_tStart;
    std::chrono::steady_clock::time_point m_tLastResult;
    Milliseconds m_idle;
    Milliseconds m_total;
};

/** What one pass of a result loop found. */
struct tagSearchPass {
    bool bCompleted = false; ///< the device said "Completed"
    bool bProgress = false;  ///< the pass brought at least one result
};

/** Frees what the last pass received, so that a long search does not hold every reply. */
void freePass(soap* pstSoap);
/** Logs "<words> not completed in time, retcode : 19, url : <address>". */
void logSearchTimeOut(const char* pszWords, const char* pszUrl);

/**
 * Runs `fnPass(tagSearchPass&)`, which sends one request and copies what it keeps, until a pass completes the
 * search (0) or fails (its code, with the context left for the frame to read the fault), or the pace runs out
 * (19). Each pass after the first carries a fresh UsernameToken; each reply is freed before the next pass.
 */
template <class Fn>
int runResultPasses(soap* pstSoap, const char* pszUrl, const char* pszWords, Fn&& fnPass)
{
    CSearchPace oPace;
    for (bool bFirst = true;; bFirst = false) {
        if (!bFirst && CSoapClient::resign(pstSoap) != TAVRIN_E_SUCCEED)
            return TAVRIN_E_FAILED;
        tagSearchPass stPass;
        const int iRet = fnPass(stPass);
        if (iRet != TAVRIN_E_SUCCEED || stPass.bCompleted)
            return iRet;
        freePass(pstSoap);
        if (!oPace.next(stPass.bProgress)) {
            logSearchTimeOut(pszWords, pszUrl);
            return TAVRIN_E_SOAP_TRANSPORT;
        }
    }
}

} // namespace ns_OstrelDEV
