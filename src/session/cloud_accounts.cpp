#include "session/cloud_accounts.h"

#include "base/handle.h"
#include "tavrin/errors.h"

using ns_OstrelDEV::CCloudDevInfo;

CCloudAccounts::~CCloudAccounts() = default;

void CCloudAccounts::add(void* pAccount)
{
    JWriteAutoLock guard(m_oCloudAccountLock);
    m_mapCloudAccount.emplace(pAccount, Account());
}

bool CCloudAccounts::containsLocked(const void* pvAccount) const
{
    return m_mapCloudAccount.count(pvAccount) != 0;
}

bool CCloudAccounts::removeLocked(const void* pvAccount)
{
    const auto found = m_mapCloudAccount.find(pvAccount);
    if (found == m_mapCloudAccount.end())
        return false;
    {
        JWriteAutoLock lists(m_oListLock);
        m_mapCloudAccount.erase(found);
    }
    JWriteAutoLock cache(m_oCloudDevCacheLock);
    m_mapCloudDevCache.erase(pvAccount);
    return true;
}

std::vector<void*> CCloudAccounts::accounts()
{
    JReadAutoLock guard(m_oCloudAccountLock);
    std::vector<void*> vecAccounts;
    for (const auto& entry : m_mapCloudAccount)
        vecAccounts.push_back(const_cast<void*>(entry.first));
    return vecAccounts;
}

void* CCloudAccounts::addChannelList(const void* pvAccount, CCloudDevChlQryList* pList)
{
    JReadAutoLock guard(m_oCloudAccountLock);
    const auto found = m_mapCloudAccount.find(pvAccount);
    if (found == m_mapCloudAccount.end())
        return nullptr;
    void* pvHandle = ns_OstrelDEV::issueHandle();
    JWriteAutoLock lists(m_oListLock);
    found->second.mapChannelLists.emplace(pvHandle, std::unique_ptr<CCloudDevChlQryList>(pList));
    return pvHandle;
}

CCloudAccounts::ChannelLists* CCloudAccounts::listsHolding(const void* pvHandle)
{
    for (auto& account : m_mapCloudAccount)
        if (account.second.mapChannelLists.count(pvHandle) != 0)
            return &account.second.mapChannelLists;
    return nullptr;
}

int CCloudAccounts::nextChannel(const void* pvHandle, tagCIRRADevChlInfo& stChannel)
{
    JReadAutoLock guard(m_oCloudAccountLock);
    JWriteAutoLock lists(m_oListLock);
    ChannelLists* pLists = listsHolding(pvHandle);
    if (!pLists)
        return TAVRIN_E_FIND_HANDLE_NOT_FOUND;
    return pLists->at(pvHandle)->pop(stChannel) ? 0 : static_cast<int>(TAVRIN_E_NO_RESULT);
}

bool CCloudAccounts::closeChannelList(const void* pvHandle)
{
    std::unique_ptr<CCloudDevChlQryList> pList; // freed after the locks are let go
    {
        JReadAutoLock guard(m_oCloudAccountLock);
        JWriteAutoLock lists(m_oListLock);
        if (ChannelLists* pLists = listsHolding(pvHandle)) {
            const auto found = pLists->find(pvHandle);
            pList = std::move(found->second);
            pLists->erase(found);
        }
    }
    return pList != nullptr;
}

void CCloudAccounts::fileDeviceLocked(void* pAccount, const CCloudDevInfo& stEntry)
{
    std::vector<CCloudDevInfo>& vecEntries = m_mapCloudDevCache[pAccount];
    for (CCloudDevInfo& stHeld : vecEntries) {
        if (stHeld.m_strDevUserName == stEntry.m_strDevUserName) {
            stHeld = stEntry;
            return;
        }
    }
    vecEntries.push_back(stEntry);
}

int CCloudAccounts::findDeviceLocked(const void* pvAccount, const std::string& strDevUserName,
                                     CCloudDevInfo& stEntry) const
{
    const auto found = m_mapCloudDevCache.find(pvAccount);
    if (found == m_mapCloudDevCache.end())
        return -1;
    for (const CCloudDevInfo& stHeld : found->second) {
        if (stHeld.m_strDevUserName == strDevUserName) {
            stEntry = stHeld;
            return 0;
        }
    }
    return 1;
}

void CCloudAccounts::keepAlivePullStreams(const std::string& strClientID)
{
    const auto tNow = std::chrono::steady_clock::now();
    JReadAutoLock guard(m_oCloudAccountLock);
    for (auto& entry : m_mapCloudAccount) {
        Account& stAccount = entry.second;
        if (stAccount.bRefreshed && tNow - stAccount.tLastKeepAlive < std::chrono::seconds(stAccount.dwInterval))
            continue;
        // Each account is refreshed by this thread alone, so its pace needs no lock of its own.
        std::int32_t dwInterval = stAccount.dwInterval;
        CIRRA_KeepAlivePullStream(const_cast<void*>(entry.first), strClientID.c_str(), &dwInterval);
        stAccount.dwInterval = dwInterval;
        stAccount.tLastKeepAlive = tNow;
        stAccount.bRefreshed = true;
    }
}
