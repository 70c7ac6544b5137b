/*
 * Writes each message to a file of its own, unless the environment variable is unset or empty or
 * the process-wide count of holds is above zero. Holds nest, so each needs its own release.
 */
#include "simulator/soap_record.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace sim {

namespace {

std::atomic<int> holds{0};

} // namespace

void holdSoapRecording()
{
    ++holds;
}

void releaseSoapRecording()
{
    --holds;
}

void recordSoap(std::string_view label, std::string_view direction, std::string_view message)
{
    const char* folder = std::getenv("TAVRIN_SIM_RECORD");
    if (!folder || !*folder || holds.load() > 0)
        return;
    static std::atomic<unsigned> sequence{0};
    std::string safe;
    // Other characters, slashes among them, become underscores, so a label cannot add a folder:
    // "a/b c" gives "a_b_c".
    for (const char c : label)
        safe += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    char name[64];
    std::snprintf(name, sizeof name, "/%ld-%06u-", static_cast<long>(getpid()), sequence++);
    std::ofstream out(std::string(folder) + name + safe + "-" + std::string(direction) + ".xml", std::ios::binary);
    out.write(message.data(), static_cast<std::streamsize>(message.size()));
}

} // namespace sim
