#include "session/sigleObject.h"

#include <new>

using ns_OstrelDEV::CNetMediaDEV;
using ns_OstrelDEV::CVavUzeice;

namespace {

// Read and written only with the atomic shared-pointer functions.
std::shared_ptr<CSingleObjectDEV> s_pSingleObjDEV;

// Frees what the registry still holds of a device that has left its map.
void retire(CFindIndex& index, CVavUzeice* pDevice) noexcept
{
    for (const auto& entry : index.drop(*pDevice))
        delete entry.second;
    pDevice->ReleaseRef();
}

} // namespace

CSingleObjectDEV::~CSingleObjectDEV()
{
    // No holder is left, so nothing else reaches the maps.
    for (const auto& entry : m_mapDevice)
        retire(m_oFindIndex, entry.second);
    // Clean-up closes the sessions before the registry goes; one still here holds no port any more.
    for (const auto& entry : m_mapMedia)
        entry.second->ReleaseRef();
}

std::shared_ptr<CSingleObjectDEV> CSingleObjectDEV::current() noexcept
{
    return std::atomic_load(&s_pSingleObjDEV);
}

bool CSingleObjectDEV::create() noexcept
{
    if (current())
        return true;
    try {
        std::atomic_store(&s_pSingleObjDEV, std::make_shared<CSingleObjectDEV>());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CSingleObjectDEV::destroy() noexcept
{
    std::atomic_store(&s_pSingleObjDEV, std::shared_ptr<CSingleObjectDEV>());
}

CVavUzeice* CSingleObjectDEV::getDeviceRef(const void* pvHandle)
{
    JReadAutoLock guard(m_oDeviceLock);
    const auto found = m_mapDevice.find(pvHandle);
    if (found == m_mapDevice.end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

void CSingleObjectDEV::releaseDeviceRef(CVavUzeice* pDevice) noexcept
{
    if (pDevice)
        pDevice->ReleaseRef();
}

CVavUzeice* CSingleObjectDEV::getLoginDeviceRef(const std::string& strAddr, std::uint16_t usPort,
                                                const std::string& strUsername, const std::string& strPasswd)
{
    JReadAutoLock guard(m_oDeviceLock);
    for (const auto& entry : m_mapDevice) {
        CVavUzeice* pDevice = entry.second;
        if (pDevice->getIsCloudLogin() == 0 && pDevice->getPort() == usPort && pDevice->getAddr() == strAddr &&
            pDevice->getUsername() == strUsername && pDevice->getPasswd() == strPasswd) {
            pDevice->AddRef();
            return pDevice;
        }
    }
    return nullptr;
}

CVavUzeice* CSingleObjectDEV::findDeviceRef(const std::function<bool(CVavUzeice&)>& fnMatch)
{
    JReadAutoLock guard(m_oDeviceLock);
    for (const auto& entry : m_mapDevice) {
        if (fnMatch(*entry.second)) {
            entry.second->AddRef();
            return entry.second;
        }
    }
    return nullptr;
}

std::vector<CVavUzeice*> CSingleObjectDEV::allDeviceRefs()
{
    std::vector<CVavUzeice*> vecDevices;
    JReadAutoLock guard(m_oDeviceLock);
    vecDevices.reserve(m_mapDevice.size());
    for (const auto& entry : m_mapDevice) {
        entry.second->AddRef();
        vecDevices.push_back(entry.second);
    }
    return vecDevices;
}

void* CSingleObjectDEV::addDevice(CVavUzeice* pDevice)
{
    JWriteAutoLock guard(m_oDeviceLock);
    m_mapDevice[pDevice->handle()] = pDevice;
    return pDevice->handle();
}

bool CSingleObjectDEV::removeDevice(const void* pvHandle)
{
    CVavUzeice* pDevice = nullptr;
    {
        JWriteAutoLock guard(m_oDeviceLock);
        const auto found = m_mapDevice.find(pvHandle);
        if (found == m_mapDevice.end())
            return false;
        pDevice = found->second;
        m_mapDevice.erase(found);
    }
    retire(m_oFindIndex, pDevice);
    return true;
}

void CSingleObjectDEV::setClientID(const std::string& strClientID)
{
    const std::lock_guard<std::mutex> guard(m_oClientIDMutex);
    m_strClientID = strClientID;
}

std::string CSingleObjectDEV::getClientID() const
{
    const std::lock_guard<std::mutex> guard(m_oClientIDMutex);
    return m_strClientID;
}

void CSingleObjectDEV::setKeepAliveParam(unsigned uiWaitTime, unsigned uiTryTimes) noexcept
{
    m_dwWaitTime = uiWaitTime;
    m_dwTryTimes = uiTryTimes == 0 ? 1 : uiTryTimes;
}

void* CSingleObjectDEV::addMedia(CNetMediaDEV* pMedia)
{
    JWriteAutoLock guard(m_oMediaLock);
    m_mapMedia[pMedia->handle()] = pMedia;
    return pMedia->handle();
}

CNetMediaDEV* CSingleObjectDEV::getMediaRef(const void* pvHandle)
{
    JReadAutoLock guard(m_oMediaLock);
    const auto found = m_mapMedia.find(pvHandle);
    if (found == m_mapMedia.end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

void CSingleObjectDEV::releaseMediaRef(CNetMediaDEV* pMedia) noexcept
{
    if (pMedia)
        pMedia->ReleaseRef();
}

CNetMediaDEV* CSingleObjectDEV::takeMedia(const void* pvHandle)
{
    JWriteAutoLock guard(m_oMediaLock);
    const auto found = m_mapMedia.find(pvHandle);
    if (found == m_mapMedia.end())
        return nullptr;
    CNetMediaDEV* pMedia = found->second;
    m_mapMedia.erase(found);
    return pMedia;
}

std::vector<CNetMediaDEV*> CSingleObjectDEV::deviceMediaRefs(const void* pvDevice)
{
    std::vector<CNetMediaDEV*> vecMedia;
    JReadAutoLock guard(m_oMediaLock);
    for (const auto& entry : m_mapMedia) {
        if (entry.second->getDeviceHandle() != pvDevice)
            continue;
        entry.second->AddRef();
        vecMedia.push_back(entry.second);
    }
    return vecMedia;
}

std::vector<CNetMediaDEV*> CSingleObjectDEV::takeDeviceMedia(const void* pvDevice)
{
    std::vector<CNetMediaDEV*> vecMedia;
    JWriteAutoLock guard(m_oMediaLock);
    for (auto it = m_mapMedia.begin(); it != m_mapMedia.end();) {
        if (pvDevice && it->second->getDeviceHandle() != pvDevice) {
            ++it;
            continue;
        }
        vecMedia.push_back(it->second);
        it = m_mapMedia.erase(it);
    }
    return vecMedia;
}
