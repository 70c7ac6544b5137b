#include "base/digest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::uint8_t* bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

std::string hex(const std::uint8_t* digest, std::size_t size)
{
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

std::string md5Hex(const std::string& text)
{
    char out[34];
    out[33] = '#';
    BP_MD5_CalcHex(bytes(text), text.size(), out);
    EXPECT_EQ(out[32], '\0');
    EXPECT_EQ(out[33], '#') << "wrote past the 33 bytes";
    return out;
}

std::string sha1Hex(const std::string& text)
{
    SHA1Context context;
    SHA1Reset(&context);
    SHA1Input(&context, bytes(text), static_cast<std::uint32_t>(text.size()));
    std::uint8_t digest[20];
    EXPECT_EQ(SHA1ResultOut(&context, digest), 1);
    return hex(digest, sizeof digest);
}

struct Vector {
    std::string text;
    const char* expected;
};

TEST(Md5, ReproducesTheTestSuiteOfItsRfcAsTextAndAsRawBytes)
{
    const std::vector<Vector> suite = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& vector : suite) {
        EXPECT_EQ(md5Hex(vector.text), vector.expected) << vector.text;
        std::uint8_t raw[16];
        BP_MD5_Calc(bytes(vector.text), vector.text.size(), raw);
        EXPECT_EQ(hex(raw, sizeof raw), vector.expected) << vector.text;
    }
}

TEST(Sha1, ReproducesTheTestCasesOfItsRfcAsRawBytes)
{
    std::string repeated;
    for (int i = 0; i < 80; ++i)
        repeated += "01234567";
    const std::vector<Vector> cases = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
        {repeated, "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
    };
    for (const Vector& vector : cases)
        EXPECT_EQ(sha1Hex(vector.text), vector.expected) << vector.text.substr(0, 60);
}

TEST(Digests, PadTheBlockBoundariesCorrectly)
{
    struct Boundary {
        std::size_t length;
        const char* md5;
        const char* sha1;
    };
    const Boundary boundaries[] = {
        {55, "ef1772b6dff9a122358552954ad0df65", "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
        {56, "3b0c8ac703f828b04c6c197006d17218", "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
        {63, "b06521f39153d618550606be297466d5", "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
        {64, "014842d480b571495a4a0363793f7367", "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {65, "c743a45e0d2e6a95cb859adae0248435", "11655326c708d70319be2610e8a57d9a5b959d3b"},
    };
    for (const Boundary& boundary : boundaries) {
        const std::string text(boundary.length, 'a');
        EXPECT_EQ(md5Hex(text), boundary.md5) << boundary.length;
        EXPECT_EQ(sha1Hex(text), boundary.sha1) << boundary.length;
    }
}

TEST(Sha1, GivesTheSameDigestForATextFedInParts)
{
    const std::string text = "nonce-bytes2026-12-28T18:00:00Zpassword with a few more bytes to cross one block";
    SHA1Context context;
    SHA1Reset(&context);
    for (std::size_t at = 0; at < text.size(); at += 7)
        SHA1Input(&context, bytes(text) + at, static_cast<std::uint32_t>(std::min<std::size_t>(7, text.size() - at)));
    std::uint8_t digest[20];
    ASSERT_EQ(SHA1ResultOut(&context, digest), 1);
    EXPECT_EQ(hex(digest, sizeof digest), sha1Hex(text));

    std::uint8_t again[20];
    ASSERT_EQ(SHA1ResultOut(&context, again), 1) << "a second result gives the same digest";
    EXPECT_EQ(hex(again, sizeof again), hex(digest, sizeof digest));
}

TEST(Sha1, InputAfterTheResultSpoilsTheContext)
{
    SHA1Context context;
    SHA1Reset(&context);
    SHA1Input(&context, bytes("abc"), 3);
    std::uint8_t digest[20];
    ASSERT_EQ(SHA1ResultOut(&context, digest), 1);

    SHA1Input(&context, bytes("d"), 1);
    std::uint8_t untouched[20];
    std::fill(std::begin(untouched), std::end(untouched), 0xee);
    EXPECT_EQ(SHA1ResultOut(&context, untouched), 0);
    EXPECT_EQ(SHA1Result(&context), 0);
    EXPECT_EQ(hex(untouched, sizeof untouched), std::string(40, 'e'));
}

TEST(Md5, ChecksADigestAgainstItsData)
{
    const std::string data = "realm:user:password";
    std::uint8_t digest[16];
    BP_MD5_Calc(bytes(data), data.size(), digest);
    EXPECT_EQ(BP_MD5_Check(digest, bytes(data), data.size()), 1);
    const std::string changed = "realm:user:passwore";
    EXPECT_EQ(BP_MD5_Check(digest, bytes(changed), changed.size()), 0);
}

} // namespace
