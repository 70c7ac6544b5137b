/*
 * Serves a simulated device over HTTP from a map of JSON documents keyed by path. Each GET route
 * looks its document up when the request comes, so a test that calls setData changes the next
 * answer. Both constructors end in addRoutes, which makes the RSA key, stores the default
 * documents, registers the plain routes and, unless just the core is wanted, adds the route groups
 * of the other sources. Replies go through hylaReply and hylaEnvelope, which put the device's own
 * status code into the JSON. The map is guarded by a mutex; the key and its two text forms are set
 * during construction and then read without it.
 */
#include "simulator/hyla_device.h"

#include "simulator/hyla_table.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <vector>

namespace sim {

namespace {

// An array, not a std::string: joining it to a literal needs std::string(kPrefix) first, as two
// character arrays cannot be added, while kPrefix + path works where path is a std::string.
constexpr char kPrefix[] = "/HYLA/V1.0/";
constexpr int kMaxChannel = 64; // the highest channel whose per-channel writes are routed

// The starting document of each path that addRoutes lists. The strings are compared exactly, so a
// path added to that list needs a branch here too, or it starts out as null and its GET answers
// without "Data".
nlohmann::json defaultData(const std::string& path)
{
    using nlohmann::json;
    if (path == "System/DeviceInfo")
        return {{"DeviceType", 4},
                {"DeviceModel", "HR-0816"},
                {"SerialNumber", "SIM0000816"},
                {"FirmwareVersion", "V1.2.3"},
                {"HardewareID", "HW-A1"},
                {"UbootVersion", "U2024"}};
    // json::array states the type outright. A plain brace list whose elements are all pairs that
    // begin with a string would become an object instead.
    if (path == "Manage/Channel")
        return {
            {"Channel",
             json::array({{{"ID", "HYLA-CHL-0001-000000000000001"}, {"Name", "Gate"}, {"Online", 1}, {"Bound", 1}},
                          {{"ID", "HYLA-CHL-0001-000000000000002"}, {"Name", "Yard"}, {"Online", 0}, {"Bound", 1}}})}};
    // The figures add up to the same total each way: 100 + 20 + 880 = 1000 for input and 50 + 10 +
    // 940 = 1000 for output. Keep the sums in step when one of them changes.
    if (path == "Network/BandWidth")
        return {{"Live", {{"Input", 100}, {"Output", 50}}},
                {"ReplayAndDownload", {{"Input", 20}, {"Output", 10}}},
                {"Free", {{"Input", 880}, {"Output", 940}}},
                {"StreamNum", {{"Current", 3}, {"Total", 64}}}};
    // The single entry has ID 1, so from the start GET Channels/1/System/DeviceInfo finds a device
    // and the same path with any other routed channel number answers kHylaNoSuchObject.
    if (path == "Channels/System/DeviceInfos")
        return {{"DeviceInfos", json::array({{{"ID", 1},
                                              {"DeviceModel", "IPC-200"},
                                              {"SerialNumber", "CAM1"},
                                              {"FirmwareVersion", "V2.0"},
                                              {"HardewareID", "HW-C"},
                                              {"UbootVersion", "U1"}}})}};
    // The entries differ on purpose of content: the second has no "ChannelType", "VideoFormat",
    // "AllowDistribution" or "AddressInfo", so a client meets both a full and a short entry. The
    // upgrade statuses are built from this list too and so begin with the IDs 1 and 2.
    if (path == "Channels/System/ChannelDetailInfos")
        return {{"DetailInfos",
                 json::array({{{"ID", 1},
                               {"Status", 1},
                               {"Name", "Gate"},
                               {"PtzSupport", 1},
                               {"StreamNums", 2},
                               {"ChannelType", 1},
                               {"VideoFormat", 3},
                               {"AllowDistribution", 1},
                               {"AddressInfo", {{"Address", "127.0.0.5"}, {"Port", 8000}, {"AddressType", 0}}}},
                              {{"ID", 2}, {"Status", 2}, {"Name", "Yard"}, {"PtzSupport", 1}, {"StreamNums", 4}}})}};
    if (path == "System/IntegrationInfo")
        return {{"SDKInfoList", json::array({{{"Type", "HYLA"}, {"Version", "1.0"}}})}};
    if (path == "IO/OutputSwitches/AlarmStatus")
        return {{"AlarmStatusList", json::array({{{"ID", 1}, {"AlarmStatus", 1}},
                                                 {{"ID", 101}, {"AlarmStatus", 0}},
                                                 {{"ID", 102}, {"AlarmStatus", 1}},
                                                 {{"ID", 201}, {"AlarmStatus", 0}}})}};
    // Becomes a null JSON value, for which hylaEnvelope writes no "Data".
    return nullptr;
}

// Reads one number of the key as text: decimal for the exponent, hexadecimal for the modulus. An
// exponent of 65537 gives "65537" in decimal and would give "010001" in hexadecimal. A parameter
// that cannot be read gives an empty string.
std::string bignum(const EVP_PKEY* key, const char* name, bool decimal)
{
    // Must start as null: OpenSSL then allocates the number itself, and this function has to free
    // it.
    BIGNUM* value = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &value))
        return {};
    // Both conversions return a string from OpenSSL's allocator, which has to go back through
    // OPENSSL_free, not free or delete.
    char* text = decimal ? BN_bn2dec(value) : BN_bn2hex(value);
    // The text is copied before it is freed. A failed conversion gives null, which must not reach
    // the std::string constructor; OPENSSL_free accepts it.
    std::string out = text ? text : "";
    OPENSSL_free(text);
    BN_free(value);
    return out;
}

} // namespace

