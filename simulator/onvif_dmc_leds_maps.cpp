// What a video-wall controller shows on a wall beside its windows: virtual LEDs of text, and base maps of the
// pictures that it stores, with the routes that send and fetch the pictures' files.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "simulator/http_server.h"
#include "simulator/onvif_dmc_parts.h"

namespace sim {

namespace dmc {

// The whole string has to be consumed: "0.5" passes, while "0.5x" stops at the x and fails. The
// test for empty is needed because strtof then leaves end at the terminator, which would look like
// success. Whatever strtof reads counts, so "1e-2" passes too.
bool decimal(const std::string& value)
{
    char* end = nullptr;
    std::strtof(value.c_str(), &end);
    return !value.empty() && *end == '\0';
}

// A tt:Color: X, Y and Z are required floats.
bool colour(const pugi::xml_node& config, const char* element, std::string (&xyz)[3])
{
    // The components are kept as the text that came, so colourOf returns them digit for digit. A
    // missing element or attribute reads as "" and fails decimal. After a failure the array may be
    // partly filled.
    const pugi::xml_node node = elementAt(config, element);
    const char* const names[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        xyz[i] = node.attribute(names[i]).value();
        if (!decimal(xyz[i]))
            return false;
    }
    return true;
}

// Characters, not bytes, of a UTF-8 text.
std::size_t characters(const std::string& text)
{
    // Continuation bytes have the form 10xxxxxx, which the mask turns into 0x80; every other byte
    // begins a character. The two bytes c3 a9 count as one: c3 gives c0 and is counted, a9 gives
    // 80 and is not.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// Tells whether the scene has a wall with this token. Items refer to their wall by token, so each
// reader asks this before it accepts one.
bool onWall(const DmcScene& scene, const std::string& wall)
{
    return std::any_of(scene.walls.begin(), scene.walls.end(), [&](const DmcWall& held) { return held.token == wall; });
}

// An LED as the request gives it, or a fault that says what is wrong with it.
bool readLed(const DmcScene& scene, const pugi::xml_node& config, DmcLed& led, SoapReply& faultReply)
{
    // The texts are copied before any check, so the LED may be used only when the result is true.
    // The token is not judged here: createItem replaces it, and modifyItem looks it up.
    led.wall = text(config, "VideoWallToken");
    led.token = text(config, "VirtualLEDConfigToken");
    led.content = text(config, "Content");
    led.moveMode = text(config, "LEDMoveMode");
    led.direction = text(config, "LEDMoveDirection");
    led.fontStyle = text(config, "LEDFontStyle");
    // The wall comes first, so a wrong wall gets its own fault and not the general one below.
    if (!onWall(scene, led.wall)) {
        faultReply = invalid("No such wall in the scene");
        return false;
    }
    // The checks also fill in the LED, and the first failure skips the rest, so one fault covers
    // them all. The character limit is inclusive: content of exactly kMaxChars characters passes.
    if (!boolean(config, "Enable", led.enabled) || characters(led.content) > kMaxChars ||
        !colour(config, "FontColor", led.fontColor) || !colour(config, "BackgroundColor", led.background) ||
        !corner(config, "LeftupPoint", led.left, led.top) || !corner(config, "RightDownPoint", led.right, led.bottom) ||
        !integer(config, "Transparency", 0, 100, led.transparency) || !oneOf(led.moveMode, kMoveModes) ||
        !oneOf(led.direction, kDirections) || !integer(config, "LEDMoveSpeed", kSpeeds[0], kSpeeds[1], led.speed) ||
        !integer(config, "LEDFontSize", kFontSizes[0], kFontSizes[1], led.fontSize) ||
        !oneOf(led.fontStyle, kFontStyles)) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal"}, "Not a virtual LED of this controller");
        return false;
    }
    return true;
}

// Coordinates are held as strings and go into attributes, hence the escaping.
std::string point(const char* element, const std::string& x, const std::string& y)
{
    return "<" + std::string(element) + " x=\"" + xmlEscape(x) + "\" y=\"" + xmlEscape(y) + "\"/>";
}

std::string area(const std::string& left, const std::string& top, const std::string& right, const std::string& bottom)
{
    return "<tplt:AreaVector>" + point("tplt:LeftupPoint", left, top) + point("tplt:RightDownPoint", right, bottom) +
           "</tplt:AreaVector>";
}

std::string colourOf(const char* element, const std::string (&xyz)[3])
{
    return "<" + std::string(element) + " X=\"" + xmlEscape(xyz[0]) + "\" Y=\"" + xmlEscape(xyz[1]) + "\" Z=\"" +
           xmlEscape(xyz[2]) + "\"/>";
}

// Writes the fields that readLed reads, under the same element names, so a client can send back
// what it got. A new field has to be added in both places.
std::string ledConfig(const DmcLed& led)
{
    return "<tpl:VirtualLEDConfig>" + el("tplt:Enable", led.enabled ? "true" : "false") +
           el("tplt:VideoWallToken", led.wall) + el("tplt:VirtualLEDConfigToken", led.token) +
           el("tplt:Content", led.content) + colourOf("tplt:FontColor", led.fontColor) +
           colourOf("tplt:BackgroundColor", led.background) + area(led.left, led.top, led.right, led.bottom) +
           number("tplt:Transparency", led.transparency) + el("tplt:LEDMoveMode", led.moveMode) +
           el("tplt:LEDMoveDirection", led.direction) + number("tplt:LEDMoveSpeed", led.speed) +
           number("tplt:LEDFontSize", led.fontSize) + el("tplt:LEDFontStyle", led.fontStyle) +
           "</tpl:VirtualLEDConfig>";
}

// Pictures belong to the controller and not to a scene, so base maps of different scenes can share
// one.
bool storedPicture(Exchange& x, const std::string& token)
{
    return std::any_of(x.model.dmc.pictures.begin(), x.model.dmc.pictures.end(),
                       [&](const DmcPicture& picture) { return picture.token == token; });
}

// Has the signature that WallItems asks of a reader, so the table below points to it directly. A
// base map needs both an existing wall and a stored picture, so the picture must be there before
// the map is created. The map may be used only when the result is true.
bool readBaseMap(Exchange& x, const DmcScene& scene, const pugi::xml_node& config, DmcBaseMap& map,
                 SoapReply& faultReply)
{
    map.wall = text(config, "VideoWallToken");
    map.token = text(config, "BaseMapConfigToken");
    map.picture = text(config, "PicToken");
    if (!onWall(scene, map.wall) || !storedPicture(x, map.picture)) {
        faultReply = invalid("No such wall in the scene, or no such stored picture");
        return false;
    }
    if (!boolean(config, "Enable", map.enabled) || !corner(config, "LeftupPoint", map.left, map.top) ||
        !corner(config, "RightDownPoint", map.right, map.bottom)) {
        faultReply = fault("env:Sender", {"ter:InvalidArgVal"}, "Not a base map of this controller");
        return false;
    }
    return true;
}

std::string baseMapConfig(const DmcBaseMap& map)
{
    return "<tpl:BaseMapConfig>" + el("tplt:Enable", map.enabled ? "true" : "false") +
           el("tplt:VideoWallToken", map.wall) + el("tplt:BaseMapConfigToken", map.token) +
           el("tplt:PicToken", map.picture) + area(map.left, map.top, map.right, map.bottom) + "</tpl:BaseMapConfig>";
}

// What the controller keeps of each kind of item that a wall of a scene holds (its virtual LEDs, its base maps): where
// the scene keeps them, their names in requests and replies, how many a wall takes, and how one is read and written.
template <typename Item>
struct WallItems {
    // A member pointer, so the same template reaches the LEDs or the base maps of whichever scene
    // the request names.
    std::vector<Item> DmcScene::*items;
    // The counter is in the controller's state and not in the scene, so new items of one kind draw
    // their numbers from one sequence in whatever scene they are made.
    int DmcState::*nextToken;
    const char* operation; // the middle of the operations' names: Get<it>Configurations, Create<it>, ...
    const char* config;    // the element of one item
    const char* token;     // the element of its token
    int most;              // items on one wall
    const char* tooMany;   // the fault's subcode when a wall holds as many as it can
    const char* what;      // an item and items, in the faults' texts
    const char* whatMany;
    // Plain function pointers: a lambda put here must not capture anything.
    bool (*read)(Exchange& x, const DmcScene& scene, const pugi::xml_node& config, Item& item, SoapReply& faultReply);
    std::string (*write)(const Item& item);
};

// Wall and token must both match, so an item's token sent with another wall finds nothing. The
// pointer leads into the scene's vector and does not outlast an insertion or removal there.
template <typename Item>
Item* findItem(const WallItems<Item>& kind, DmcScene& scene, const std::string& wall, const std::string& token)
{
    for (Item& item : scene.*kind.items)
        if (item.wall == wall && item.token == token)
            return &item;
    return nullptr;
}

// An unknown scene or wall is a fault, but an unknown item token gives an answer with no items.
template <typename Item>
SoapReply getItems(Exchange& x, const WallItems<Item>& kind)
{
    const DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    if (!scene || !onWall(*scene, wall))
        return invalid("No such scene or wall");
    // Empty when the request names no item, which then selects every item on the wall.
    const std::string only = text(x.request, kind.token);
    std::string content;
    for (const Item& item : scene->*kind.items)
        if (item.wall == wall && (only.empty() || item.token == only))
            content += kind.write(item);
    return reply(std::string("Get") + kind.operation + "Configurations", content);
}

// The item is read and judged before the wall's limit is looked at, so a malformed item gets its
// own fault even on a full wall. Nothing is stored until both checks have passed.
template <typename Item>
SoapReply createItem(Exchange& x, const WallItems<Item>& kind)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    Item item;
    SoapReply faultReply;
    if (!kind.read(x, *scene, elementAt(x.request, kind.config), item, faultReply))
        return faultReply;
    std::vector<Item>& items = scene->*kind.items;
    // Only items on the same wall count, not the rest of the scene. The comparison is made before
    // adding: with a limit of 4, a wall holding 3 takes one more and a wall holding 4 refuses.
    if (std::count_if(items.begin(), items.end(), [&](const Item& held) { return held.wall == item.wall; }) >=
        kind.most)
        return fault("env:Receiver", {"ter:Action", kind.tooMany},
                     std::string("The wall holds as many ") + kind.whatMany + " as it can");
    // Overwrites any token that the request brought. A counter at 7 gives "7" and moves to 8;
    // since this comes after the checks, a refused request uses up no number.
    item.token = std::to_string((x.model.dmc.*kind.nextToken)++);
    items.push_back(item);
    return reply(std::string("Create") + kind.operation, el(std::string("tpl:") + kind.token, item.token));
}

// Replaces the whole item. The wall is part of the search, so an item cannot be moved to another
// wall this way.
template <typename Item>
SoapReply modifyItem(Exchange& x, const WallItems<Item>& kind)
{
    DmcScene* scene = sceneOf(x);
    if (!scene)
        return invalid("No such scene");
    // Read into a separate item, so a fault leaves the stored one as it was.
    Item changed;
    SoapReply faultReply;
    if (!kind.read(x, *scene, elementAt(x.request, kind.config), changed, faultReply))
        return faultReply;
    Item* item = findItem(kind, *scene, changed.wall, changed.token);
    if (!item)
        return invalid(std::string("No such ") + kind.what + " on the wall");
    *item = changed;
    return reply(std::string("Modify") + kind.operation);
}

// The reply has no content. The number of a deleted item is not given back to the counter.
template <typename Item>
SoapReply deleteItem(Exchange& x, const WallItems<Item>& kind)
{
    DmcScene* scene = sceneOf(x);
    const std::string wall = text(x.request, "VideoWallToken");
    const std::string token = text(x.request, kind.token);
    // The null test must stay first, because findItem is handed the scene by reference.
    if (!scene || !findItem(kind, *scene, wall, token))
        return invalid(std::string("No such scene, wall or ") + kind.what);
    std::vector<Item>& items = scene->*kind.items;
    // The predicate compares with the copies of wall and token taken from the request, so moving
    // items during the removal does not disturb it.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Item& item) { return item.wall == wall && item.token == token; }),
                items.end());
    return reply(std::string("Delete") + kind.operation);
}

