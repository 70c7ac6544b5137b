// Holds HYLA requests and replies to the key table of hyla_keys.cpp. A type is "u" (unsigned integer), "i"
// (integer), "b" (a flag: 0 or 1, or a JSON boolean), "n" (any number), "s" (text), "o" (any object), "a" (any
// array) or "*" (anything), alternatives joined by "|"; an object lists its keys, a key ending in "?" may be left out;
// a list is an array of the type of its one element. A path segment "{n}" stands for a number, "{s}" for any text.
// A method whose keys are another's of the same path names it: "PUT": "=GET"; one whose request carries no JSON (no
// body, a blank or a file) is "-".
#include "simulator/hyla_table.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "simulator/http_server.h"
#include "simulator/hyla_device.h"

namespace sim {

extern const char* const kHylaKeys[];
extern const std::size_t kHylaKeyParts;

namespace {

using nlohmann::json;

constexpr char kPrefix[] = "/HYLA/V1.0/";
constexpr char kOffTable[] = "X-Tavrin-Sim-Off-Table"; // stripped before the reply goes out
constexpr char kNoJson[] = "-";                        // a method that takes no JSON: no body, a blank or a file

const json& table()
{
    static const json whole = [] {
        json merged = json::object();
        for (std::size_t part = 0; part < kHylaKeyParts; ++part)
            merged.merge_patch(json::parse(kHylaKeys[part]));
        return merged;
    }();
    return whole;
}

std::vector<std::string> segments(const std::string& path)
{
    std::vector<std::string> parts;
    std::stringstream stream(path);
    for (std::string part; std::getline(stream, part, '/');)
        parts.push_back(part);
    return parts;
}

bool matches(const std::vector<std::string>& pattern, const std::vector<std::string>& path)
{
    if (pattern.size() != path.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "{s}" && !path[i].empty())
            continue;
        if (pattern[i] == "{n}" && !path[i].empty() && path[i].find_first_not_of("0123456789") == std::string::npos)
            continue;
        if (pattern[i] != path[i])
            return false;
    }
    return true;
}

/** The schema of `method` (or "<method> reply") on `path`, or null. */
const json* schemaOf(std::string path, const std::string& method)
{
    while (!path.empty() && path.back() == ' ')
        path.pop_back(); // a reader's path may end in a blank that the device does not see
    const std::vector<std::string> asked = segments(path);
    for (const auto& [pattern, methods] : table()["Paths"].items()) {
        if (!matches(segments(pattern), asked))
            continue;
        auto found = methods.find(method);
        if (found != methods.end() && found->is_string() && found->get<std::string>().rfind('=', 0) == 0)
            found = methods.find(found->get<std::string>().substr(1)); // the same keys as another method
        return found == methods.end() ? nullptr : &*found;
    }
    return nullptr;
}

bool fitsType(const std::string& types, const json& value)
{
    std::stringstream stream(types);
    for (std::string type; std::getline(stream, type, '|');) {
        if ((type == "u" &&
             (value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0))) ||
            (type == "i" && value.is_number_integer()) ||
            (type == "b" && (value.is_boolean() || (value.is_number_integer() && (value == 0 || value == 1)))) ||
            (type == "n" && value.is_number()) || (type == "s" && value.is_string()) ||
            (type == "o" && value.is_object()) || (type == "a" && value.is_array()) || type == "*")
            return true;
    }
    return false;
}

/** Why `value` at `where` does not fit `schema`; empty when it does. `complete` asks for every required key. */
std::string offTable(const json& schema, const json& value, const std::string& where, bool complete)
{
    if (schema.is_string())
        return fitsType(schema.get<std::string>(), value)
                   ? ""
                   : where + " is " + value.dump() + ", not of type " + schema.get<std::string>();
    if (schema.is_array()) {
        if (!value.is_array())
            return where + " is " + value.dump() + ", not a list";
        for (std::size_t i = 0; i < value.size(); ++i) {
            std::string why = offTable(schema[0], value[i], where + "[" + std::to_string(i) + "]", complete);
            if (!why.empty())
                return why;
        }
        return "";
    }
    if (!value.is_object())
        return where + " is " + value.dump() + ", not an object";
    for (const auto& [key, item] : value.items()) {
        const json* type = nullptr;
        if (schema.contains(key))
            type = &schema[key];
        else if (schema.contains(key + "?"))
            type = &schema[key + "?"];
        if (!type)
            return where + " has the key \"" + key + "\", which is not one of its keys";
        std::string why = offTable(*type, item, where + "." + key, complete);
        if (!why.empty())
            return why;
    }
    if (complete)
        for (const auto& [key, type] : schema.items())
            if (key.back() != '?' && !value.contains(key))
                return where + " lacks the key \"" + key + "\"";
    return "";
}

