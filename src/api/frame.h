// The frame of every exported function: the argument checks in order, the reference that the handle gives, the
// failure line and the last error. No exception leaves it, and every reference it takes is given back.
//
//     int32_t TAVRIN_GetThing(void* lpUserID, int32_t dwChannelID, tagTAVRINThing* pstThing)
//     {
//         return deviceCall(Frame(__func__).extra(textf(", chl : %d", dwChannelID)), {ARG(lpUserID), ARG(pstThing)},
//                           "Get thing", [&](CVavUzeice& device) { return device.getThing(dwChannelID, *pstThing); });
//     }
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "base/library_code.h"
#include "device/VavUzeice.h"
#include "session/sigleObject.h"
#include "tavrin/types.h"

namespace ns_OstrelDEV {

/** What an argument must be besides not null. */
enum class ArgShape {
    kAny,
    kHost,    // a host alone: a host name, an IPv4 address, an IPv6 address with or without brackets
    kUrl,     // "scheme://[user@]host[:port][/...]" with such a host
    kService, // the same, or without its "scheme://"
    kDevice,  // a host alone, or a cloud DDNS address (a service's address, "/" and the device's name)
};

/** Whether a login may be given this address: a host alone, or a cloud DDNS address without blanks. */
bool isDeviceAddress(const char* pszAddr);

/** One pointer argument, for the check that refuses it when null, or when a text that is not of its shape. */
struct Arg {
    template <class T>
    Arg(const char* pszArgName, T* pValue, const char* pszOwnLine = nullptr) noexcept
        : pszName(pszArgName), pvValue(static_cast<const void*>(pValue)), pszLine(pszOwnLine)
    {
    }
    Arg(const char* pszArgName, const char* pszText, ArgShape eTextShape) noexcept
        : pszName(pszArgName), pvValue(pszText), pszLine(nullptr), eShape(eTextShape)
    {
    }
    template <class R, class... A>
    Arg(const char* pszArgName, R (*pfValue)(A...), const char* pszOwnLine = nullptr) noexcept
        : pszName(pszArgName), pvValue(reinterpret_cast<const void*>(pfValue)), pszLine(pszOwnLine)
    {
    }

