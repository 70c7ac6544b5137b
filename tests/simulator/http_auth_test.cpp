// The simulator's HTTP Digest as a strict server checks it (RFC 7616), answered with digests worked out here.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "simulator/http_server.h"
#include "soap_client.h"

namespace {

// The server is set up with this pair, and answer() signs with it unless it is given another
// password.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Sim-Pa55word";

std::string hexDigest(const std::string& algorithm, const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A name other than "SHA-256" is hashed with MD5, also one that the server doesn't offer. The
    // size is set by the call: 16 bytes for MD5 and 32 for SHA-256, which give 32 and 64 digits.
    EVP_Digest(text.data(), text.size(), digest, &size, algorithm == "SHA-256" ? EVP_sha256() : EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte goes first, so 0x0a becomes "0a". The digits must be lower
        // case, because answer() hashes this text again and another case would give another
        // response.
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

/** The parameters of each Digest challenge of a reply, in order; names as sent. */
std::vector<std::map<std::string, std::string>> challengesOf(const simtest::Reply& reply)
{
    std::vector<std::map<std::string, std::string>> out;
    for (const std::string& line : reply.headers) {
        const std::string prefix = "WWW-Authenticate: Digest ";
        // Searching backwards from position 0 can match at the start alone, so this is a test for
        // the prefix. Other headers, and challenges of another scheme, are passed over.
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::map<std::string, std::string> params;
        std::size_t at = prefix.size();
        // Each round takes one name and value. For realm="a, b", algorithm=MD5 the first value is
        // read up to its closing quote, so its comma stays in it, and the second runs to the end
        // of the line.
        while (at < line.size()) {
            const std::size_t equals = line.find('=', at);
            if (equals == std::string::npos)
                break;
            const std::string name = line.substr(at, equals - at);
            std::size_t end;
            if (line[equals + 1] == '"') {
                end = line.find('"', equals + 2);
                params[name] = line.substr(equals + 2, end - equals - 2);
                ++end;
            } else {
                // Without a further comma find gives npos, and the minimum turns that into the end
                // of the line.
                end = std::min(line.find(',', equals), line.size());
                params[name] = line.substr(equals + 1, end - equals - 1);
            }
            // Skips the comma and blank between parameters. After the last one this gives npos,
            // which is not below the line's size and so ends the loop.
            at = line.find_first_not_of(", ", end);
        }
        out.push_back(params);
    }
    return out;
}

/** The Authorization header that answers `challenge` for a POST of /page with nonce count `nc`. */
std::string answer(std::map<std::string, std::string> challenge, const std::string& nc,
                   const std::string& password = kPassword)
{
    // The challenge is the function's own copy because the subscript inserts a missing key. A
    // parameter that the challenge lacks therefore goes in as an empty text.
    const std::string algorithm = challenge["algorithm"];
    const std::string cnonce = "0a4f113b";
    // The first hash binds user, realm and password, the second the method and path, and the
    // response joins both with nonce, count and client nonce. The count and client nonce must be
    // the same texts as in the header, since the server computes its own response from what the
    // header says.
    const std::string ha1 = hexDigest(algorithm, std::string(kUser) + ":" + challenge["realm"] + ":" + password);
    const std::string ha2 = hexDigest(algorithm, "POST:/page");
    const std::string response =
        hexDigest(algorithm, ha1 + ":" + challenge["nonce"] + ":" + nc + ":" + cnonce + ":auth:" + ha2);
    std::string line = "Authorization: Digest username=\"" + std::string(kUser) + "\", realm=\"" + challenge["realm"] +
                       "\", nonce=\"" + challenge["nonce"] + "\", uri=\"/page\", algorithm=" + algorithm +
                       ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" + response + "\"";
    // The opaque value is no part of the response hash; it is merely sent back. A challenge
    // without it gives a header without it, which is how the first test drops it.
    if (challenge.count("opaque"))
        line += ", opaque=\"" + challenge["opaque"] + "\"";
    return line;
}

class HttpDigest : public ::testing::Test {
protected:
    // Sets the page and then the digest requirement that covers it. The ASSERT leaves this helper
    // alone when it fails, and the calling test goes on.
    void require(const std::string& algorithms, std::chrono::milliseconds life = std::chrono::milliseconds(0))
    {
        ASSERT_TRUE(m_server.isRunning());
        m_server.setReply("POST", "/page", sim::Reply{200, {}, "page"});
        sim::AuthConfig auth;
        auth.user = kUser;
        auth.password = kPassword;
        auth.algorithm = algorithms;
        auth.opaque = true;
        auth.nonceLife = life;
        m_server.requireAuth(auth);
    }
    // Without an argument the request carries no credentials and draws the server's challenges.
    simtest::Reply post(const std::string& authorization = "")
    {
        simtest::Reply reply;
        std::vector<std::string> headers = {"Content-Type: text/plain"};
        if (!authorization.empty())
            headers.push_back(authorization);
        simtest::postWith(m_server.url("/page"), "body", headers, reply);
        return reply;
    }

    sim::CHttpServer m_server;
};

TEST_F(HttpDigest, OffersEachAlgorithmAsAChallengeAndTakesAnAnswerToEitherWithItsOpaque)
{
    require("SHA-256,MD5");
    const std::vector<std::map<std::string, std::string>> offered = challengesOf(post());
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].at("algorithm"), "SHA-256");
    EXPECT_EQ(offered[1].at("algorithm"), "MD5");
    // Both challenges carry one nonce, so the counts of answers to either belong together. That is
    // why the MD5 answer below uses count 2 and not 1 again.
    EXPECT_EQ(offered[0].at("nonce"), offered[1].at("nonce"));
    ASSERT_EQ(offered[0].count("opaque"), 1u);
    EXPECT_EQ(offered[0].count("stale"), 0u);

    std::map<std::string, std::string> withoutOpaque = offered[0];
    withoutOpaque.erase("opaque");
    std::map<std::string, std::string> otherOpaque = offered[0];
    otherOpaque["opaque"] = "0123";
    // The header names an algorithm that was not in the challenge, while hexDigest falls back to
    // MD5 for it, so the response is not a digest of the named kind either.
    std::map<std::string, std::string> notOffered = offered[0];
    notOffered["algorithm"] = "SHA-512-256";
    struct Case {
        const char* what;
        std::string authorization;
        long status;
    };
    // Each answer has a count of its own, so no refusal here can come from a count that was used
    // before.
    const Case cases[] = {
        {"SHA-256", answer(offered[0], "00000001"), 200},
        {"MD5", answer(offered[1], "00000002"), 200},
        {"no opaque", answer(withoutOpaque, "00000003"), 401},
        {"another opaque", answer(otherOpaque, "00000004"), 401},
        {"an algorithm not offered", answer(notOffered, "00000005"), 401},
    };
    for (const Case& c : cases)
        EXPECT_EQ(post(c.authorization).status, c.status) << c.what;
}

TEST_F(HttpDigest, TakesEachNonceCountOnceAndCallsARightAnswerWithAnOldNonceStale)
{
    const std::chrono::milliseconds life(2000);
    require("MD5", life);
    // Taken before the challenge is asked for, so the nonce is made no earlier than this. If all
    // answers are in within the nonce's life from here, none of them met an aged nonce.
    const auto start = std::chrono::steady_clock::now();
    const std::map<std::string, std::string> challenge = challengesOf(post()).at(0);
    struct Case {
        const char* what;
        std::string authorization;
        long status;
    };
    // The rows depend on their order. Count 1 is used and then repeated; 3 comes before 2, and
    // both pass, so the server remembers the counts used and not just the highest. "4" fails
    // because a count is written with eight hex digits.
    const Case cases[] = {
        {"the first count", answer(challenge, "00000001"), 200},
        {"the same count again", answer(challenge, "00000001"), 401},
        {"a later count", answer(challenge, "00000003"), 200},
        {"an earlier count not used yet", answer(challenge, "00000002"), 200},
        {"a count that is no count", answer(challenge, "4"), 401},
        {"a wrong password", answer(challenge, "00000005", "nope"), 401},
    };
    for (const Case& c : cases) {
        const simtest::Reply reply = post(c.authorization);
        EXPECT_EQ(reply.status, c.status) << c.what;
        // A refused answer brings new challenges, and none may be marked stale while the nonce
        // still lives. An accepted one has no challenges, so the loop does nothing.
        for (const auto& refusal : challengesOf(reply))
            EXPECT_EQ(refusal.count("stale"), 0u) << c.what;
    }
    ASSERT_LT(std::chrono::steady_clock::now() - start, life) << "the machine was too slow for the nonce's life";

    // Once the nonce has aged, a right answer is told that only the nonce was wrong; a wrong one is not.
    std::this_thread::sleep_until(start + life + std::chrono::milliseconds(50));
    const simtest::Reply wrong = post(answer(challenge, "00000006", "nope"));
    ASSERT_EQ(wrong.status, 401);
    EXPECT_EQ(challengesOf(wrong).at(0).count("stale"), 0u);
    const simtest::Reply stale = post(answer(challenge, "00000007"));
    ASSERT_EQ(stale.status, 401);
    const std::map<std::string, std::string> renewed = challengesOf(stale).at(0);
    // The count is asked first because at() throws for a missing key; without the mark the
    // comparison fails in the normal way.
    EXPECT_EQ(renewed.count("stale") ? renewed.at("stale") : "", "true");
    EXPECT_NE(renewed.at("nonce"), challenge.at("nonce"));
    // The count starts at 1 again and is accepted, though 1 was used with the old nonce, so counts
    // are kept for each nonce apart.
    EXPECT_EQ(post(answer(renewed, "00000001")).status, 200);
}

} // namespace
