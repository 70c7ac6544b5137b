// The command table behind TAVRIN_GetDevConfig and TAVRIN_SetDevConfig: one row per configuration code.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "api/frame.h"
#include "device/VavUzeice.h"

namespace ns_OstrelDEV {

enum class ConfigDirection { Get, Set };

/** One configuration code: what it is served by and how large its record is. */
struct ConfigCommand {
    std::uint32_t uiCode;
    ConfigDirection eDirection; // a code is served only by the function of its direction
    const char* pszName;        // as the size line names the command
    std::uint32_t uiSize;       // the record's size: the smallest buffer accepted
    // Fills (Get) or reads (Set) the application's buffer in place; 0 or the failure's code.
    int (*pfOperation)(CVavUzeice& device, std::int32_t iChannel, void* pvBuffer);
};

/**
 * Runs the row of `table` for the code and direction: -1 for a code that it lacks; 5, logged with the row's name,
 * for a buffer smaller than the row's record; else the operation's result. Also serves the capability queries.
 */
OpResult runCommand(std::initializer_list<ConfigCommand> table, ConfigDirection eDirection, CVavUzeice& device,
                    std::int32_t iChannel, std::uint32_t uiCommand, void* pvBuffer, std::uint32_t uiSize);

/** TAVRIN_GetDevConfig over the rows `table`. */
std::int32_t getDevConfig(std::initializer_list<ConfigCommand> table, void* lpUserID, std::int32_t dwChannelID,
                          std::uint32_t dwCommand, void* lpOutBuffer, std::uint32_t dwOutBufferSize,
                          std::uint32_t* pdwBytesReturned) noexcept;
/** TAVRIN_SetDevConfig over the rows `table`. */
std::int32_t setDevConfig(std::initializer_list<ConfigCommand> table, void* lpUserID, std::int32_t dwChannelID,
                          std::uint32_t dwCommand, void* lpInBuffer, std::uint32_t dwInBufferSize) noexcept;

} // namespace ns_OstrelDEV