json sample(const json& schema)
{
    if (schema.is_array())
        return json::array({sample(schema[0])});
    if (schema.is_object()) {
        json out = json::object();
        for (const auto& [key, type] : schema.items())
            out[key.back() == '?' ? key.substr(0, key.size() - 1) : key] = sample(type);
        return out;
    }
    const std::string type = schema.get<std::string>().substr(0, 1);
    if (type == "s")
        return "";
    if (type == "o")
        return json::object();
    if (type == "a")
        return json::array();
    return 0;
}

std::string hylaPath(const Request& request)
{
    return request.path.rfind(kPrefix, 0) == 0 ? request.path.substr(sizeof(kPrefix) - 1) : std::string();
}

} // namespace

const json* hylaSchema(const std::string& method, const std::string& path)
{
    return schemaOf(path, method);
}

std::string hylaMismatch(const std::string& method, const std::string& path, const json& value, bool request)
{
    const json* schema = schemaOf(path, method == "GET" || request ? method : method + " reply");
    return schema && *schema != kNoJson ? offTable(*schema, value, request ? "the body" : "\"Data\"", request)
                                        : std::string();
}

json hylaSample(const std::string& path)
{
    const json* schema = schemaOf(path, "GET");
    return schema ? sample(*schema) : json();
}

std::vector<std::pair<int, std::string>> hylaNames(const std::string& list)
{
    std::vector<std::pair<int, std::string>> names;
    const auto found = table()["Names"].find(list);
    if (found != table()["Names"].end())
        for (const json& row : *found)
            names.emplace_back(row[0].get<int>(), row[1].get<std::string>());
    return names;
}

std::optional<Reply> hylaRefusal(const Request& request)
{
    const std::string path = hylaPath(request);
    const json* schema = path.empty() || request.method == "GET" ? nullptr : schemaOf(path, request.method);
    if (!schema || *schema == kNoJson)
        return std::nullopt;
    const json body = json::parse(request.body, nullptr, false);
    std::string why = body.is_discarded() ? "the body is no JSON" : hylaMismatch(request.method, path, body, true);
    if (why.empty())
        return std::nullopt;
    std::fprintf(stderr, "tavrin-sim: refused %s %s: %s\n", request.method.c_str(), request.path.c_str(), why.c_str());
    return hylaReply(nullptr, kHylaBadRequest);
}

Reply hylaOffTable(Reply reply)
{
    reply.headers.emplace_back(kOffTable, "1");
    return reply;
}

void hylaVet(const Request& request, Reply& reply)
{
    const auto marked = std::find_if(reply.headers.begin(), reply.headers.end(),
                                     [](const Header& header) { return header.first == kOffTable; });
    if (marked != reply.headers.end()) {
        reply.headers.erase(marked);
        return;
    }
    const std::string path = hylaPath(request);
    if (path.empty() || reply.status != 200)
        return;
    const json body = json::parse(reply.body, nullptr, false);
    if (!body.is_object() || !body.contains("Response") || !body["Response"].is_object() ||
        !body["Response"].contains("Data") ||
        (body["Response"].contains("StatusCode") && body["Response"]["StatusCode"] != 0))
        return;
    const std::string why = hylaMismatch(request.method, path, body["Response"]["Data"], false);
    if (why.empty())
        return;
    std::fprintf(stderr, "tavrin-sim: the reply to %s %s is off the HYLA table: %s\n", request.method.c_str(),
                 request.path.c_str(), why.c_str());
    reply = {500, {{"Content-Type", "text/plain"}}, "the reply is off the HYLA table: " + why};
}

} // namespace sim
