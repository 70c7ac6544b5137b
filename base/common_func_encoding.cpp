#include <mbedtls/bignum.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/rsa.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/bp_log.h"
#include "base/common_func.h"
#include "base/nonce.h"
#include "tavrin_settings.h"

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet maps to 64, which ends the text.
constexpr std::array<unsigned char, 256> base64Values()
{
    std::array<unsigned char, 256> values{};
    for (auto& value : values)
        value = 64;
    for (unsigned char i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(kBase64Alphabet[i])] = i;
    return values;
}
constexpr std::array<unsigned char, 256> gaBase64Values = base64Values();

struct tagScrambleClass {
    int iSign;
    int iConstant;
};
constexpr tagScrambleClass gastScrambleTable[] = {TAVRIN_SCRAMBLE_TABLE};
constexpr std::size_t kScramblePeriod = sizeof gastScrambleTable / sizeof gastScrambleTable[0];

// The shift of the byte at `position`, modulo 256.
unsigned char scrambleShift(std::size_t position)
{
    const tagScrambleClass& row = gastScrambleTable[position % kScramblePeriod];
    const long long shift = row.iSign * static_cast<long long>(position % 256) + row.iConstant;
    return static_cast<unsigned char>(shift & 0xff);
}

void swapPairs(std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        std::swap(text[i], text[i + 1]);
}

// The generator's seed comes from the library's own random source.
int seedFromKernel(void*, unsigned char* pucOut, std::size_t length)
{
    randomBytes(pucOut, length);
    return 0;
}

// The contexts of one encryption, freed whichever way it ends.
struct RsaContexts {
    mbedtls_ctr_drbg_context drbg;
    mbedtls_rsa_context rsa;
    mbedtls_mpi modulus;
    mbedtls_mpi exponent;

    RsaContexts()
    {
        mbedtls_ctr_drbg_init(&drbg);
        mbedtls_rsa_init(&rsa, MBEDTLS_RSA_PKCS_V15, 0);
        mbedtls_mpi_init(&modulus);
        mbedtls_mpi_init(&exponent);
    }
    ~RsaContexts()
    {
        mbedtls_mpi_free(&exponent);
        mbedtls_mpi_free(&modulus);
        mbedtls_rsa_free(&rsa);
        mbedtls_ctr_drbg_free(&drbg);
    }
    RsaContexts(const RsaContexts&) = delete;
    RsaContexts& operator=(const RsaContexts&) = delete;
};

constexpr std::size_t kRsaKeyBytes = 128;

} // namespace

int CCommonFuncDEV::RSAEncode(const std::string& strE, const std::string& strN, const std::string& strPlain,
                              std::string& strOut)
{
    static const unsigned char s_aucPersonal[] = "TavrinRsaV1";
    RsaContexts contexts;
    if (mbedtls_ctr_drbg_seed(&contexts.drbg, seedFromKernel, nullptr, s_aucPersonal, sizeof s_aucPersonal - 1) != 0) {
        TLOG(4, "init rsa failed");
        return 17;
    }

    unsigned char cipher[kRsaKeyBytes];
    const bool encrypted =
        mbedtls_mpi_read_string(&contexts.exponent, 10, strE.c_str()) == 0 &&
        mbedtls_mpi_read_string(&contexts.modulus, 16, strN.c_str()) == 0 &&
        mbedtls_rsa_import(&contexts.rsa, &contexts.modulus, nullptr, nullptr, nullptr, &contexts.exponent) == 0 &&
        mbedtls_rsa_complete(&contexts.rsa) == 0 && mbedtls_rsa_check_pubkey(&contexts.rsa) == 0 &&
        mbedtls_rsa_get_len(&contexts.rsa) == kRsaKeyBytes &&
        mbedtls_rsa_pkcs1_encrypt(&contexts.rsa, mbedtls_ctr_drbg_random, &contexts.drbg, MBEDTLS_RSA_PUBLIC,
                                  strPlain.size(), reinterpret_cast<const unsigned char*>(strPlain.data()),
                                  cipher) == 0;
    if (!encrypted) {
        TLOG(4, "rsa encrypt failed");
        return 17;
    }

    char text[4 * ((kRsaKeyBytes + 2) / 3) + 1];
    Base64Encode(cipher, kRsaKeyBytes, text);
    strOut = text;
    return 0;
}

