// MD5 (RFC 1321) and SHA-1 (RFC 3174), computed here over caller-owned contexts: no allocation, no shared state.
#pragma once

#include <cstdint>

/** MD5 state between the steps of one digest. */
struct tagBpMd5Ctx {
    std::uint32_t auiState[4];  // A, B, C, D
    std::uint32_t auiCount[2];  // length in bits, low word first
    std::uint8_t aucBuffer[64]; // the input block being filled
};

/** Writes the 16-byte MD5 digest of `length` bytes at `pucData` into `pucDigest`. */
void BP_MD5_Calc(const std::uint8_t* pucData, std::uint64_t length, std::uint8_t* pucDigest);

/**
 * Writes the MD5 digest of the data as 32 lowercase hexadecimal characters and a terminating zero: `pszHex` must
 * hold 33 bytes.
 */
void BP_MD5_CalcHex(const std::uint8_t* pucData, std::uint64_t length, char* pszHex);

/** 1 when the MD5 digest of the data equals the 16 bytes at `pucExpected`, else 0. */
int BP_MD5_Check(const std::uint8_t* pucExpected, const std::uint8_t* pucData, std::uint64_t length);

/** SHA-1 state between the steps of one digest. */
struct SHA1Context {
    std::uint32_t auiHash[5];  // H0 to H4
    std::uint32_t uiLengthLow; // length in bits
    std::uint32_t uiLengthHigh;
    std::uint8_t aucBlock[64];
    int iBlockIndex;
    int iComputed;  // the padding is done and the digest stands
    int iCorrupted; // input after the result, or more than 2^64 - 1 bits
};

/** Starts a digest. */
void SHA1Reset(SHA1Context* pstContext);

/** Appends `length` bytes. Input after a result spoils the context, as does a message of 2^64 bits or more. */
void SHA1Input(SHA1Context* pstContext, const std::uint8_t* pucBytes, std::uint32_t length);

/** Completes the digest, which stays in the hash words: 0 for a spoilt context, else 1. */
int SHA1Result(SHA1Context* pstContext);

/**
 * Completes the digest and writes it as 20 raw bytes, each word most significant byte first: 1, or 0 for a spoilt
 * context, which leaves `pucDigest` untouched. A second call gives the same digest again.
 */
int SHA1ResultOut(SHA1Context* pstContext, std::uint8_t* pucDigest);