// The values follow the order of the fields in WallItems, so a field added there must be added at
// the same place here and in kBaseMaps. The lambda only adapts readLed, which has no use for the
// exchange, to the common reader signature.
const WallItems<DmcLed> kLeds{&DmcScene::leds,
                              &DmcState::nextLed,
                              "DMCVirtualLED",
                              "VirtualLEDConfig",
                              "VirtualLEDConfigToken",
                              kMaxLeds,
                              "ter:MaxVirtualLEDs",
                              "LED",
                              "LEDs",
                              [](Exchange&, const DmcScene& scene, const pugi::xml_node& config, DmcLed& led,
                                 SoapReply& faultReply) { return readLed(scene, config, led, faultReply); },
                              ledConfig};

const WallItems<DmcBaseMap> kBaseMaps{
    &DmcScene::baseMaps, &DmcState::nextBaseMap, "DMCBaseMap", "BaseMapConfig", "BaseMapConfigToken",
    kMaxBaseMaps,        "ter:MaxBaseMaps",      "base map",   "base maps",     readBaseMap,
    baseMapConfig};

SoapReply getLeds(Exchange& x)
{
    return getItems(x, kLeds);
}

SoapReply createLed(Exchange& x)
{
    return createItem(x, kLeds);
}

SoapReply modifyLed(Exchange& x)
{
    return modifyItem(x, kLeds);
}

