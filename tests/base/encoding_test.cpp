#include <gtest/gtest.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/rsa.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/common_func.h"
#include "log_capture.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string encode(const std::string& plain)
{
    std::string out(4 * ((plain.size() + 2) / 3) + 1, '#');
    const std::uint32_t count = CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(plain.data()),
                                                             static_cast<std::uint32_t>(plain.size()), out.data());
    EXPECT_EQ(out.find('\0'), count) << "the text is terminated right after its last character";
    return out.substr(0, count);
}

TEST(Base64, ReproducesTheVectorsOfItsRfcBothWays)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\xfe\x00\x01", 4), "//4AAQ=="},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(encode(plain), coded);
        unsigned char decoded[16];
        const std::uint32_t size = CCommonFuncDEV::Base64Decode(coded.c_str(), sizeof decoded, decoded);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), size), plain) << coded;
    }
    char untouched[4] = "##";
    EXPECT_EQ(CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(""), 0, untouched), 0u);
    EXPECT_STREQ(untouched, "##");
}

TEST(Base64, DecodesNothingFromAnImpossibleLengthOrIntoTooSmallABuffer)
{
    unsigned char out[8];
    std::memset(out, 0xee, sizeof out);
    EXPECT_EQ(CCommonFuncDEV::Base64Decode("Zm9vY", sizeof out, out), 0u) << "five characters";
    EXPECT_EQ(CCommonFuncDEV::Base64Decode("Zm9vYmFy", 5, out), 0u) << "six bytes into five";
    EXPECT_EQ(CCommonFuncDEV::Base64Decode("", sizeof out, out), 0u);
    EXPECT_EQ(out[0], 0xee);
    EXPECT_EQ(CCommonFuncDEV::Base64Decode("Zm9v Ym", sizeof out, out), 3u) << "white space ends the text";

    const LogCapture log;
    EXPECT_EQ(CCommonFuncDEV::Base64Decode(nullptr, sizeof out, out), 0u);
    EXPECT_EQ(CCommonFuncDEV::Base64Encode(nullptr, 3, reinterpret_cast<char*>(out)), 0u);
    EXPECT_EQ(log.all().size(), 2u);
}

TEST(PackBits, CodesRunsAndLiterals)
{
    const std::vector<std::pair<Bytes, Bytes>> cases = {
        {Bytes(5, 7), {252, 7}},        {{1, 2, 2, 3}, {3, 1, 2, 2, 3}}, {Bytes(300, 9), {129, 9, 129, 9, 213, 9}},
        {{4, 4, 4, 5}, {254, 4, 0, 5}}, {{6, 1, 1, 1}, {0, 6, 254, 1}},
    };
    for (const auto& [plain, packed] : cases) {
        Bytes out(plain.size() + (plain.size() + 127) / 128 + 1, 0xee);
        const std::uint32_t size =
            CCommonFuncDEV::PackBits(plain.data(), static_cast<std::uint32_t>(plain.size()), out.data());
        out.resize(size);
        EXPECT_EQ(out, packed);
    }
}

TEST(PackBits, ExpandsWhatItCodedBackIntoTheRow)
{
    Bytes grid(50);
    for (std::size_t i = 0; i < grid.size(); ++i)
        grid[i] = i < 20 ? 0 : i < 23 ? 0xff : static_cast<unsigned char>(i * 37);
    // 130 literal bytes: more than one header can carry.
    Bytes wide(130);
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<unsigned char>(i);
    for (const Bytes& plain : {grid, wide}) {
        Bytes packed(plain.size() + 2);
        const std::uint32_t size =
            CCommonFuncDEV::PackBits(plain.data(), static_cast<std::uint32_t>(plain.size()), packed.data());
        Bytes row(plain.size() + 1, 0xee);
        EXPECT_EQ(CCommonFuncDEV::UnPackBits(packed.data(), static_cast<std::uint32_t>(plain.size()), size, row.data()),
                  plain.size());
        EXPECT_EQ(row.back(), 0xee);
        row.pop_back();
        EXPECT_EQ(row, plain);
    }
}