// Owns the OpenSSL key. Defining it here keeps the OpenSSL headers out of hyla_device.h. The
// destructor may run with a null key, which EVP_PKEY_free ignores. A copy would free the same key
// twice, so it is held through one unique_ptr.
struct CHylaDevice::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

// Builds the body as text. An empty object with status 0 gives
// {"Response":{"Data":{},"StatusCode":0}}; null with status 60002 gives
// {"Response":{"StatusCode":60002}}.
std::string hylaEnvelope(const nlohmann::json& data, int statusCode, std::optional<unsigned> createdId)
{
    nlohmann::json response = {{"StatusCode", statusCode}};
    // Tests whether an ID was given, not its value, so an ID of 0 would still be written.
    if (createdId)
        response["CreatedID"] = *createdId;
    // An empty object is not null: replies to accepted writes therefore carry "Data": {}, while
    // error replies made with nullptr carry none.
    if (!data.is_null())
        response["Data"] = data;
    return nlohmann::json{{"Response", response}}.dump();
}

// The HTTP status stays 200 for errors of the device as well; a client tells them apart by
// "StatusCode" in the body.
Reply hylaReply(const nlohmann::json& data, int statusCode)
{
    return {200, {{"Content-Type", "application/json"}}, hylaEnvelope(data, statusCode)};
}

// Creates the server and then binds the reference to it. Members are initialised in the order of
// their declaration, so m_pOwnServer has to stay declared before m_oServer, or the reference would
// be taken through a pointer that is not set yet.
CHylaDevice::CHylaDevice(const std::string& host)
    : m_pOwnServer(std::make_unique<CHttpServer>(host)), m_oServer(*m_pOwnServer), m_pKey(std::make_unique<Key>())
{
    addRoutes(HylaRoutes::All);
}

// Leaves m_pOwnServer null and borrows the caller's server, which must live as long as this object
// uses it. The routes capture this object.
CHylaDevice::CHylaDevice(CHttpServer& server, HylaRoutes routes) : m_oServer(server), m_pKey(std::make_unique<Key>())
{
    addRoutes(routes);
}