SoapReply deleteLed(Exchange& x)
{
    return deleteItem(x, kLeds);
}

SoapReply getBaseMaps(Exchange& x)
{
    return getItems(x, kBaseMaps);
}

SoapReply createBaseMap(Exchange& x)
{
    return createItem(x, kBaseMaps);
}

SoapReply modifyBaseMap(Exchange& x)
{
    return modifyItem(x, kBaseMaps);
}

SoapReply deleteBaseMap(Exchange& x)
{
    return deleteItem(x, kBaseMaps);
}

// Lists tokens and names; the file contents travel only over the GET routes.
SoapReply getPictures(Exchange& x)
{
    std::string content;
    for (const DmcPicture& picture : x.model.dmc.pictures)
        content += "<tpl:BaseMapSrcInfo>" + el("tplt:PicToken", picture.token) + el("tplt:BaseMapName", picture.name) +
                   "</tpl:BaseMapSrcInfo>";
    return reply("GetDMCBaseMapSrcInfos", content);
}

// A tt:Name has 1 to 64 characters.
SoapReply setPicture(Exchange& x)
{
    const pugi::xml_node info = elementAt(x.request, "BaseMapSrcInfo");
    const std::string token = text(info, "PicToken");
    const std::string name = text(info, "BaseMapName");
    const auto found = std::find_if(x.model.dmc.pictures.begin(), x.model.dmc.pictures.end(),
                                    [&](const DmcPicture& picture) { return picture.token == token; });
    // Renames a stored picture but does not create one; an upload has to come first.
    if (found == x.model.dmc.pictures.end())
        return invalid("No such stored picture");
    // The limit counts characters, so 64 characters of two bytes each are accepted although they
    // take 128 bytes.
    if (name.empty() || characters(name) > 64)
        return fault("env:Sender", {"ter:InvalidArgVal", "ter:InvalidName"}, "A picture's name has 1 to 64 characters");
    found->name = name;
    return reply("SetDMCBaseMapSrcInfo");
}