TEST(PackBits, ExpandsOnlyWithinTheRowAndTheSource)
{
    const LogCapture log;
    struct Case {
        Bytes packed;
        std::uint32_t rowLength;
        Bytes row;
        std::uint32_t produced;
        const char* message;
    };
    const Case cases[] = {
        {{128, 254, 4, 128, 1, 8, 9}, 5, {4, 4, 4, 8, 9}, 5, nullptr},
        {{251, 1}, 4, {1, 1, 1, 1}, 0, "unpacked RLE data would overflow row (run)\n"},
        {{2, 128, 128, 128}, 2, {128, 128}, 0, "unpacked RLE data would overflow row (copy)\n"},
        {{2, 1, 2}, 4, {0xee, 0xee, 0xee, 0xee}, 0, "not enough RLE data for row\n"},
        {{254, 3, 7}, 4, {3, 3, 3, 0xee}, 3, "not enough RLE data for row\n"},
    };
    for (const Case& c : cases) {
        Bytes row(c.rowLength + 1, 0xee);
        EXPECT_EQ(CCommonFuncDEV::UnPackBits(c.packed.data(), c.rowLength, static_cast<std::uint32_t>(c.packed.size()),
                                             row.data()),
                  c.produced);
        EXPECT_EQ(row.back(), 0xee) << "wrote past the row";
        row.pop_back();
        EXPECT_EQ(row, c.row);
        if (c.message) {
            EXPECT_TRUE(log.has(c.message)) << c.message;
        }
    }
}

std::string scrambled(const std::string& plain)
{
    std::string coded;
    CCommonFuncDEV::StringEncode(plain, coded);
    return coded;
}

std::string unscrambled(const std::string& coded)
{
    std::string plain = "stale";
    CCommonFuncDEV::StringDecode(coded, plain);
    return plain;
}

TEST(Scrambler, GivesBackEveryText)
{
    EXPECT_EQ(scrambled(""), "");
    EXPECT_EQ(unscrambled(""), "");
    for (const std::string& text : {std::string("admin"), std::string("P@ss w0rd/~"), std::string(300, 'q')}) {
        const std::string coded = scrambled(text);
        EXPECT_NE(coded, encode(text)) << "the bytes are scrambled before Base64";
        EXPECT_EQ(unscrambled(coded), text);
    }
}

// Some byte at each position is shifted to zero; such a byte must not end the text.
TEST(Scrambler, KeepsTheTextWhereAByteIsShiftedToZero)
{
    for (std::size_t position = 0; position < 16; ++position) {
        for (int value = 1; value < 256; ++value) {
            std::string text = std::string(position, 'x') + static_cast<char>(value) + "yz";
            ASSERT_EQ(unscrambled(scrambled(text)), text) << position << " " << value;
        }
    }
}

