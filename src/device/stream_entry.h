#pragma once
// Reading and writing one stream entry of a device's video-input table, the per-stream caches that the entries hold,
// and the read-modify-write of a device setting. Every configuration operation goes through these, so that the
// table's lock is taken the same way everywhere and is never held over a request.

#include <cstdint>

#include "device/VavUzeice.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

/** The stream type of a channel's main stream, whose entry also holds the channel-wide caches. */
constexpr std::int32_t kMainStream = 0;

/**
 * Calls `pick(const CVideoIn&, const CVideoInParam&)` under the table's read lock, for the pick to copy what it
 * needs; CVavUzeice::missingChannelCode() when the channel or its stream is missing.
 */
template <class Pick>
int readStreamEntry(CVavUzeice& oDevice, int iChannel, int iStreamType, Pick pick)
{
    JReadAutoLock guard(oDevice.videoInLock());
    CVideoIn* pVideoIn = oDevice.getChnVideoIn(iChannel);
    const CVideoInParam* pParam = pVideoIn ? oDevice.getVideoInParam(*pVideoIn, iStreamType) : nullptr;
    if (!pParam)
        return oDevice.missingChannelCode();
    pick(static_cast<const CVideoIn&>(*pVideoIn), *pParam);
    return 0;
}

/**
 * Calls `store(CVideoIn&, CVideoInParam&)` under the table's write lock; CVavUzeice::missingChannelCode() when the
 * channel or its stream went away meanwhile (a rebuild of the table), in which case nothing is stored.
 */
template <class Store>
int writeStreamEntry(CVavUzeice& oDevice, int iChannel, int iStreamType, Store store)
{
    JWriteAutoLock guard(oDevice.videoInLock());
    CVideoIn* pVideoIn = oDevice.getChnVideoIn(iChannel);
    CVideoInParam* pParam = pVideoIn ? oDevice.getVideoInParam(*pVideoIn, iStreamType) : nullptr;
    if (!pParam)
        return oDevice.missingChannelCode();
    store(*pVideoIn, *pParam);
    return 0;
}

/**
 * A value that a stream entry caches once read from the device (`pMember` of the entry, with an `m_iCached` flag).
 * `oValue` arrives as the copy that the caller took from the entry; while its flag is 0, `fetch(Value&)` asks the
 * device with no lock held and a success is stored in the entry with the flag 1. A failed fetch stores nothing, so
 * the next call asks again; two threads that find the cache empty both ask and the later store wins.
 */
template <class Value, class Fetch>
int fillStreamCache(CVavUzeice& oDevice, int iChannel, int iStreamType, Value CVideoInParam::*pMember, Value& oValue,
                    Fetch fetch)
{
    if (oValue.m_iCached != 0)
        return 0;
    const int iRet = fetch(oValue);
    if (iRet != 0)
        return iRet;
    oValue.m_iCached = 1;
    return writeStreamEntry(oDevice, iChannel, iStreamType,
                            [&](CVideoIn&, CVideoInParam& oParam) { oParam.*pMember = oValue; });
}

/**
 * Reads a setting into a fresh `Config`, lets `modify(Config&)` apply what the caller named (a code other than 0
 * stops there) and writes the result back, so that what the caller did not name stays as the device has it.
 */
template <class Config, class Read, class Modify, class Write>
int readModifyWrite(Read read, Modify modify, Write write)
{
    Config oConfig;
    int iRet = read(oConfig);
    if (iRet != 0)
        return iRet;
    iRet = modify(oConfig);
    if (iRet != 0)
        return iRet;
    return write(oConfig);
}

} // namespace ns_OstrelDEV
