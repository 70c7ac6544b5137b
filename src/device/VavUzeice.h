// One logged-in device: the object whose address the application holds as its device handle.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "base/find_list.h"
#include "base/lock.h"
#include "base/ref_object.h"

namespace ns_OstrelDEV {

/** How a find list was taken out of its device. */
enum class FindTake {
    Absent,  // the device holds no list under the handle
    Foreign, // it holds one of another kind, which stays
    Taken,   // the list is out and belongs to the caller
};

class CVavUzeice : public CRefObject {
public:
    CVavUzeice() = default;
    /** Frees the find lists still held; sends the device nothing. */
    ~CVavUzeice() override;

    std::string getAddr() const { return m_strAddr; }
    std::uint16_t getPort() const { return m_usPort; }
    std::string getUsername() const { return m_strUsername; }
    /** A copy: the password may be changed while the session runs. */
    std::string getPasswd() const;
    /** Replaces the session's password everywhere the session uses it, as one step. */
    void setPasswd(const std::string& strPasswd);
    int getOnvifPort() const { return m_iOnvifPort; }
    int getRtspPort() const { return m_iRtspPort; }
    int getNetWorkMode() const { return m_iNetWorkMode; }
    void setNetWorkMode(int iNetWorkMode) { m_iNetWorkMode = iNetWorkMode; }
    int getCloudConnetMode() const { return m_iCloudConnectMode; }
    int getAddrType() const { return m_iAddrType; }
    int getIsCloudLogin() const { return m_iIsCloudLogin; }
    int getDevType() const { return m_iDevType; }
    int getManufacturer() const { return m_iManufacturer; }

    // Find lists (find.cpp). Each open list is keyed by its own address, which is its find handle. They are reached
    // through the registry's find index, which keeps its handle-to-device entries in step with these maps.

    /** Takes `pList` into the device's lists; false, and the list stays the caller's, once they are closed. */
    bool addFindList(CBaseQuery* pList);
    /** Runs `fnUse` on the list behind `pvHandle` under the lists' lock; false when the device holds none. */
    bool useFindList(const void* pvHandle, const std::function<void(CBaseQuery&)>& fnUse);
    /** Takes the list behind `pvHandle` out when `fnOfKind` accepts it; on Taken `pList` is the caller's. */
    FindTake takeFindList(const void* pvHandle, const std::function<bool(const CBaseQuery&)>& fnOfKind,
                          CBaseQuery*& pList);
    /** Takes every list out and refuses new ones from now on: the session is ending. The lists are the caller's. */
    std::map<const void*, CBaseQuery*> closeFindLists() noexcept;

private:
    CRWLock m_oFindListLock;
    std::map<const void*, CBaseQuery*> m_mapFindList;
    bool m_bFindListsClosed = false; // under m_oFindListLock
    std::string m_strAddr;
    std::string m_strUsername;
    mutable CRWLock m_oPasswdLock;
    std::string m_strPasswd;
    int m_iAddrType = 0xffff;
    std::uint16_t m_usPort = 0;
    int m_iOnvifPort = 80;
    int m_iRtspPort = 554;
    int m_iNetWorkMode = 0;
    int m_iCloudConnectMode = 0;
    int m_iManufacturer = -1;
    int m_iDevType = 0;
    int m_iIsCloudLogin = 0;
};

} // namespace ns_OstrelDEV
