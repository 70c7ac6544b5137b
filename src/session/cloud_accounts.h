// The cloud accounts that are logged in, what each owns on our side (its channel lists, the devices logged in
// through it, the pace of its pull-stream keep-alive), and the cache of cloud-device logins.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/find_list.h"
#include "base/lock.h"
#include "platform/cloud/cirra.h"

namespace ns_OstrelDEV {

class CVavUzeice;

/** One device logged in through an account: what the connection and the NAT information said. */
class CCloudDevInfo {
public:
    std::string m_strDevUserName;    // the device's name within the account; compared exactly
    std::string m_strLoginUserName;  // the user name that the device was logged in with
    int m_iNetMode = 0;              // the network mode that the connection reported
    CVavUzeice* m_pDevice = nullptr; // not owned, no reference: only compared
    tagCIRRALoginNatInfo m_stNatInfo{};
    tagCIRRADeviceNetWork m_stDevNetWork{};
};

} // namespace ns_OstrelDEV

/** The channels of one cloud device, read whole when the list is opened. */
using CCloudDevChlQryList = CQueryList<tagCIRRADevChlInfo>;

/**
 * The accounts, each keyed by the cloud client's account handle, which is only compared. The account lock is
 * held for reading around every cloud call made for an account, and for writing while one logs out, so that no
 * pull stream is added or refreshed for an account that is going.
 */
class CCloudAccounts {
public:
    CCloudAccounts() = default;
    /** Frees the channel lists still open. */
    ~CCloudAccounts();
    CCloudAccounts(const CCloudAccounts&) = delete;
    CCloudAccounts& operator=(const CCloudAccounts&) = delete;

    CRWLock& lock() noexcept { return m_oCloudAccountLock; }

    /** Registers an account; one already registered stays as it is. */
    void add(void* pAccount);
    /** The caller holds lock(). */
    bool containsLocked(const void* pvAccount) const;
    /**
     * Takes the account out with its channel lists and cached devices; the caller holds lock() for writing.
     * False when it is no account.
     */
    bool removeLocked(const void* pvAccount);
    /** Every account, in handle order. */
    std::vector<void*> accounts();

    // ---- Channel lists, each under a find handle of its own that is never reused -----------------------------

    /** Hands the list to the account under a new find handle, which it gives; null, and the list stays the
     *  caller's, when the account is gone. */
    void* addChannelList(const void* pvAccount, CCloudDevChlQryList* pList);
    /** 0 and the front channel taken out; 41 when the list is empty; 253 when no account holds the handle. */
    int nextChannel(const void* pvHandle, tagCIRRADevChlInfo& stChannel);
    /** Frees the list; false when no account holds it. */
    bool closeChannelList(const void* pvHandle);

    // ---- Devices logged in through an account ----------------------------------------------------------------

    CRWLock& cacheLock() noexcept { return m_oCloudDevCacheLock; }
    /** Files a login, replacing the entry of the same device name; the caller holds cacheLock() for writing. */
    void fileDeviceLocked(void* pAccount, const ns_OstrelDEV::CCloudDevInfo& stEntry);
    /** The caller holds cacheLock(). -1 when the account has no entries, 1 when it has none of that name, else 0. */
    int findDeviceLocked(const void* pvAccount, const std::string& strDevUserName,
                         ns_OstrelDEV::CCloudDevInfo& stEntry) const;

    // ---- Pull-stream keep-alive --------------------------------------------------------------------------------

    /**
     * Refreshes the pull streams of every account whose interval has passed, each at the interval that its own
     * last refresh named (at once after login).
     */
    void keepAlivePullStreams(const std::string& strClientID);

private:
    using ChannelLists = std::map<const void*, std::unique_ptr<CCloudDevChlQryList>>;
    struct Account {
        ChannelLists mapChannelLists;
        std::chrono::steady_clock::time_point tLastKeepAlive{};
        std::int32_t dwInterval = 0; // seconds; 0 refreshes at the next tick
        bool bRefreshed = false;
    };

    /** The channel lists of the account that holds this list; null when none does. Both locks are held. */
    ChannelLists* listsHolding(const void* pvHandle);

    CRWLock m_oCloudAccountLock; // the account map
    std::map<const void*, Account> m_mapCloudAccount;
    CRWLock m_oListLock; // the channel lists inside the accounts, under the account lock's read side
    CRWLock m_oCloudDevCacheLock;
    std::map<const void*, std::vector<ns_OstrelDEV::CCloudDevInfo>> m_mapCloudDevCache;
};