// Runs once, from a constructor. The default documents are stored before addChannelInfo adds the
// routes that read them, and the key exists before the route that hands it out.
void CHylaDevice::addRoutes(HylaRoutes routes)
{
    // 1024 bits make a ciphertext of 128 bytes, the length written out in decryptPin. Change the
    // two together. When no key can be made, keyE and keyN stay empty and decryptPin gives
    // nullopt.
    m_pKey->pkey = EVP_RSA_gen(1024);
    if (m_pKey->pkey) {
        m_strE = bignum(m_pKey->pkey, OSSL_PKEY_PARAM_RSA_E, true);
        m_strN = bignum(m_pKey->pkey, OSSL_PKEY_PARAM_RSA_N, false);
    }
    // setData does two things for each path: it stores the default and registers the GET route.
    for (const char* path :
         {"System/DeviceInfo", "Manage/Channel", "Network/BandWidth", "Channels/System/DeviceInfos",
          "Channels/System/ChannelDetailInfos", "System/IntegrationInfo", "IO/OutputSwitches/AlarmStatus"})
        setData(path, defaultData(path));
    // Writes that the device accepts: an envelope with empty "Data". The passenger-flow paths carry a channel.
    const auto accepted = [](const Request&) { return hylaReply(nlohmann::json::object()); };
    // The handler ignores the request, so any body is accepted, and nothing is stored: the alarm
    // statuses that a later GET lists do not change.
    m_oServer.setHandler("PUT", std::string(kPrefix) + "IO/OutputSwitches/ManualAlarm", accepted);
    // Clearing the device's information takes no body; what it clears is not kept here.
    m_oServer.setHandler("PUT", std::string(kPrefix) + "System/Private/CleanInformation", accepted);
    // The upper bound is included: channels 0 to 64 are 65 channels, with two routes each. Each
    // number gets a route of its own because the paths are registered as whole strings.
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        const std::string base = std::string(kPrefix) + "Channels/" + std::to_string(channel) + "/Smart/";
        m_oServer.setHandler("PUT", base + "PassengerFlow/Reset", accepted);
        m_oServer.setHandler("PUT", base + "PeopleCount", accepted);
    }
    // The strings are read without the mutex, as they are assigned above, before this route
    // exists, and not changed afterwards.
    m_oServer.setHandler("GET", std::string(kPrefix) + "System/Security/RSA", [this](const Request&) {
        return hylaReply({{"RSAPublicKeyE", m_strE}, {"RSAPublicKeyN", m_strN}});
    });
    // Everything below is left out for a core device: its routes so far are those of setData, the
    // accepted writes and the key.
    if (routes == HylaRoutes::Core)
        return;
    addStoredSettings(m_oServer);
    addImageSettings(m_oServer);
    addXWWalls(m_oServer);
    // The binds are shared: their own routes fill them, and the scene routes below get the same
    // object so that a scene can list the binds of its windows.
    const std::shared_ptr<XWBinds> binds = addXWBinds(m_oServer);
    // An empty function means a device without a key, so this assignment is what makes encrypted
    // PINs work in binds. It captures this object, which must outlive the use of those routes.
    binds->decryptPin = [this](const std::string& pin) { return decryptPin(pin); };
    addXWScenes(m_oServer, binds);
    addNetworkSettings(m_oServer);
    // Takes the device rather than its server, because playback needs decryptPin as well as the
    // routes.
    addXWPlayback(*this);
    addChannelInfo();
}

// What the device tells of its channels one by one and of its upgrades, from the channel lists as they are now.
void CHylaDevice::addChannelInfo()
{
    // Stored through setData, so a test can replace these two answers like the main paths.
    setData("System/UpgradeInfo", {{"HasNewVersion", 0}, {"NewFirmwareVersion", ""}});
    setData("System/UpgradeStatus", {{"Status", 0}, {"Percent", 0}});
    // Computed at each request, not stored: one idle status for each entry of the detail list.
    // With the default list the answer has ID 1 and ID 2, both with "Status" 0 and "Percent" 0.
    // After a setData of that list it follows the new entries.
    m_oServer.setHandler("GET", std::string(kPrefix) + "Channels/System/UpgradeStatuses", [this](const Request&) {
        nlohmann::json statuses = nlohmann::json::array();
        for (const nlohmann::json& channel :
             data("Channels/System/ChannelDetailInfos").value("DetailInfos", nlohmann::json::array()))
            statuses.push_back({{"ID", channel.value("ID", 0)}, {"Status", 0}, {"Percent", 0}});
        return hylaReply({{"UpgradeStatuses", statuses}});
    });
    // One route for each channel number, whether or not the list has such a channel; the handler
    // decides when asked.
    for (int channel = 0; channel <= kMaxChannel; ++channel) {
        const std::string path = std::string(kPrefix) + "Channels/" + std::to_string(channel) + "/System/DeviceInfo";
        // The channel is captured by value, since the loop variable is gone when a request comes.
        // The entry is copied too: erasing "ID" below must not touch the stored list. The range is
        // the array that value() returns by value, so it outlives the temporary that data()
        // returned. The default of -1 keeps an entry without an "ID" from matching, as routed
        // channels start at 0.
        m_oServer.setHandler("GET", path, [this, channel](const Request&) {
            for (nlohmann::json info :
                 data("Channels/System/DeviceInfos").value("DeviceInfos", nlohmann::json::array()))
                if (info.value("ID", -1) == channel) {
                    // The path already names the channel, and its reply in the key table has no
                    // "ID".
                    info.erase("ID");
                    return hylaReply(info);
                }
            // Reached when no entry has this number, and so also when the list is empty or lacks
            // "DeviceInfos".
            return hylaReply(nullptr, kHylaNoSuchObject);
        });
    }
}

