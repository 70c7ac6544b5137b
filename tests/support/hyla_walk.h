// Walking a HYLA reply of the simulator's key table through the library: every number of the reply a value of its
// own, so that a record that lacks one shows which key the library did not read.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "simulator/hyla_table.h"

namespace test_support {

/** A GET reply built from the table's keys for a path. */
struct NumberedReply {
    nlohmann::json data;
    std::map<std::uint32_t, std::string> numbers; // each number of `data` and the key (a JSON pointer) that holds it
    std::size_t flags = 0;                        // the flags of `data`, each 1
};

namespace detail {

inline nlohmann::json number(const nlohmann::json& schema, const std::string& strWhere, NumberedReply& reply)
{
    if (schema.is_array()) {
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < 2; ++i) // two elements: no count read from a list's length is 1, nor a value
            list.push_back(number(schema[0], strWhere + "/" + std::to_string(i), reply));
        return list;
    }
    if (schema.is_object()) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [strKey, type] : schema.items()) {
            const std::string strName = strKey.back() == '?' ? strKey.substr(0, strKey.size() - 1) : strKey;
            object[strName] = number(type, strWhere + "/" + strName, reply);
        }
        return object;
    }
    const char cType = schema.get<std::string>()[0];
    if (cType == 'b') {
        ++reply.flags;
        return 1;
    }
    if (cType == 'u' || cType == 'i' || cType == 'n') {
        const std::uint32_t uiValue = 1000 + static_cast<std::uint32_t>(reply.numbers.size());
        reply.numbers[uiValue] = strWhere;
        return uiValue;
    }
    if (cType == 's')
        return "";
    return cType == 'a' ? nlohmann::json::array() : nlohmann::json::object();
}

} // namespace detail

/** Every key of the table's GET reply for `strPath`: numbers from 1000 up, each of its own, flags 1, texts empty, and
 *  every list two elements long. Empty when the table has no GET for the path. */
inline NumberedReply numberedReply(const std::string& strPath)
{
    NumberedReply reply;
    if (const nlohmann::json* pSchema = sim::hylaSchema("GET", strPath))
        reply.data = detail::number(*pSchema, "", reply);
    return reply;
}

/** Memory that a record (and the arrays it points to) occupies, read as 32-bit words. */
using Regions = std::vector<std::pair<const void*, std::size_t>>;

inline std::multiset<std::uint32_t> words(const Regions& regions)
{
    std::multiset<std::uint32_t> setWords;
    for (const auto& [pvStart, uiSize] : regions)
        for (std::size_t i = 0; i + 4 <= uiSize; i += 4) {
            std::uint32_t uiWord = 0;
            std::memcpy(&uiWord, static_cast<const char*>(pvStart) + i, 4);
            setWords.insert(uiWord);
        }
    return setWords;
}

/** The keys of `reply` whose number the regions do not hold, but for those in `skip` (such as a count that the
 *  library takes from its list's length). */
inline std::vector<std::string> unread(const NumberedReply& reply, const Regions& regions,
                                       const std::set<std::string>& skip = {})
{
    const std::multiset<std::uint32_t> setWords = words(regions);
    std::vector<std::string> vecUnread;
    for (const auto& [uiValue, strKey] : reply.numbers)
        if (!setWords.count(uiValue) && !skip.count(strKey))
            vecUnread.push_back(strKey);
    return vecUnread;
}

/** The number of 32-bit words that hold 1: the flags that were read, and any other 1 of the record. */
inline std::size_t ones(const Regions& regions)
{
    return words(regions).count(1);
}

} // namespace test_support