std::uint32_t CCommonFuncDEV::Base64Encode(const unsigned char* pucPlainSrc, std::uint32_t uiSrcLen, char* pszCodedDst)
{
    if (!pucPlainSrc || !pszCodedDst) {
        TLOG(4, "Base64Encode. Invalid param, pucPlainSrc : %p, pszCodedDst : %p",
             static_cast<const void*>(pucPlainSrc), static_cast<void*>(pszCodedDst));
        return 0;
    }
    if (uiSrcLen == 0)
        return 0;

    char* out = pszCodedDst;
    for (std::uint32_t i = 0; i < uiSrcLen; i += 3) {
        const std::uint32_t left = uiSrcLen - i;
        const std::uint32_t group = std::uint32_t{pucPlainSrc[i]} << 16 |
                                    (left > 1 ? std::uint32_t{pucPlainSrc[i + 1]} << 8 : 0) |
                                    (left > 2 ? std::uint32_t{pucPlainSrc[i + 2]} : 0);
        *out++ = kBase64Alphabet[group >> 18 & 0x3f];
        *out++ = kBase64Alphabet[group >> 12 & 0x3f];
        *out++ = left > 1 ? kBase64Alphabet[group >> 6 & 0x3f] : '=';
        *out++ = left > 2 ? kBase64Alphabet[group & 0x3f] : '=';
    }
    *out = '\0';
    return static_cast<std::uint32_t>(out - pszCodedDst);
}

std::uint32_t CCommonFuncDEV::Base64Decode(const char* pszCodedSrc, std::uint32_t uiDstSize, unsigned char* pucPlainDst)
{
    if (!pszCodedSrc || !pucPlainDst) {
        TLOG(4, "Base64Decode. Invalid param, pucCodedSrc : %p, pucPlainDst : %p",
             static_cast<const void*>(pszCodedSrc), static_cast<void*>(pucPlainDst));
        return 0;
    }
    const auto* src = reinterpret_cast<const unsigned char*>(pszCodedSrc);
    std::size_t count = 0;
    while (gaBase64Values[src[count]] < 64)
        ++count;

    const std::size_t tail = count % 4;
    if (count == 0 || tail == 1)
        return 0;
    const std::size_t size = 3 * (count / 4) + (tail == 0 ? 0 : tail - 1);
    if (size > uiDstSize)
        return 0;

    unsigned char* out = pucPlainDst;
    for (std::size_t i = 0; i < count; i += 4) {
        const std::size_t left = count - i;
        std::uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k)
            group = group << 6 | (k < left ? gaBase64Values[src[i + k]] : 0);
        *out++ = static_cast<unsigned char>(group >> 16);
        if (left > 2)
            *out++ = static_cast<unsigned char>(group >> 8);
        if (left > 3)
            *out++ = static_cast<unsigned char>(group);
    }
    return static_cast<std::uint32_t>(size);
}

std::uint32_t CCommonFuncDEV::PackBits(const unsigned char* pucSrc, std::uint32_t uiSrcLen, unsigned char* pucDst)
{
    if (!pucSrc || !pucDst)
        return 0;
    const auto runStartsAt = [&](std::uint32_t at) {
        return uiSrcLen - at >= 3 && pucSrc[at] == pucSrc[at + 1] && pucSrc[at] == pucSrc[at + 2];
    };

    std::uint32_t in = 0;
    std::uint32_t out = 0;
    while (in < uiSrcLen) {
        const std::uint32_t window = std::min<std::uint32_t>(uiSrcLen - in, 128);
        std::uint32_t length = 1;
        if (runStartsAt(in)) {
            while (length < window && pucSrc[in + length] == pucSrc[in])
                ++length;
            pucDst[out++] = static_cast<unsigned char>(257 - length);
            pucDst[out++] = pucSrc[in];
        } else {
            while (length < window && !runStartsAt(in + length))
                ++length;
            pucDst[out++] = static_cast<unsigned char>(length - 1);
            std::memcpy(pucDst + out, pucSrc + in, length);
            out += length;
        }
        in += length;
    }
    return out;
}