// Upload and download give the same base address. The routes lie one level below it, so a client
// appends "/" and the picture's token, such as "/3".
SoapReply getUploadUrl(Exchange& x)
{
    return reply("GetDMCUploadBaseMapURL", el("tpl:UploadBaseMapURL", x.serviceBase + kBaseMapPath));
}

SoapReply getDownloadUrl(Exchange& x)
{
    return reply("GetDMCDownloadBaseMapURL", el("tpl:DownloadBaseMapURL", x.serviceBase + kBaseMapPath));
}

} // namespace dmc

namespace {

// A picture file starts as one of the formats that the controller announces.
bool pictureFile(const std::string& file)
{
    // Only the first bytes decide. A file shorter than a signature compares as unequal, and
    // starting at position 0 does not throw even for an empty body.
    return file.compare(0, 3, "\xff\xd8\xff") == 0 || file.compare(0, 2, "BM") == 0 ||
           file.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

} // namespace

// The handlers keep references to the model and the mutex, so both must outlive the server's use
// of them. The token is captured by value because it is a local of the loop.
void addBaseMapTransfers(CHttpServer& server, DeviceModel& model, std::mutex& lock)
{
    // Tokens run from "1" up to and including kMaxPictures, each with its own path. An upload can
    // therefore only fill one of these places, which keeps the stored pictures within the
    // announced number.
    for (int id = 1; id <= dmc::kMaxPictures; ++id) {
        const std::string token = std::to_string(id);
        const std::string path = std::string(dmc::kBaseMapPath) + "/" + token;
        server.setHandler("POST", path, [&model, &lock, token](const Request& request) {
            // Needs only the request, so it is done before the mutex is taken, and a body of
            // another format changes nothing.
            if (!pictureFile(request.body))
                return Reply{415, {}, ""};
            // Held for the search and the change together, so two uploads of the same token cannot
            // both find it missing and add it twice.
            const std::lock_guard<std::mutex> guard(lock);
            std::vector<DmcPicture>& pictures = model.dmc.pictures;
            auto found = std::find_if(pictures.begin(), pictures.end(),
                                      [&](const DmcPicture& picture) { return picture.token == token; });
            // The insertion may move the vector's storage, so found takes the iterator that insert
            // returns. A first upload to 3 creates token "3" with the name "Picture 3".
            if (found == pictures.end())
                found = pictures.insert(pictures.end(), {token, "Picture " + token, ""});
            // A later upload replaces just the file, so a name given through setPicture stays.
            found->file = request.body;
            return Reply{200, {}, ""};
        });
        server.setHandler("GET", path, [&model, &lock, token](const Request&) {
            // The reply copies the file while the mutex is still held, so an upload cannot change
            // the bytes midway. A picture that has an entry but no file is answered with 404, like
            // one that is not stored.
            const std::lock_guard<std::mutex> guard(lock);
            for (const DmcPicture& picture : model.dmc.pictures)
                if (picture.token == token && !picture.file.empty())
                    return Reply{200, {{"Content-Type", "application/octet-stream"}}, picture.file};
            return Reply{404, {}, ""};
        });
    }
}

} // namespace sim