class Rsa : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        mbedtls_entropy_init(&s_oEntropy);
        mbedtls_ctr_drbg_init(&s_oDrbg);
        mbedtls_rsa_init(&s_oKey, MBEDTLS_RSA_PKCS_V15, 0);
        ASSERT_EQ(mbedtls_ctr_drbg_seed(&s_oDrbg, mbedtls_entropy_func, &s_oEntropy, nullptr, 0), 0);
        ASSERT_EQ(mbedtls_rsa_gen_key(&s_oKey, mbedtls_ctr_drbg_random, &s_oDrbg, 1024, 65537), 0);
        mbedtls_mpi modulus, exponent;
        mbedtls_mpi_init(&modulus);
        mbedtls_mpi_init(&exponent);
        ASSERT_EQ(mbedtls_rsa_export(&s_oKey, &modulus, nullptr, nullptr, nullptr, &exponent), 0);
        char text[600];
        std::size_t length = 0;
        ASSERT_EQ(mbedtls_mpi_write_string(&modulus, 16, text, sizeof text, &length), 0);
        s_strN = text;
        ASSERT_EQ(mbedtls_mpi_write_string(&exponent, 10, text, sizeof text, &length), 0);
        s_strE = text;
        mbedtls_mpi_free(&exponent);
        mbedtls_mpi_free(&modulus);
    }
    static void TearDownTestSuite()
    {
        mbedtls_rsa_free(&s_oKey);
        mbedtls_ctr_drbg_free(&s_oDrbg);
        mbedtls_entropy_free(&s_oEntropy);
    }

    static std::string decrypt(const std::string& coded)
    {
        unsigned char cipher[256];
        EXPECT_EQ(CCommonFuncDEV::Base64Decode(coded.c_str(), sizeof cipher, cipher), 128u);
        unsigned char plain[128];
        std::size_t length = 0;
        EXPECT_EQ(mbedtls_rsa_pkcs1_decrypt(&s_oKey, mbedtls_ctr_drbg_random, &s_oDrbg, MBEDTLS_RSA_PRIVATE, &length,
                                            cipher, plain, sizeof plain),
                  0);
        return std::string(reinterpret_cast<char*>(plain), length);
    }

    static inline mbedtls_entropy_context s_oEntropy;
    static inline mbedtls_ctr_drbg_context s_oDrbg;
    static inline mbedtls_rsa_context s_oKey;
    static inline std::string s_strN;
    static inline std::string s_strE;
};

TEST_F(Rsa, EncryptsATextThatThePrivateKeyDecrypts)
{
    std::string first;
    std::string second;
    ASSERT_EQ(CCommonFuncDEV::RSAEncode(s_strE, s_strN, "pin-4711", first), 0);
    ASSERT_EQ(CCommonFuncDEV::RSAEncode(s_strE, s_strN, "pin-4711", second), 0);
    EXPECT_EQ(first.size(), 172u);
    EXPECT_NE(first, second) << "the padding is random";
    EXPECT_EQ(decrypt(first), "pin-4711");
    EXPECT_EQ(decrypt(second), "pin-4711");

    const std::string longest(117, 'k');
    std::string coded;
    ASSERT_EQ(CCommonFuncDEV::RSAEncode(s_strE, s_strN, longest, coded), 0);
    EXPECT_EQ(decrypt(coded), longest);
}

TEST_F(Rsa, FailsWith17ForABadKeyOrTooLongAText)
{
    // A modulus one byte longer, and one byte shorter (both odd, so that they pass as public keys otherwise).
    std::string shorter = s_strN.substr(0, s_strN.size() - 2);
    shorter.back() = '1';
    struct Case {
        std::string e;
        std::string n;
        std::string plain;
    };
    const Case cases[] = {
        {s_strE, s_strN, std::string(118, 'k')},
        {s_strE, s_strN + "01", "pin"},
        {s_strE, shorter, "pin"},
        {s_strE, "not hexadecimal", "pin"},
        {"", s_strN, "pin"},
        {"65537x", s_strN, "pin"},
    };
    for (const Case& c : cases) {
        const LogCapture log;
        std::string out = "untouched";
        EXPECT_EQ(CCommonFuncDEV::RSAEncode(c.e, c.n, c.plain, out), 17) << c.e << " " << c.n.size();
        EXPECT_EQ(out, "untouched");
        EXPECT_TRUE(log.has("rsa encrypt failed"));
    }
}

TEST(TextCopy, CopiesAtMostOneByteLessThanTheBuffer)
{
    const std::string source(300, 'n');
    char buffer[260];
    buffer[259] = '#';
    EXPECT_EQ(CCommonFuncDEV::UTF8ToMultiBytes(source.c_str(), sizeof buffer, buffer), 0);
    EXPECT_EQ(std::string(buffer, 259), source.substr(0, 259));
    EXPECT_EQ(buffer[259], '#') << "the last byte is never written";

    char small[8];
    EXPECT_EQ(CCommonFuncDEV::MultiBytesToUTF8("ab", sizeof small, small), 0);
    EXPECT_STREQ(small, "ab");
    EXPECT_EQ(CCommonFuncDEV::MultiBytesToUTF8(nullptr, sizeof small, small), 5);
}

} // namespace