std::uint32_t CCommonFuncDEV::UnPackBits(const unsigned char* pucSrc, std::uint32_t uiRowLen, std::uint32_t uiSrcCount,
                                         unsigned char* pucRow)
{
    if (!pucSrc || !pucRow)
        return 0;
    std::uint32_t in = 0;
    std::uint32_t produced = 0;
    while (uiSrcCount - in >= 2 && produced < uiRowLen) {
        const unsigned char header = pucSrc[in++];
        const std::uint32_t room = uiRowLen - produced;
        if (header == 128)
            continue;
        if (header > 128) {
            const std::uint32_t run = 257u - header;
            const unsigned char value = pucSrc[in++];
            if (run <= room) {
                std::memset(pucRow + produced, value, run);
                produced += run;
            } else {
                std::memset(pucRow + produced, value, room);
                TLOG(4, "unpacked RLE data would overflow row (run)\n");
            }
            continue;
        }
        const std::uint32_t literal = header + 1u;
        if (literal <= room) {
            if (uiSrcCount - in < literal)
                break;
            std::memcpy(pucRow + produced, pucSrc + in, literal);
            produced += literal;
            in += literal;
        } else {
            std::memcpy(pucRow + produced, pucSrc + in, std::min(room, uiSrcCount - in));
            TLOG(4, "unpacked RLE data would overflow row (copy)\n");
        }
    }
    // The library never writes to the host's terminal: the shortage goes to the log.
    if (produced < uiRowLen)
        TLOG(4, "not enough RLE data for row\n");
    return produced;
}

void CCommonFuncDEV::StringEncode(const std::string& strPlain, std::string& strOut)
{
    std::string text = strPlain;
    swapPairs(text);
    for (std::size_t j = 0; j < text.size(); ++j)
        text[j] = static_cast<char>(static_cast<unsigned char>(text[j]) + scrambleShift(j));

    std::vector<char> coded(4 * ((text.size() + 2) / 3) + 1, '\0');
    Base64Encode(reinterpret_cast<const unsigned char*>(text.data()), static_cast<std::uint32_t>(text.size()),
                 coded.data());
    strOut = coded.data();
}

void CCommonFuncDEV::StringDecode(std::string strCoded, std::string& strOut)
{
    std::vector<unsigned char> plain(3 * (strCoded.size() / 4) + 3);
    const std::uint32_t size = Base64Decode(strCoded.c_str(), static_cast<std::uint32_t>(plain.size()), plain.data());
    std::string text(reinterpret_cast<const char*>(plain.data()), size);
    for (std::size_t j = 0; j < text.size(); ++j)
        text[j] = static_cast<char>(static_cast<unsigned char>(text[j]) - scrambleShift(j));
    swapPairs(text);
    strOut = std::move(text);
}

namespace {

int copyText(const char* pszSrc, int iDstSize, char* pszDst)
{
    if (!pszSrc || !pszDst || iDstSize < 1)
        return 5;
    std::strncpy(pszDst, pszSrc, static_cast<std::size_t>(iDstSize - 1));
    return 0;
}

} // namespace

int CCommonFuncDEV::MultiBytesToUTF8(const char* pszSrc, int iDstSize, char* pszDst)
{
    return copyText(pszSrc, iDstSize, pszDst);
}

int CCommonFuncDEV::UTF8ToMultiBytes(const char* pszSrc, int iDstSize, char* pszDst)
{
    return copyText(pszSrc, iDstSize, pszDst);
}
