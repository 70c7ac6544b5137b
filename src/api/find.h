// The one shape of every Find, FindNext and FindClose: a family of lists is a descriptor of its texts and codes.
//
//     const FindFamily<CAlarmInputQryList> gstAlarmInputs = {"pAlarmInputQryList", "Find Alarm Input list",
//         "Find Alarm Input list succeed, find handle", "Close find Alarm Input succeed, find handle"};
//
//     void* TAVRIN_FindAlarmInputList(void* lpUserID)
//     {
//         return findCall(__func__, gstAlarmInputs, {ARG(lpUserID)},
//                         [](CVavUzeice& device, CAlarmInputQryList& list) { return device.getAlarmInputList(list); });
//     }
//     int32_t TAVRIN_FindNextAlarmInputInfo(void* lpFindHandle, tagTAVRINAlarmInputInfo* pstAlarmInputInfo)
//     {
//         return findNext(__func__, gstAlarmInputs, {ARG(lpFindHandle), ARG(pstAlarmInputInfo)}, lpFindHandle,
//                         pstAlarmInputInfo);
//     }
//     int32_t TAVRIN_FindCloseAlarmInputList(void* lpFindHandle)
//     {
//         return findClose(__func__, gstAlarmInputs, {ARG(lpFindHandle)}, lpFindHandle);
//     }
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "api/frame.h"
#include "base/bp_log.h"
#include "base/find_list.h"
#include "base/last_error.h"
#include "tavrin/errors.h"

namespace ns_OstrelDEV {

/**
 * The texts and codes of one family of find functions. Texts that end in a find handle are given up to it
 * ("Find Alarm Input list succeed, find handle"); a name left null is the exported function's own.
 */
template <class List>
struct FindFamily {
    using Record = typename List::RecordType;

    const char* pszNoList;    // names what cannot be made in "<it> null point, userID : %p"; null: no such step
    const char* pszFailWords; // "<words> fail, retcode : %d, userID : %p" when the device operation fails
    const char* pszFound;     // Find's success line; null: none
    const char* pszClosed;    // FindClose's success line; null: none
    int iNextUnknown = TAVRIN_E_FIND_HANDLE_NOT_FOUND;  // FindNext on a handle that is not this family's
    int iCloseForeign = TAVRIN_E_FIND_HANDLE_NOT_FOUND; // FindClose on another family's list
    const char* pszFind = nullptr;
    const char* pszNext = nullptr;
    const char* pszClose = nullptr;
    const char* pszNextUnknown = nullptr;                         // in place of "<FindNext>. Find handle not exist"
    bool bEndNamesHandle = false;                                 // the end line carries ", find handle : %p"
    void (*pfCopy)(const Record& stFrom, Record& stTo) = nullptr; // FindNext's copy when not the whole record
};

/**
 * Find: checks `args` (the device handle first), has `fnOp(device, list)` fill a new list while the device is
 * referenced and registers it with the device. The find handle, or null with the failure stored.
 */
template <class List, class Op>
void* findCall(Frame frame, const FindFamily<List>& family, std::initializer_list<Arg> args, Op&& fnOp) noexcept
{
    if (family.pszFind)
        frame.prefix(family.pszFind);
    frame.words(family.pszFailWords);
    return guarded<void*>(frame, nullptr, [&]() -> void* {
        const void* pvUserID = args.begin()->pvValue;
        void* pHandle = nullptr;
        OpResult result(0);
        const auto fill = [&](CSingleObjectDEV& registry, CVavUzeice& device) -> OpResult {
            std::unique_ptr<List> list(family.pszNoList ? new (std::nothrow) List : new List);
            if (!list) {
                TLOG(4, "%s null point, userID : %p", family.pszNoList, pvUserID);
                return OpResult::logged(TAVRIN_E_NULL_POINT);
            }
            const OpResult filled = fnOp(device, *list);
            if (filled.iCode != 0)
                return filled;
            // The device may have been logged out while it answered.
            pHandle = registry.findIndex().add(device, list.get());
            if (!pHandle) {
                frame.deviceNotFound(pvUserID);
                return OpResult::logged(TAVRIN_E_USER_NOT_ONLINE);
            }
            list.release();
            return 0;
        };
        if (!withDevice(frame, args, fill, result) || !frame.finish(result, pvUserID))
            return nullptr;
        if (family.pszFound)
            TLOG(4, "%s : %p", family.pszFound, pHandle);
        return pHandle;
    });
}

/**
 * FindNext into a record of another kind: takes the oldest record of the list behind `lpFindHandle` out and hands it
 * to `pfInto`, which fills `pstRecord`, in one step under the lists' locks, so that each record reaches one caller
 * even when threads share the handle.
 */
template <class List, class Out>
std::int32_t findNextInto(Frame frame, const FindFamily<List>& family, std::initializer_list<Arg> args,
                          void* lpFindHandle, Out* pstRecord,
                          void (*pfInto)(const typename List::RecordType& stFrom, Out& stTo)) noexcept
{
    if (family.pszNext)
        frame.prefix(family.pszNext);
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        if (!frame.argumentsValid(args))
            return 0;
        if (!pstRecord) {
            setLastError(TAVRIN_E_INVALID_PARAM);
            return 0;
        }
        enum { Unknown, End, Copied } outcome = Unknown;
        const auto takeOne = [&](CBaseQuery& query) {
            auto* list = dynamic_cast<List*>(&query);
            if (!list)
                return;
            // Straight from the list into the caller's record: no copy of a record on the stack.
            outcome = list->popInto([&](const typename List::RecordType& stRecord) { pfInto(stRecord, *pstRecord); })
                          ? Copied
                          : End;
        };
        if (const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current())
            registry->findIndex().use(lpFindHandle, takeOne);
        if (outcome == Copied)
            return TAVRIN_TRUE;
        if (outcome == End) {
            if (family.bEndNamesHandle)
                TLOG(4, "%s. Find end, list size : %d, find handle : %p", frame.name(), 0, lpFindHandle);
            else
                TLOG(4, "%s. Find end, list size : %d", frame.name(), 0);
            setLastError(TAVRIN_E_NO_RESULT);
            return TAVRIN_FALSE;
        }
        if (family.pszNextUnknown)
            TLOG(4, "%s : %p", family.pszNextUnknown, lpFindHandle);
        else
            TLOG(4, "%s. Find handle not exist : %p", frame.name(), lpFindHandle);
        setLastError(family.iNextUnknown);
        return TAVRIN_FALSE;
    });
}