    const char* pszName;
    const void* pvValue;
    // The null line's text up to the pointer, in place of "<name>. Invalid param, <argument> : "; "" logs nothing.
    const char* pszLine;
    ArgShape eShape = ArgShape::kAny;
};

/** An argument checked under its own name. */
#define ARG(x) ::ns_OstrelDEV::Arg(#x, (x))
/** A device or listening address: a host name, an IPv4 address or an IPv6 address, and nothing else. */
#define HOST_ARG(x) ::ns_OstrelDEV::Arg(#x, (x), ::ns_OstrelDEV::ArgShape::kHost)
/** An address "scheme://[user@]host[:port][/...]". */
#define URL_ARG(x) ::ns_OstrelDEV::Arg(#x, (x), ::ns_OstrelDEV::ArgShape::kUrl)
/** The address that a login is given. */
#define DEVICE_ARG(x) ::ns_OstrelDEV::Arg(#x, (x), ::ns_OstrelDEV::ArgShape::kDevice)
/** A service's address, with or without its scheme. */
#define SERVICE_ARG(x) ::ns_OstrelDEV::Arg(#x, (x), ::ns_OstrelDEV::ArgShape::kService)
/** An argument whose null line is a text of its own, up to the pointer. */
#define ARG_LINE(x, line) ::ns_OstrelDEV::Arg(#x, (x), line)

/** What an operation hands back: 0, or the code it failed with. */
struct OpResult {
    OpResult(int iResult) noexcept : iCode(iResult) {}
    /** A failure whose line the operation has written itself. */
    static OpResult logged(int iResult) noexcept
    {
        OpResult result(iResult);
        result.bLogged = true;
        return result;
    }
    int iCode;
    bool bLogged = false;
};

/** printf into a text, for the values that a failure line carries besides its code. */
std::string textf(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

/**
 * How one exported function speaks: its name, and what it does otherwise than the common form. Made from the
 * function's name (`__func__`), so that a frame that differs in nothing is just that name.
 */
class Frame {
public:
    Frame(const char* pszFunction) noexcept : m_pszPrefix(pszFunction) {}

    /** Names the call in its argument and handle lines by `pszPrefix` in place of the function's name. */
    Frame& prefix(const char* pszPrefix) noexcept
    {
        m_pszPrefix = pszPrefix;
        return *this;
    }
    /** The words in front of " fail, retcode : %d" in the failure line. */
    Frame& words(const char* pszWords) noexcept
    {
        m_pszWords = pszWords;
        return *this;
    }
    /** Values appended to the common failure line, formatted with textf. */
    Frame& extra(std::string strExtra)
    {
        m_strExtra = std::move(strExtra);
        return *this;
    }
    /** Writes the failure line with `fnLine(code)` in place of the common one. */
    Frame& failLine(std::function<void(int)> fnLine)
    {
        m_fnFailLine = std::move(fnLine);
        return *this;
    }
    /**
     * Runs `fnCheck` after the argument checks and before the handle is looked up: 0 goes on, anything else is the
     * code that the call fails with. It writes its own line.
     */
    Frame& check(std::function<int()> fnCheck)
    {
        m_fnCheck = std::move(fnCheck);
        return *this;
    }
    /** The whole not-found line of a play handle, up to the pointer, in place of "<name>. Not find the play handle : ".
     */
    Frame& notFoundLine(const char* pszLine) noexcept
    {
        m_pszNotFoundLine = pszLine;
        return *this;
    }

    const char* name() const noexcept { return m_pszPrefix; }

    // The steps, for the call shapes below.

    /** Checks each argument in order; the first null one, or the first address of another shape, is logged and stored
     * (5). */
    bool argumentsValid(std::initializer_list<Arg> args) const;
    /** The value check; 0 or the code stored. */
    int checkValues() const;
    /** Logs and stores that `pvHandle` is no registered device (103). */
    void deviceNotFound(const void* pvHandle) const;
    /** Logs and stores that `pvHandle` is no open play handle (2003). */
    void mediaNotFound(const void* pvHandle) const;
    /** As finish, with the common failure line naming the play handle. */
    std::int32_t finishPlay(const OpResult& result, const void* pvHandle) const;
    /** Logs and stores that the library is not initialised (4). */
    void notInitialised() const;
    /** TRUE for 0; else the failure line (unless the operation wrote its own) and the code stored. */
    std::int32_t finish(const OpResult& result, const void* pvHandle) const;
    /** The same for a call without a device handle, whose common failure line names none. */
    std::int32_t finish(const OpResult& result) const;
    /** What an exception that reached the frame becomes. */
    void escaped(bool bOutOfMemory) const noexcept;

private:
    std::int32_t finishWith(const OpResult& result, bool bHasHandle, const void* pvHandle) const;

    const char* m_pszPrefix;
    const char* m_pszWords = nullptr;
    const char* m_pszNotFoundLine = nullptr;
    std::string m_strExtra;
    std::function<void(int)> m_fnFailLine;
    std::function<int()> m_fnCheck;
};

/**
 * Runs `fnBody` and turns an exception into the frame's failure and `onEscape`. Meanwhile the thread runs the
 * library's code, so that what GLib and GStreamer say on it goes to the library's log.
 */
template <class R, class Body>
R guarded(const Frame& frame, R onEscape, Body&& fnBody) noexcept
{
    const LibraryCode oMine;
    try {
        return fnBody();
    } catch (const std::bad_alloc&) {
        frame.escaped(true);
    } catch (...) {
        frame.escaped(false);
    }
    return onEscape;
}

/**
 * The device shape: `args` (the device handle first) are checked, the handle gives a referenced device, and
 * `fnOp(registry, device)` runs while the reference is held and gives `result`. False, with the failure logged and
 * stored, when the call ends before the operation.
 */
template <class Op>
bool withDevice(const Frame& frame, std::initializer_list<Arg> args, Op&& fnOp, OpResult& result)
{
    if (!frame.argumentsValid(args) || frame.checkValues() != 0)
        return false;
    const void* pvHandle = args.size() != 0 ? args.begin()->pvValue : nullptr;
    const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
    if (!registry) {
        frame.deviceNotFound(pvHandle);
        return false;
    }
    const CDeviceRef device(*registry, pvHandle);
    if (!device.get()) {
        frame.deviceNotFound(pvHandle);
        return false;
    }
    result = fnOp(*registry, *device.get());
    return true;
}

/** An exported function on a device handle: TRUE when `fnOp(device)` gives 0. */
template <class Op>
std::int32_t deviceCall(Frame frame, std::initializer_list<Arg> args, const char* pszWords, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        frame.words(pszWords);
        OpResult result(0);
        if (!withDevice(
                frame, args, [&](CSingleObjectDEV&, CVavUzeice& device) { return OpResult(fnOp(device)); }, result))
            return 0;
        return frame.finish(result, args.begin()->pvValue);
    });
}

