// The one index of the process from find handle to the device that holds the list, so that a find handle is
// resolved in the same time whatever the number of devices.
#pragma once

#include <functional>
#include <map>

#include "base/find_list.h"
#include "base/lock.h"
#include "device/VavUzeice.h"

/**
 * Each entry names the device whose find-list map owns the list; the list itself is reached through that device
 * under its find-list lock. Locks are taken in one order: the index's, then the device's.
 */
class CFindIndex {
public:
    CFindIndex() = default;
    CFindIndex(const CFindIndex&) = delete;
    CFindIndex& operator=(const CFindIndex&) = delete;

    /**
     * Registers a list that `device` filled under a new find handle, which it gives; null once the device's session
     * is ending (the list stays the caller's). Handles are never reused, so a closed one never finds a later list.
     */
    void* add(ns_OstrelDEV::CVavUzeice& device, CBaseQuery* pList);
    /**
     * Runs `fnUse` on the list behind `pvHandle` while both locks are held, so that a look-up and what follows
     * (taking a record out) are one step; false when no device holds the handle.
     */
    bool use(const void* pvHandle, const std::function<void(CBaseQuery&)>& fnUse);
    /** Takes the list behind `pvHandle` out of the index and its device when `fnOfKind` accepts it. */
    ns_OstrelDEV::FindTake take(const void* pvHandle, const std::function<bool(const CBaseQuery&)>& fnOfKind,
                                CBaseQuery*& pList);
    /** Takes every list of `device` out and refuses its new ones; the lists are the caller's to delete. */
    std::map<const void*, CBaseQuery*> drop(ns_OstrelDEV::CVavUzeice& device) noexcept;

private:
    CRWLock m_oLock;
    std::map<const void*, ns_OstrelDEV::CVavUzeice*> m_mapOwner;
};