/** FindNext: the oldest record itself, or what the family's copy takes of it. */
template <class List>
std::int32_t findNext(Frame frame, const FindFamily<List>& family, std::initializer_list<Arg> args, void* lpFindHandle,
                      typename List::RecordType* pstRecord) noexcept
{
    using Record = typename List::RecordType;
    void (*pfInto)(const Record&, Record&) = family.pfCopy;
    if (!pfInto)
        pfInto = [](const Record& stFrom, Record& stTo) { stTo = stFrom; };
    return findNextInto<List, Record>(frame, family, args, lpFindHandle, pstRecord, pfInto);
}

/** FindClose: frees the list behind `lpFindHandle`; TRUE also for a handle that no device holds. */
template <class List>
std::int32_t findClose(Frame frame, const FindFamily<List>& family, std::initializer_list<Arg> args,
                       void* lpFindHandle) noexcept
{
    if (family.pszClose)
        frame.prefix(family.pszClose);
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        if (!frame.argumentsValid(args))
            return 0;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry)
            return TAVRIN_TRUE;
        CBaseQuery* pList = nullptr;
        const auto ofFamily = [](const CBaseQuery& query) { return dynamic_cast<const List*>(&query) != nullptr; };
        switch (registry->findIndex().take(lpFindHandle, ofFamily, pList)) {
        case FindTake::Absent:
            return TAVRIN_TRUE;
        case FindTake::Foreign:
            TLOG(4, "%s. Find handle not exist : %p", frame.name(), lpFindHandle);
            setLastError(family.iCloseForeign);
            return TAVRIN_FALSE;
        case FindTake::Taken:
            break;
        }
        delete pList;
        if (family.pszClosed)
            TLOG(4, "%s : %p", family.pszClosed, lpFindHandle);
        return TAVRIN_TRUE;
    });
}

} // namespace ns_OstrelDEV
