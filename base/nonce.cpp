#include "base/nonce.h"

#include <sys/random.h>

#include <cerrno>
#include <ctime>
#include <mutex>

void randomBytes(void* pvBuffer, std::size_t size) noexcept
{
    auto* cursor = static_cast<unsigned char*>(pvBuffer);
    while (size > 0) {
        const ssize_t got = getrandom(cursor, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // No kernel source: never expected on Linux 3.17 and later, but never leave the bytes unset either.
            static std::uint64_t s_ullState = static_cast<std::uint64_t>(time(nullptr)) ^ 0x9e3779b97f4a7c15ULL;
            for (; size > 0; --size) {
                s_ullState ^= s_ullState << 13;
                s_ullState ^= s_ullState >> 7;
                s_ullState ^= s_ullState << 17;
                *cursor++ = static_cast<unsigned char>(s_ullState);
            }
            return;
        }
        cursor += got;
        size -= static_cast<std::size_t>(got);
    }
}

std::uint32_t randomU32() noexcept
{
    std::uint32_t value = 0;
    randomBytes(&value, sizeof value);
    return value;
}

NonceParts drawNonce(std::uint16_t& counter) noexcept
{
    static std::mutex s_oNonceLock;
    const std::lock_guard<std::mutex> guard(s_oNonceLock);
    NonceParts parts{counter, randomU32(), static_cast<std::uint32_t>(time(nullptr))};
    ++counter;
    return parts;
}