/** An exported function that needs the library initialised but no handle: TRUE when `fnOp(registry)` gives 0. */
template <class Op>
std::int32_t registryCall(Frame frame, std::initializer_list<Arg> args, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return 0;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.notInitialised();
            return 0;
        }
        return frame.finish(OpResult(fnOp(*registry)));
    });
}

/** An exported function that works in any state: TRUE when `fnOp()` gives 0. */
template <class Op>
std::int32_t plainCall(Frame frame, std::initializer_list<Arg> args, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return 0;
        return frame.finish(OpResult(fnOp()));
    });
}

/**
 * An exported function on a play handle: `args` (the play handle first) are checked, the handle gives a referenced
 * session, and TRUE when `fnOp(session)` gives 0. Before Init and after Cleanup every handle is unknown (2003).
 */
template <class Op>
std::int32_t mediaCall(Frame frame, std::initializer_list<Arg> args, const char* pszWords, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        frame.words(pszWords);
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return 0;
        const void* pvHandle = args.begin()->pvValue;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.mediaNotFound(pvHandle);
            return 0;
        }
        OpResult result(0);
        {
            const CMediaRef media(*registry, pvHandle);
            if (!media.get()) {
                frame.mediaNotFound(pvHandle);
                return 0;
            }
            result = OpResult(fnOp(*media.get()));
        }
        return frame.finishPlay(result, pvHandle);
    });
}

/**
 * An exported function that ends a play handle: `args` (the play handle first) are checked and the session is taken
 * out of the registry, so that no other call finds it again; `fnOp(registry, session)` closes it and gives the
 * result, and the registry's reference is let go after it. Before Init and after Cleanup every handle is unknown.
 */
template <class Op>
std::int32_t stopCall(const Frame& frame, std::initializer_list<Arg> args, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        if (!frame.argumentsValid(args))
            return 0;
        const void* pvHandle = args.begin()->pvValue;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        CNetMediaDEV* pMedia = registry ? registry->takeMedia(pvHandle) : nullptr;
        if (!pMedia) {
            frame.mediaNotFound(pvHandle);
            return 0;
        }
        const std::unique_ptr<CNetMediaDEV, void (*)(CNetMediaDEV*)> taken(pMedia, CSingleObjectDEV::releaseMediaRef);
        return fnOp(*registry, *pMedia);
    });
}

/**
 * An exported function on a play handle that acts on the device and channel that its session was opened on:
 * `args` (the play handle first) are checked, the session gives its device handle and channel and is let go, and
 * only then does the device handle give a referenced device. TRUE when `fnOp(device, channel)` gives 0; a failure
 * line names the play handle. The two references are never held at once.
 */
template <class Op>
std::int32_t playDeviceCall(Frame frame, std::initializer_list<Arg> args, const char* pszWords, Op&& fnOp) noexcept
{
    return guarded<std::int32_t>(frame, 0, [&]() -> std::int32_t {
        frame.words(pszWords);
        if (!frame.argumentsValid(args) || frame.checkValues() != 0)
            return 0;
        const void* pvHandle = args.begin()->pvValue;
        const std::shared_ptr<CSingleObjectDEV> registry = CSingleObjectDEV::current();
        if (!registry) {
            frame.mediaNotFound(pvHandle);
            return 0;
        }
        void* pvDevice = nullptr;
        int iChannel = 0;
        {
            const CMediaRef media(*registry, pvHandle);
            if (!media.get()) {
                frame.mediaNotFound(pvHandle);
                return 0;
            }
            pvDevice = media.get()->getDeviceHandle();
            iChannel = media.get()->getChannelID();
        }
        const CDeviceRef device(*registry, pvDevice);
        if (!device.get()) {
            frame.deviceNotFound(pvDevice);
            return 0;
        }
        return frame.finishPlay(OpResult(fnOp(*device.get(), iChannel)), pvHandle);
    });
}

} // namespace ns_OstrelDEV
