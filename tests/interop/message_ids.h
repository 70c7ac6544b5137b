// What a WS-Addressing message identifier of ours must be: "urn:uuid:" and a random (version 4) UUID.
#pragma once

#include <regex>
#include <string>

inline bool isRandomUuidUrn(const std::string& strId)
{
    static const std::regex kForm("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(strId, kForm);
}
