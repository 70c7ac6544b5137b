// A name look-up with a bound: the system resolver has none of its own, and a name server that never answers
// would hold its caller for as long as the resolver's retries last.
#pragma once

#include <chrono>
#include <string>
#include <vector>

enum class ENameLookup {
    kFound,    ///< the name has an address
    kNone,     ///< the name has no address
    kTimedOut, ///< no answer came by the deadline
};

/**
 * Looks a name up for addresses of either family on a thread of its own, and waits for it until `tEnd`. When found,
 * `strIPv4` is its first IPv4 address as dotted text, or empty when it has only IPv6 ones. A look-up that outlives
 * the wait finishes alone and frees what it finds.
 */
ENameLookup LookUpName(const std::string& strName, std::chrono::steady_clock::time_point tEnd, std::string& strIPv4);

/**
 * As LookUpName, with every address that the name has, of both families, as numeric text in the order that the
 * system resolver gives them (the order in which a client tries them), each once.
 */
ENameLookup LookUpAddresses(const std::string& strName, std::chrono::steady_clock::time_point tEnd,
                            std::vector<std::string>& vecAddresses);
