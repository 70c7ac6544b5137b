// The scenes of a video wall as the device keeps them: created on a wall, one made current, and the windows,
// virtual LEDs written while it is current; a scene reads back in full, with the binds of its windows. The current
// scene's windows are listed, read, changed, deleted and zoomed one by one, its LEDs listed, read, changed and
// deleted, and the current scene itself deleted.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "simulator/hyla_device.h"
#include "simulator/hyla_table.h"

namespace sim {

namespace {

// Registers HTTP handlers that keep the scenes of each wall in memory as JSON, close to what the
// client posted. A scene has to be created and then made current before windows or LEDs can be
// added, because those requests carry no scene ID and go to whatever currentScene finds. The
// handlers share one Scenes object, whose mutex they hold from the lookup until the reply is
// built. Parsing and checking of a body mostly come before the lock, so a malformed body is
// refused before the wall is looked at. Successful changes answer with a new LastChange number.
constexpr char kWalls[] = "/HYLA/V1.0/System/Displayer/TVWalls/";
constexpr unsigned kMaxWall = 4;
// Limits the scene IDs a wall gives out, not the scenes it holds at one time: deleting a scene
// does not free its number. It also bounds the read routes registered below, so raising it widens
// both.
constexpr unsigned kMaxScene = 16;
constexpr unsigned kMaxWindow = 32; // the highest window ID that a wall hands out
constexpr unsigned kMaxLed = 32;    // the highest virtual LED ID that a wall hands out

// The windows and LEDs stay as the client's own JSON objects, so members this code does not know
// are read back too. Only "ID" is set here, and the lookups depend on it.
struct Scene {
    nlohmann::json name;
    std::vector<nlohmann::json> windows;
    std::vector<nlohmann::json> leds;
};

// The ID counters belong to the wall and not to a scene, so window and LED IDs are unique across
// its scenes. If scene 1 took windows 1 and 2, the first window added to scene 2 gets ID 3.
struct Wall {
    std::map<unsigned, Scene> scenes;
    unsigned current = 0; // 0: none
    unsigned nextScene = 1;
    unsigned nextWindow = 1;
    unsigned nextLED = 1;
};

// One mutex guards the walls and the change counter together. A wall comes into being, empty, the
// first time a handler indexes the map with its ID.
struct Scenes {
    std::mutex mutex;
    // Shared by the four walls and raised before it is reported, so the first change on whichever
    // wall answers 501 and the next one 502, even on another wall.
    unsigned lastChange = 500;
    std::map<unsigned, Wall> walls;
};

bool hasWindow(const Scene& scene, unsigned windowID)
{
    for (const nlohmann::json& window : scene.windows)
        if (window.value("ID", 0U) == windowID)
            return true;
    return false;
}

// The scene as the device reports it in full. The caller must hold the scenes' mutex, since the
// scene is read by reference. hasWindow is handed to xwBindsOf as the test for which windows
// belong to this scene, and the two bind counts come from the lists it returns, so counts and
// lists agree.
nlohmann::json detail(unsigned wallID, const Scene& scene, XWBinds& binds)
{
    nlohmann::json held = xwBindsOf(binds, wallID, [&](unsigned windowID) { return hasWindow(scene, windowID); });
    return {{"Name", scene.name},
            {"TVWallID", wallID},
            {"LinkedSceneID", 0},
            {"VirtualLEDNum", scene.leds.size()},
            {"WindowNum", scene.windows.size()},
            {"LiveBindlNum", held["LiveBindInfos"].size()},
            {"SequenceBindlNum", held["SequenceBindInfos"].size()},
            {"VirtualLEDInfo", scene.leds},
            {"SceneWindows", scene.windows},
            {"LiveBindInfos", held["LiveBindInfos"]},
            {"SequenceBindInfos", held["SequenceBindInfos"]}};
}

// Null when the wall has no current scene: scene IDs start at 1, so the 0 in `current` matches no
// entry. The pointer leads into the map and holds only while the mutex is held and the scene is
// not erased.
Scene* currentScene(Wall& wall)
{
    const auto found = wall.scenes.find(wall.current);
    return found == wall.scenes.end() ? nullptr : &found->second;
}

/** Adds the posted object to the current scene's `member` list under the next ID that `next` gives, up to `last`
 *  (0: no limit). */
CHttpServer::Handler addToCurrent(const std::shared_ptr<Scenes>& scenes, unsigned wallID,
                                  std::vector<nlohmann::json> Scene::*member, unsigned Wall::*next, unsigned last)
{
    return [scenes, wallID, member, next, last](const Request& request) {
        // With exceptions turned off, malformed JSON gives a discarded value, which is not an
        // object, so it is refused by the same test as an array or a number.
        nlohmann::json object = nlohmann::json::parse(request.body, nullptr, false);
        if (!object.is_object())
            return hylaReply(nullptr, kHylaBadRequest);
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        Wall& wall = scenes->walls[wallID];
        Scene* scene = currentScene(wall);
        if (!scene)
            return hylaReply(nullptr, kHylaNoSuchObject);
        // The limit is tested before the counter moves. With `last` 32, the object that gets ID 32
        // is accepted and leaves the counter at 33; the next one is refused and the counter stays
        // there.
        if (last != 0 && wall.*next > last)
            return hylaReply(nullptr, kHylaBadRequest);
        const unsigned id = wall.*next;
        ++(wall.*next);
        // Replaces an "ID" that the client may have sent. Without it the object could not be found
        // through the route of the number returned here.
        object["ID"] = id;
        ((*scene).*member).push_back(std::move(object));
        return hylaReply({{"ID", id}, {"LastChange", ++scenes->lastChange}});
    };
}

// Whether `body` is an object whose `keys` are all integers.
bool integers(const nlohmann::json& body, std::initializer_list<const char*> keys)
{
    if (!body.is_object())
        return false;
    // The key's presence is tested first because indexing a const JSON object with a missing key
    // is undefined. A number such as 1.0 is refused, since it is held as floating point.
    for (const char* key : keys)
        if (!body.contains(key) || !body[key].is_number_integer())
            return false;
    return true;
}

// The pointer leads into the scene's vector, so adding or erasing a window makes it invalid. Use
// it under the lock and before the list changes.
nlohmann::json* findWindow(Scene& scene, unsigned windowID)
{
    for (nlohmann::json& window : scene.windows)
        if (window.value("ID", 0U) == windowID)
            return &window;
    return nullptr;
}

/** Answers a request on window `windowID` of the current scene: `act` changes or reads it and gives the reply;
 *  a body that `valid` refuses answers 60001, a window that the current scene lacks 60002. */
CHttpServer::Handler onWindow(const std::shared_ptr<Scenes>& scenes, unsigned wallID, unsigned windowID,
                              std::function<bool(const nlohmann::json&)> valid,
                              std::function<Reply(Scene&, nlohmann::json&, const nlohmann::json&, unsigned&)> act)
{
    // The captures are copies, so the handler keeps the shared state and both functions alive
    // after the registering call has returned.
    return [=](const Request& request) {
        // An empty `valid` means that the route takes no body: whatever the request carries is
        // neither parsed nor refused.
        const nlohmann::json body = valid ? nlohmann::json::parse(request.body, nullptr, false) : nlohmann::json();
        if (valid && !valid(body))
            return hylaReply(nullptr, kHylaBadRequest);
        // `act` runs with this lock held, which is why it gets the change counter by reference. It
        // must not lock the mutex again, as std::mutex is not recursive.
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        Scene* scene = currentScene(scenes->walls[wallID]);
        nlohmann::json* window = scene ? findWindow(*scene, windowID) : nullptr;
        return window ? act(*scene, *window, body, scenes->lastChange) : hylaReply(nullptr, kHylaNoSuchObject);
    };
}

// The windows of a wall's current scene, read, changed, deleted and zoomed one by one, and listed.
void addWindows(CHttpServer& server, const std::shared_ptr<Scenes>& scenes, unsigned wallID, const std::string& base)
{
    server.setHandler("GET", base + "/Scenes/Windows", [scenes, wallID](const Request&) {
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        const Scene* scene = currentScene(scenes->walls[wallID]);
        if (!scene)
            return hylaReply(nullptr, kHylaNoSuchObject);
        return hylaReply({{"Num", scene->windows.size()}, {"SceneWindows", scene->windows}});
    });
    // The display type is checked and acknowledged but not stored, so nothing read back later
    // shows it, and LastChange does not move.
    server.setHandler("PUT", base + "/CurrentScene/WindowsNameDisplay", [scenes, wallID](const Request& request) {
        const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (!integers(body, {"DisplayType"}))
            return hylaReply(nullptr, kHylaBadRequest);
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        if (!currentScene(scenes->walls[wallID]))
            return hylaReply(nullptr, kHylaNoSuchObject);
        return hylaReply(nlohmann::json::object());
    });
    // The answer of both zoom commands: once the body and the window have passed onWindow's
    // checks, the request succeeds and leaves the scene and the change counter as they were.
    const auto accepted = [](Scene&, nlohmann::json&, const nlohmann::json&, unsigned&) {
        return hylaReply(nlohmann::json::object());
    };
    // Routes exist from the start for each ID that a wall can hand out. Whether the window is
    // there is decided at each request, so an unused ID gets onWindow's own refusal.
    for (unsigned windowID = 1; windowID <= kMaxWindow; ++windowID) {
        const std::string path = base + "/Scenes/Windows/" + std::to_string(windowID);
        server.setHandler("GET", path,
                          onWindow(scenes, wallID, windowID, nullptr,
                                   [](Scene&, nlohmann::json& window, const nlohmann::json&, unsigned&) {
                                       return hylaReply(window);
                                   }));
        server.setHandler(
            "PUT", path,
            onWindow(
                scenes, wallID, windowID, [](const nlohmann::json& body) { return body.is_object(); },
                [windowID](Scene&, nlohmann::json& window, const nlohmann::json& body, unsigned& lastChange) {
                    // Merges the top-level members: those sent replace the old ones and the rest
                    // stay. A window {"ID": 3, "X": 1, "Y": 2} updated with {"ID": 9, "X": 5}
                    // becomes {"ID": 3, "X": 5, "Y": 2}.
                    window.update(body);
                    // Restores the number in case the body carried another one; otherwise this
                    // route would no longer find the window.
                    window["ID"] = windowID;
                    return hylaReply({{"LastChange", ++lastChange}});
                }));
        server.setHandler(
            "DELETE", path,
            onWindow(scenes, wallID, windowID, nullptr,
                     [windowID](Scene& scene, nlohmann::json&, const nlohmann::json&, unsigned& lastChange) {
                         // Erasing invalidates the window reference that onWindow passed in, so
                         // that parameter is left unnamed and the match goes by ID. The wall's
                         // nextWindow is not wound back, so the number is not given out again.
                         scene.windows.erase(std::remove_if(scene.windows.begin(), scene.windows.end(),
                                                            [windowID](const nlohmann::json& window) {
                                                                return window.value("ID", 0U) == windowID;
                                                            }),
                                             scene.windows.end());
                         return hylaReply({{"LastChange", ++lastChange}});
                     }));
        server.setHandler("PUT", path + "/SplitScreenZoom",
                          onWindow(
                              scenes, wallID, windowID,
                              [](const nlohmann::json& body) {
                                  return integers(body, {"OperatedMode", "SplitScreenIndex"});
                              },
                              accepted));
        server.setHandler("PUT", path + "/ScreenZoom",
                          onWindow(
                              scenes, wallID, windowID,
                              [](const nlohmann::json& body) {
                                  return integers(body, {"OperatedType", "OperatedMode", "SplitScreenIndex"});
                              },
                              accepted));
    }
}

// Works as findWindow does, with the same limit on how long the pointer holds.
nlohmann::json* findLed(Scene& scene, unsigned ledID)
{
    for (nlohmann::json& led : scene.leds)
        if (led.value("ID", 0U) == ledID)
            return &led;
    return nullptr;
}

// The virtual LEDs of a wall's current scene: listed, deleted all at once, and read, changed and deleted one by one.
void addLeds(CHttpServer& server, const std::shared_ptr<Scenes>& scenes, unsigned wallID, const std::string& base)
{
    const std::string path = base + "/Scenes/VirtualLEDs";
    server.setHandler("POST", path, addToCurrent(scenes, wallID, &Scene::leds, &Wall::nextLED, kMaxLed));
    server.setHandler("GET", path, [scenes, wallID](const Request&) {
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        const Scene* scene = currentScene(scenes->walls[wallID]);
        if (!scene)
            return hylaReply(nullptr, kHylaNoSuchObject);
        return hylaReply({{"Num", scene->leds.size()}, {"VirtualLEDInfos", scene->leds}});
    });
    server.setHandler("DELETE", path, [scenes, wallID](const Request&) {
        const std::lock_guard<std::mutex> lock(scenes->mutex);
        Scene* scene = currentScene(scenes->walls[wallID]);
        if (!scene)
            return hylaReply(nullptr, kHylaNoSuchObject);
        // Empties the list but leaves the wall's nextLED alone: after LEDs 1 to 3 are cleared, the
        // next one gets ID 4. Clearing an already empty list still counts as a change.
        scene->leds.clear();
        return hylaReply({{"LastChange", ++scenes->lastChange}});
    });
    for (unsigned ledID = 1; ledID <= kMaxLed; ++ledID) {
        // The LED `ledID` of the current scene, given to `act` under the lock; 60002 when there is none.
        const auto onLed = [scenes, wallID, ledID](std::function<Reply(Scene&, nlohmann::json&)> act) {
            return [scenes, wallID, ledID, act](const Request&) {
                const std::lock_guard<std::mutex> lock(scenes->mutex);
                Scene* scene = currentScene(scenes->walls[wallID]);
                nlohmann::json* led = scene ? findLed(*scene, ledID) : nullptr;
                return led ? act(*scene, *led) : hylaReply(nullptr, kHylaNoSuchObject);
            };
        };
        const std::string one = path + "/" + std::to_string(ledID);
        server.setHandler("GET", one, onLed([](Scene&, nlohmann::json& led) { return hylaReply(led); }));
        // The body is checked before onLed looks for the LED, so a bad body is refused as such
        // even when the LED does not exist.
        server.setHandler("PUT", one, [scenes, wallID, ledID, onLed](const Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            if (!body.is_object())
                return hylaReply(nullptr, kHylaBadRequest);
            // Builds a handler for this one request and calls it at once. Capturing by reference
            // works because the call ends before `body` goes out of scope. The merge and the
            // restored ID follow the same rule as for windows.
            return onLed([&](Scene&, nlohmann::json& led) {
                led.update(body);
                led["ID"] = ledID;
                return hylaReply({{"LastChange", ++scenes->lastChange}});
            })(request);
        });
        server.setHandler("DELETE", one, onLed([scenes, ledID](Scene& scene, nlohmann::json&) {
                              // The LED reference passed by onLed is invalid after this erase, so
                              // the ID captured by value is compared instead.
                              scene.leds.erase(std::remove_if(scene.leds.begin(), scene.leds.end(),
                                                              [ledID](const nlohmann::json& led) {
                                                                  return led.value("ID", 0U) == ledID;
                                                              }),
                                               scene.leds.end());
                              return hylaReply({{"LastChange", ++scenes->lastChange}});
                          }));
    }
}

} // namespace

// The handlers hold shared pointers to the scenes and to the binds, so both live as long as a
// handler that uses them. The binds are only passed on to detail, for the two routes that read a
// scene in full.
void addXWScenes(CHttpServer& server, std::shared_ptr<XWBinds> binds)
{
    const auto scenes = std::make_shared<Scenes>();
    for (unsigned wallID = 1; wallID <= kMaxWall; ++wallID) {
        const std::string base = kWalls + std::to_string(wallID);
        server.setHandler("POST", base + "/Scenes", [scenes, wallID](const Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            // The name only has to be present. It may be of another JSON type than a string and is
            // read back just as it was sent.
            if (!body.is_object() || !body.contains("Name"))
                return hylaReply(nullptr, kHylaBadRequest);
            const std::lock_guard<std::mutex> lock(scenes->mutex);
            Wall& wall = scenes->walls[wallID];
            // IDs 1 to 16 are given out; after the sixteenth the counter stands at 17 and creation
            // is refused, even if scenes have been deleted since.
            if (wall.nextScene > kMaxScene)
                return hylaReply(nullptr, kHylaBadRequest);
            const unsigned id = wall.nextScene++;
            // Indexing creates the scene with empty window and LED lists. It does not become
            // current: that takes a ChangeToCurrent request.
            wall.scenes[id].name = body["Name"];
            return hylaReply({{"ID", id}, {"LastChange", ++scenes->lastChange}});
        });
        server.setHandler("PUT", base + "/Scenes/ChangeToCurrent", [scenes, wallID](const Request& request) {
            const nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
            // A body that is no object, or lacks the member, gives 0, which no scene has, so it is
            // answered as an unknown scene and not as a bad request.
            const unsigned id = body.is_object() ? body.value("SceneseID", 0U) : 0U;
            const std::lock_guard<std::mutex> lock(scenes->mutex);
            Wall& wall = scenes->walls[wallID];
            // Tested before `current` is assigned, so a request for an unknown scene leaves the
            // present one in place.
            if (wall.scenes.count(id) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            wall.current = id;
            return hylaReply({{"LastChange", ++scenes->lastChange}});
        });
        server.setHandler("GET", base + "/Scenes/GetCurrentLink", [scenes, wallID](const Request&) {
            const std::lock_guard<std::mutex> lock(scenes->mutex);
            // With no current scene this still succeeds and reports 0, unlike the CurrentScene
            // route, which answers that there is no such object.
            return hylaReply({{"SceneseID", scenes->walls[wallID].current}});
        });
        server.setHandler("GET", base + "/CurrentScene", [scenes, binds, wallID](const Request&) {
            const std::lock_guard<std::mutex> lock(scenes->mutex);
            const Scene* scene = currentScene(scenes->walls[wallID]);
            return scene ? hylaReply(detail(wallID, *scene, *binds)) : hylaReply(nullptr, kHylaNoSuchObject);
        });
        // The current scene is deleted, and the wall shows none until another is made current.
        server.setHandler("DELETE", base + "/CurrentScene", [scenes, wallID](const Request&) {
            const std::lock_guard<std::mutex> lock(scenes->mutex);
            Wall& wall = scenes->walls[wallID];
            // When no scene is current this tries to erase ID 0, which is not in the map, so the
            // count of 0 covers that case without a separate test.
            if (wall.scenes.erase(wall.current) == 0)
                return hylaReply(nullptr, kHylaNoSuchObject);
            // Without this reset, GetCurrentLink would go on reporting the ID of the deleted
            // scene.
            wall.current = 0;
            return hylaReply({{"LastChange", ++scenes->lastChange}});
        });
        for (unsigned sceneID = 1; sceneID <= kMaxScene; ++sceneID) {
            server.setHandler("GET", base + "/Scenes/" + std::to_string(sceneID),
                              [scenes, binds, wallID, sceneID](const Request&) {
                                  const std::lock_guard<std::mutex> lock(scenes->mutex);
                                  // A lookup with find on a const reference cannot add an empty
                                  // scene, as indexing the map would. The scene need not be the
                                  // current one to be read here.
                                  const std::map<unsigned, Scene>& held = scenes->walls[wallID].scenes;
                                  const auto found = held.find(sceneID);
                                  return found == held.end() ? hylaReply(nullptr, kHylaNoSuchObject)
                                                             : hylaReply(detail(wallID, found->second, *binds));
                              });
        }
        // Shares its path with the listing that addWindows registers; the two differ only in the
        // HTTP method.
        server.setHandler("POST", base + "/Scenes/Windows",
                          addToCurrent(scenes, wallID, &Scene::windows, &Wall::nextWindow, kMaxWindow));
        addWindows(server, scenes, wallID, base);
        addLeds(server, scenes, wallID, base);
    }
}

} // namespace sim
