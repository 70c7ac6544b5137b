#include "base/digest.h"

#include <cstdio>
#include <cstring>

namespace {

// ---- MD5 ----

constexpr std::uint32_t kMd5Sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Left rotations: four per round, used in turn.
constexpr int kMd5Shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t rotl(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

void MD5_Encode(std::uint8_t* pucOut, const std::uint32_t* puiIn, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        pucOut[i] = static_cast<std::uint8_t>(puiIn[i / 4] >> (8 * (i % 4)));
}

void MD5_Decode(std::uint32_t* puiOut, const std::uint8_t* pucIn, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes / 4; ++i)
        puiOut[i] = std::uint32_t{pucIn[4 * i]} | std::uint32_t{pucIn[4 * i + 1]} << 8 |
                    std::uint32_t{pucIn[4 * i + 2]} << 16 | std::uint32_t{pucIn[4 * i + 3]} << 24;
}

void BP_MD5Transform(std::uint32_t* puiState, const std::uint8_t* pucBlock)
{
    std::uint32_t x[16];
    MD5_Decode(x, pucBlock, 64);
    std::uint32_t a = puiState[0], b = puiState[1], c = puiState[2], d = puiState[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        std::uint32_t f;
        int word;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            word = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            word = (5 * step + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            word = (3 * step + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            word = (7 * step) % 16;
            break;
        }
        const std::uint32_t sum = a + f + x[word] + kMd5Sines[step];
        a = d;
        d = c;
        c = b;
        b += rotl(sum, kMd5Shifts[round][step % 4]);
    }
    puiState[0] += a;
    puiState[1] += b;
    puiState[2] += c;
    puiState[3] += d;
}

void BP_MD5_Init(tagBpMd5Ctx* pstContext)
{
    pstContext->auiState[0] = 0x67452301;
    pstContext->auiState[1] = 0xefcdab89;
    pstContext->auiState[2] = 0x98badcfe;
    pstContext->auiState[3] = 0x10325476;
    pstContext->auiCount[0] = pstContext->auiCount[1] = 0;
}

void BP_MD5_Update(tagBpMd5Ctx* pstContext, const std::uint8_t* pucData, std::uint64_t length)
{
    std::size_t index = (pstContext->auiCount[0] >> 3) & 0x3f;
    const auto lowBits = static_cast<std::uint32_t>(length << 3);
    pstContext->auiCount[0] += lowBits;
    if (pstContext->auiCount[0] < lowBits)
        ++pstContext->auiCount[1];
    pstContext->auiCount[1] += static_cast<std::uint32_t>(length >> 29);

    std::uint64_t done = 0;
    const std::size_t room = 64 - index;
    if (length >= room) {
        std::memcpy(&pstContext->aucBuffer[index], pucData, room);
        BP_MD5Transform(pstContext->auiState, pstContext->aucBuffer);
        for (done = room; done + 63 < length; done += 64)
            BP_MD5Transform(pstContext->auiState, pucData + done);
        index = 0;
    }
    if (length > done)
        std::memcpy(&pstContext->aucBuffer[index], pucData + done, static_cast<std::size_t>(length - done));
}

void BP_MD5_Final(std::uint8_t* pucDigest, tagBpMd5Ctx* pstContext)
{
    static const std::uint8_t s_aucPadding[64] = {0x80};
    std::uint8_t bits[8];
    MD5_Encode(bits, pstContext->auiCount, 8);
    const std::size_t index = (pstContext->auiCount[0] >> 3) & 0x3f;
    BP_MD5_Update(pstContext, s_aucPadding, index < 56 ? 56 - index : 120 - index);
    BP_MD5_Update(pstContext, bits, 8);
    MD5_Encode(pucDigest, pstContext->auiState, 16);
    std::memset(pstContext, 0, sizeof *pstContext);
}

// ---- SHA-1 ----

void SHA1ProcessMessageBlock(SHA1Context* pstContext)
{
    static const std::uint32_t s_auiRounds[4] = {0x5a827999, 0x6ed9eba1, 0x8f1bbcdc, 0xca62c1d6};
    std::uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = std::uint32_t{pstContext->aucBlock[4 * t]} << 24 | std::uint32_t{pstContext->aucBlock[4 * t + 1]} << 16 |
               std::uint32_t{pstContext->aucBlock[4 * t + 2]} << 8 | std::uint32_t{pstContext->aucBlock[4 * t + 3]};
    for (int t = 16; t < 80; ++t)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    std::uint32_t* h = pstContext->auiHash;
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int t = 0; t < 80; ++t) {
        std::uint32_t f;
        if (t < 20)
            f = (b & c) | (~b & d);
        else if (t < 40 || t >= 60)
            f = b ^ c ^ d;
        else
            f = (b & c) | (b & d) | (c & d);
        const std::uint32_t temp = rotl(a, 5) + f + e + w[t] + s_auiRounds[t / 20];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = temp;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    pstContext->iBlockIndex = 0;
}

void SHA1PadMessage(SHA1Context* pstContext)
{
    std::uint8_t* block = pstContext->aucBlock;
    int& index = pstContext->iBlockIndex;
    block[index++] = 0x80;
    if (index > 56) {
        while (index < 64)
            block[index++] = 0;
        SHA1ProcessMessageBlock(pstContext);
    }
    while (index < 56)
        block[index++] = 0;
    for (int i = 0; i < 4; ++i) {
        block[56 + i] = static_cast<std::uint8_t>(pstContext->uiLengthHigh >> (24 - 8 * i));
        block[60 + i] = static_cast<std::uint8_t>(pstContext->uiLengthLow >> (24 - 8 * i));
    }
    SHA1ProcessMessageBlock(pstContext);
}

} // namespace

void BP_MD5_Calc(const std::uint8_t* pucData, std::uint64_t length, std::uint8_t* pucDigest)
{
    if (!pucDigest || (!pucData && length > 0))
        return;
    tagBpMd5Ctx context;
    BP_MD5_Init(&context);
    BP_MD5_Update(&context, pucData, length);
    BP_MD5_Final(pucDigest, &context);
}

void BP_MD5_CalcHex(const std::uint8_t* pucData, std::uint64_t length, char* pszHex)
{
    if (!pszHex || (!pucData && length > 0))
        return;
    std::uint8_t digest[16];
    BP_MD5_Calc(pucData, length, digest);
    for (int i = 0; i < 16; ++i)
        std::snprintf(pszHex + 2 * i, 3, "%02x", digest[i]);
}

int BP_MD5_Check(const std::uint8_t* pucExpected, const std::uint8_t* pucData, std::uint64_t length)
{
    if (!pucExpected || (!pucData && length > 0))
        return 0;
    std::uint8_t digest[16];
    BP_MD5_Calc(pucData, length, digest);
    return std::memcmp(digest, pucExpected, sizeof digest) == 0 ? 1 : 0;
}

void SHA1Reset(SHA1Context* pstContext)
{
    if (!pstContext)
        return;
    static const std::uint32_t s_auiStart[5] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    std::memcpy(pstContext->auiHash, s_auiStart, sizeof s_auiStart);
    pstContext->uiLengthLow = pstContext->uiLengthHigh = 0;
    pstContext->iBlockIndex = 0;
    pstContext->iComputed = pstContext->iCorrupted = 0;
}

void SHA1Input(SHA1Context* pstContext, const std::uint8_t* pucBytes, std::uint32_t length)
{
    if (!pstContext || length == 0)
        return;
    if (!pucBytes || pstContext->iComputed || pstContext->iCorrupted) {
        pstContext->iCorrupted = 1;
        return;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        pstContext->aucBlock[pstContext->iBlockIndex++] = pucBytes[i];
        pstContext->uiLengthLow += 8;
        if (pstContext->uiLengthLow == 0 && ++pstContext->uiLengthHigh == 0) {
            pstContext->iCorrupted = 1;
            return;
        }
        if (pstContext->iBlockIndex == 64)
            SHA1ProcessMessageBlock(pstContext);
    }
}

int SHA1Result(SHA1Context* pstContext)
{
    if (!pstContext || pstContext->iCorrupted)
        return 0;
    if (!pstContext->iComputed) {
        SHA1PadMessage(pstContext);
        std::memset(pstContext->aucBlock, 0, sizeof pstContext->aucBlock);
        pstContext->uiLengthLow = pstContext->uiLengthHigh = 0;
        pstContext->iComputed = 1;
    }
    return 1;
}

int SHA1ResultOut(SHA1Context* pstContext, std::uint8_t* pucDigest)
{
    if (!pucDigest || !SHA1Result(pstContext))
        return 0;
    for (int i = 0; i < 20; ++i)
        pucDigest[i] = static_cast<std::uint8_t>(pstContext->auiHash[i / 4] >> (24 - 8 * (i % 4)));
    return 1;
}
