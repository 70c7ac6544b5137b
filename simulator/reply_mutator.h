// A hostile device: spoils one reply of a server's in a way chosen by a seed, for the robustness tests. The XML of
// SOAP and the JSON of HYLA are both understood well enough to drop an element, repeat a list entry, swell a text,
// give a value the wrong type or cut the body short.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/http_server.h"

namespace sim {

/** How a reply is spoiled. */
enum class Mutation {
    Drop,      ///< an element, or a JSON member or array entry, is left out
    Repeat,    ///< an element or array entry is given hundreds of times
    LongText,  ///< a text or string becomes 10 KB long, with printf directives in it
    WrongType, ///< a number becomes text, a text a huge number, an object or array a scalar
    Cut,       ///< the body ends at a point inside it ("past its content" when what it says is still whole)
    Extreme,   ///< a number becomes -1, 2^31, 2^32 - 1 or 1e308
};

/** How many kinds there are. */
inline constexpr int kMutations = 6;

/** The mutation that `body` received, in words, or an empty text when it could not take that kind. */
std::string mutateBody(std::string& body, Mutation kind, std::uint32_t seed);

/** Makes the text of every element of the local name `name` (with any prefix) `length` characters long, as a device
 *  that hands out tokens of any size would; how many elements it changed. */
int swellElements(std::string& body, const std::string& name, std::size_t length);

/**
 * Watches the replies of the servers it is attached to and, once armed, spoils the reply numbered `target` (from 0,
 * counted over all its servers) by the mutation and seed given. Safe from the servers' threads.
 */
class CReplyMutator {
public:
    /** Holds the SOAP recording back while it lives. */
    CReplyMutator();
    ~CReplyMutator();
    CReplyMutator(const CReplyMutator&) = delete;
    CReplyMutator& operator=(const CReplyMutator&) = delete;

    /** Filters every routed reply of `server` from now on. The mutator must outlive the server's use of it. */
    void attach(CHttpServer& server);

    /** Counts replies from 0 again and spoils the one numbered `target`; a negative target spoils none. */
    void arm(int target, Mutation kind, std::uint32_t seed);
    /** The replies counted since the last arm. */
    int replies() const;
    /** What was done to the spoiled reply, naming the SOAP operation that asked for it ("POST /onvif/media_service
     *  GetOSD: dropped Name"), or empty text. */
    std::string done() const;

private:
    void filter(const Request& request, Reply& reply);

    mutable std::mutex m_oMutex;
    int m_iTarget = -1;
    int m_iCount = 0;
    Mutation m_eKind = Mutation::Drop;
    std::uint32_t m_uiSeed = 0;
    std::string m_strDone;
};

} // namespace sim