// Defined here and not in the header because unique_ptr needs the complete Key to delete it.
CHylaDevice::~CHylaDevice() = default;

// Stores the document and registers its GET route. Calling it again for a path replaces the
// document and registers an equal handler. A null document makes the GET answer without "Data".
void CHylaDevice::setData(const std::string& path, nlohmann::json data)
{
    {
        // The lock covers the map alone and is released before the server is called. The handler
        // takes this same mutex through data(), and it is not recursive, so the two are kept
        // apart.
        const std::lock_guard<std::mutex> lock(m_oMutex);
        m_mapData[path] = std::move(data);
    }
    // The path is captured by value because the parameter is a reference that may not last. The
    // document is not captured: it is looked up for each request. "this->" is needed, as the plain
    // name would mean the parameter of setData.
    m_oServer.setHandler("GET", kPrefix + path, [this, path](const Request&) { return hylaReply(this->data(path)); });
}

// Returns a copy made under the lock, so the caller can use or change it while another thread
// calls setData. An unknown path gives null, which is the same as a path whose stored document is
// null.
nlohmann::json CHylaDevice::data(const std::string& path) const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    const auto found = m_mapData.find(path);
    return found == m_mapData.end() ? nlohmann::json() : found->second;
}

// Decodes the Base64 text into a buffer, cuts it to the length of one RSA block and decrypts it
// with PKCS #1 v1.5 padding. A step that reports failure leaves the result as nullopt.
std::optional<std::string> CHylaDevice::decryptPin(const std::string& pin) const
{
    if (!m_pKey->pkey || pin.empty())
        return std::nullopt;
    // Base64 turns four characters into three bytes, so a buffer as long as the text has room to
    // spare.
    std::vector<unsigned char> cipher(pin.size());
    // EVP_DecodeBlock counts the padding as data: 128 bytes are sent as 172 characters, which
    // decode to 43 * 3 = 129 bytes, the last one a zero from the "=".
    const int decoded = EVP_DecodeBlock(cipher.data(), reinterpret_cast<const unsigned char*>(pin.data()),
                                        static_cast<int>(pin.size()));
    // Also catches the -1 that stands for text that is not Base64.
    if (decoded < 128)
        return std::nullopt;
    cipher.resize(128); // the padding of the Base64 text decodes as trailing zero bytes

    // The context works with the device's key but does not take it over; the key stays with
    // m_pKey.
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(m_pKey->pkey, nullptr);
    std::optional<std::string> plain;
    std::size_t size = 0;
    // The conditions run in order and stop at the first failure, so a null context is not used.
    // The decryption call with a null output just reports how large the buffer must be, which is
    // an upper bound and not the length of the password.
    if (context && EVP_PKEY_decrypt_init(context) > 0 && EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING) > 0 &&
        EVP_PKEY_decrypt(context, nullptr, &size, cipher.data(), cipher.size()) > 0) {
        std::vector<unsigned char> out(size);
        // The second call writes the plaintext and sets size to its real length. The string is
        // therefore cut at size: for a password of 8 characters it takes 8 bytes of the larger
        // buffer.
        if (EVP_PKEY_decrypt(context, out.data(), &size, cipher.data(), cipher.size()) > 0)
            plain = std::string(out.begin(), out.begin() + static_cast<long>(size));
    }
    // Reached whether or not decryption worked; a null context is accepted.
    EVP_PKEY_CTX_free(context);
    return plain;
}

} // namespace sim
