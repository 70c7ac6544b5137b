// Random values of the library's own, and the parts of the nonces that WS-Security and HTTP Digest send.
#pragma once

#include <cstddef>
#include <cstdint>

/** Fills `size` bytes from the kernel's random source. The C library's generator belongs to the application. */
void randomBytes(void* pvBuffer, std::size_t size) noexcept;

/** One random 32-bit value from the same source. */
std::uint32_t randomU32() noexcept;

/** The start value of every nonce counter. */
constexpr std::uint16_t kNonceCounterStart = 0x5a17;

/** What one nonce is made of: the counter's value before it was raised, a random value and the time in seconds. */
struct NonceParts {
    std::uint16_t usCounter;
    std::uint32_t uiRandom;
    std::uint32_t uiSeconds;
};

/**
 * Draws the parts of one nonce. Every nonce maker keeps a counter of its own; all of them take one process-wide
 * lock, so that no counter value is handed out twice.
 */
NonceParts drawNonce(std::uint16_t& counter) noexcept;
