// The registry: every logged-in device, found again by its handle only while it is registered, and the settings
// and indexes that the sessions share.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/lock.h"
#include "device/VavUzeice.h"
#include "media/NetMedia.h"
#include "session/cloud_accounts.h"
#include "session/find_index.h"

/**
 * There is one registry while the library is initialised. Holders get it as a shared pointer, which keeps it
 * alive but holds no lock, so a call that is still running when the library is cleaned up ends on the registry it
 * started with while every new call finds none.
 */
class CSingleObjectDEV {
public:
    CSingleObjectDEV() = default;
    /** Frees the find lists of the devices still registered and drops the registry's references to them. */
    ~CSingleObjectDEV();
    CSingleObjectDEV(const CSingleObjectDEV&) = delete;
    CSingleObjectDEV& operator=(const CSingleObjectDEV&) = delete;

    /** The registry, or null before initialisation and after clean-up. */
    static std::shared_ptr<CSingleObjectDEV> current() noexcept;
    /** Makes the registry unless there is one; false when it cannot be made. */
    static bool create() noexcept;
    /** Forgets the registry; it goes with its last holder. */
    static void destroy() noexcept;

    /**
     * The registered device behind `pvHandle` with one more reference, or null. The handle is only compared,
     * never followed, so any value is safe.
     */
    ns_OstrelDEV::CVavUzeice* getDeviceRef(const void* pvHandle);
    /** Gives back a reference taken by getDeviceRef; null is ignored. */
    static void releaseDeviceRef(ns_OstrelDEV::CVavUzeice* pDevice) noexcept;

    /**
     * The first registered device, in handle order, that a direct login made with exactly this address (as the
     * session keeps it), port, user name and password, with one more reference; null when there is none.
     */
    ns_OstrelDEV::CVavUzeice* getLoginDeviceRef(const std::string& strAddr, std::uint16_t usPort,
                                                const std::string& strUsername, const std::string& strPasswd);

    /**
     * The first registered device, in handle order, that `fnMatch` accepts, with one more reference; null when
     * none does. `fnMatch` runs under the registry's read lock, so it only reads the device.
     */
    ns_OstrelDEV::CVavUzeice* findDeviceRef(const std::function<bool(ns_OstrelDEV::CVavUzeice&)>& fnMatch);
    /** Every registered device with one more reference each, in handle order; give each back. */
    std::vector<ns_OstrelDEV::CVavUzeice*> allDeviceRefs();

    /**
     * Registers a device, which hands its creator's reference to the registry, under its handle, which it gives.
     * Handles are never reused, so one kept after its device went finds nothing, whatever came after it.
     */
    void* addDevice(ns_OstrelDEV::CVavUzeice* pDevice);
    /**
     * Takes the device behind `pvHandle` out, frees its find lists and drops the registry's reference; a holder
     * that still uses the device keeps it until it lets go. False when the handle is not registered.
     */
    bool removeDevice(const void* pvHandle);

    /** The keep-alive interval in seconds and the failed attempts after which a device is offline (0 counts as 1). */
    void setKeepAliveParam(unsigned uiWaitTime, unsigned uiTryTimes) noexcept;
    unsigned getWaitTime() const noexcept { return m_dwWaitTime; }
    unsigned getTryTimes() const noexcept { return m_dwTryTimes; }

    CFindIndex& findIndex() noexcept { return m_oFindIndex; }
    /** The cloud accounts logged in, and the devices logged in through them. */
    CCloudAccounts& cloudAccounts() noexcept { return m_oCloudAccounts; }

    /** The client identifier that cloud pull streams are started and kept alive with. */
    void setClientID(const std::string& strClientID);
    std::string getClientID() const;
    // ---- Media sessions: a play handle is the session's handle -------------------------------------------------

    /** Registers a session, which hands its creator's reference to the registry, under its handle, which it gives. */
    void* addMedia(ns_OstrelDEV::CNetMediaDEV* pMedia);
    /** The session behind `pvHandle` with one more reference, or null; the handle is only compared. */
    ns_OstrelDEV::CNetMediaDEV* getMediaRef(const void* pvHandle);
    static void releaseMediaRef(ns_OstrelDEV::CNetMediaDEV* pMedia) noexcept;
    /** Takes the session out; the registry's reference becomes the caller's. Null when not registered. */
    ns_OstrelDEV::CNetMediaDEV* takeMedia(const void* pvHandle);
    /** Every session of the device handle with one more reference each, in handle order; give each back. */
    std::vector<ns_OstrelDEV::CNetMediaDEV*> deviceMediaRefs(const void* pvDevice);
    /** Takes out every session of the device (or every session when `pvDevice` is null), references and all. */
    std::vector<ns_OstrelDEV::CNetMediaDEV*> takeDeviceMedia(const void* pvDevice);

private:
    CRWLock m_oDeviceLock;
    std::map<const void*, ns_OstrelDEV::CVavUzeice*> m_mapDevice;
    std::atomic<unsigned> m_dwWaitTime{15};
    std::atomic<unsigned> m_dwTryTimes{3};
    CFindIndex m_oFindIndex;
    CCloudAccounts m_oCloudAccounts;
    mutable std::mutex m_oClientIDMutex;
    std::string m_strClientID;
    CRWLock m_oMediaLock;
    std::map<const void*, ns_OstrelDEV::CNetMediaDEV*> m_mapMedia;
};

/** Holds a device reference from the registry and gives it back when it ends. */
class CDeviceRef {
public:
    CDeviceRef(CSingleObjectDEV& registry, const void* pvHandle) : m_pDevice(registry.getDeviceRef(pvHandle)) {}
    ~CDeviceRef() { CSingleObjectDEV::releaseDeviceRef(m_pDevice); }
    CDeviceRef(const CDeviceRef&) = delete;
    CDeviceRef& operator=(const CDeviceRef&) = delete;

    ns_OstrelDEV::CVavUzeice* get() const noexcept { return m_pDevice; }

private:
    ns_OstrelDEV::CVavUzeice* m_pDevice;
};

/** Holds a session reference from the registry and gives it back when it ends. */
class CMediaRef {
public:
    CMediaRef(CSingleObjectDEV& registry, const void* pvHandle) : m_pMedia(registry.getMediaRef(pvHandle)) {}
    ~CMediaRef() { CSingleObjectDEV::releaseMediaRef(m_pMedia); }
    CMediaRef(const CMediaRef&) = delete;
    CMediaRef& operator=(const CMediaRef&) = delete;

    ns_OstrelDEV::CNetMediaDEV* get() const noexcept { return m_pMedia; }

private:
    ns_OstrelDEV::CNetMediaDEV* m_pMedia;
};
