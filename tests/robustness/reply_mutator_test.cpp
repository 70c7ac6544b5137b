// The hostile device's mutations do what they say to SOAP and HYLA bodies, and only to the reply that was aimed at.

#include <gtest/gtest.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "simulator/hyla_device.h"
#include "simulator/reply_mutator.h"

namespace {

using sim::Mutation;

const std::string kSoap = "<?xml version=\"1.0\"?><env:Envelope><env:Header><h:Id>4</h:Id></env:Header><env:Body>"
                          "<x:GetResponse><x:Name>cam</x:Name><x:Port>554</x:Port></x:GetResponse></env:Body>"
                          "</env:Envelope>";
const std::string kJson =
    R"({"Response": {"StatusCode": 0, "Data": {"Num": 2, "List": [{"ID": 1, "Name": "a"}, {"ID": 2}]}}})";

// Runs 39 seeds through five kinds, 195 bodies in all, each starting from a fresh copy of kSoap.
// Cut is tried apart at the end, since a shortened body need not keep the closing tags that the
// loop demands.
TEST(ReplyMutator, EachKindChangesOnlyTheSoapBody)
{
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        for (Mutation kind :
             {Mutation::Drop, Mutation::Repeat, Mutation::LongText, Mutation::WrongType, Mutation::Extreme}) {
            std::string body = kSoap;
            const std::string what = sim::mutateBody(body, kind, seed);
            ASSERT_FALSE(what.empty());
            EXPECT_NE(body, kSoap) << what;
            // The tag is 10 characters long, so uiHead is the offset just past it, and the
            // comparison covers the prolog, the header and the opening body tag.
            const std::size_t uiHead = kSoap.find("<env:Body>") + 10;
            EXPECT_EQ(body.compare(0, uiHead, kSoap, 0, uiHead), 0) << "the header stays: " << what;
            EXPECT_NE(body.find("</env:Body></env:Envelope>"), std::string::npos) << what;
        }
    }
    std::string body = kSoap;
    sim::mutateBody(body, Mutation::LongText, 3);
    EXPECT_GT(body.size(), kSoap.size() + 10000);
    body = kSoap;
    // A search with rfind from position 0 can match only at the start, so this checks a prefix.
    EXPECT_EQ(sim::mutateBody(body, Mutation::Cut, 3).rfind("cut the body after ", 0), 0U);
    EXPECT_LT(body.size(), kSoap.size());
}

TEST(ReplyMutator, JsonStaysJsonUntilItIsCut)
{
    int lists = 0;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        for (Mutation kind :
             {Mutation::Drop, Mutation::Repeat, Mutation::LongText, Mutation::WrongType, Mutation::Extreme}) {
            std::string body = kJson;
            const std::string what = sim::mutateBody(body, kind, seed);
            ASSERT_FALSE(what.empty());
            EXPECT_NE(body, kJson) << what;
            // With false as the third argument a syntax error gives a discarded value instead of
            // an exception.
            const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << what << ": " << body.substr(0, 200);
            // The list starts with two entries, so a size above 100 means that the repeat landed
            // there. On an object that is not const, a missing key is inserted as null, whose size
            // is 0.
            if (kind == Mutation::Repeat && parsed.is_object())
                lists += parsed["Response"]["Data"]["List"].size() > 100;
        }
    }
    EXPECT_GT(lists, 0) << "some repeats swell the list";
    std::string body = kJson;
    sim::mutateBody(body, Mutation::Cut, 5);
    // No proper prefix of kJson parses, because the outermost brace is its last character.
    EXPECT_TRUE(nlohmann::json::parse(body, nullptr, false).is_discarded());
}

TEST(ReplyMutator, ACutSaysWhenWhatTheReplySaysIsStillWhole)
{
    int iPast = 0;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        // The newline gives the JSON a byte after its content: a cut that loses only this byte
        // leaves a body that still parses. In the SOAP text the closing body and envelope tags
        // play that part.
        for (const std::string& strWhole : {kSoap, kJson + "\n"}) {
            std::string body = strWhole;
            const std::string what = sim::mutateBody(body, Mutation::Cut, seed);
            const bool bPast = what.find("past its content") != std::string::npos;
            const bool bWhole = strWhole == kSoap ? body.find("</x:GetResponse>") != std::string::npos
                                                  : !nlohmann::json::parse(body, nullptr, false).is_discarded();
            EXPECT_EQ(bPast, bWhole) << what;
            iPast += bPast;
        }
    }
    // Without one such cut, the comparison above would have held only for broken replies.
    EXPECT_GT(iPast, 0);
}

TEST(ReplyMutator, OnlyTheAimedReplyIsSpoiled)
{
    sim::CHttpServer server;
    ASSERT_TRUE(server.isRunning());
    server.setReply("GET", "/a", sim::hylaReply({{"Num", 1}}));
    sim::CReplyMutator mutator;
    mutator.attach(server);
    // The index counts from 0: of the three requests below, i = 1 gets the cut body.
    mutator.arm(1, Mutation::Cut, 9);
    httplib::Client client("127.0.0.1", server.port());
    const std::string whole = sim::hylaEnvelope({{"Num", 1}});
    for (int i = 0; i < 3; ++i) {
        const auto result = client.Get("/a");
        ASSERT_TRUE(result);
        EXPECT_EQ(result->body == whole, i != 1) << i;
    }
    EXPECT_EQ(mutator.replies(), 3);
    EXPECT_EQ(mutator.done().rfind("GET /a: cut the body after ", 0), 0U) << mutator.done();
    EXPECT_TRUE(client.Get("/b")) << "a 404 is neither counted nor spoiled";
    EXPECT_EQ(mutator.replies(), 3);
    // The mutator is declared after the server and destroyed before it, so the filter is emptied
    // while both exist.
    server.setReplyFilter({});
}

} // namespace
