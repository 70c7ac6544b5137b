#include "simulator/onvif_access.h"

#include <pugixml.hpp>

#include <set>
#include <string>

#include "simulator/http_server.h"
#include "simulator/onvif_events.h"
#include "simulator/onvif_services.h"
#include "simulator/soap_xml.h"
#include "simulator/wsse.h"

namespace sim {

namespace {

/** The picture that a standard camera's snapshot address gives: the JPEG start and end markers around a text. */
const std::string kStandardSnapshot("\xFF\xD8standard snapshot\xFF\xD9", 21);

/** Whether a request body is a GetSystemDateAndTime without a UsernameToken. */
bool isTokenlessTimeRequest(const std::string& body)
{
    pugi::xml_document document;
    if (!document.load_buffer(body.data(), body.size()))
        return false;
    const pugi::xml_node operation =
        childByLocalName(document.document_element(), "Body").find_child([](pugi::xml_node n) {
            return n.type() == pugi::node_element;
        });
    std::set<std::string> scratch;
    return localName(operation.name()) == "GetSystemDateAndTime" &&
           !checkUsernameToken(document, std::string(), std::string(), scratch).present;
}

// The authentication of a device that takes HTTP Digest: a web service request may carry its UsernameToken instead.
AuthConfig digestOrToken(const OnvifConfig& config, const DeviceModel& model)
{
    AuthConfig auth;
    auth.user = config.user;
    auth.password = config.password;
    // A web service request is authenticated by HTTP Digest or by its UsernameToken, either one; the time is
    // open to all. So a SOAP request with a token, or for the time, goes to the SOAP handler, which decides.
    std::set<std::string> soapPaths;
    for (const Service service : kServices)
        soapPaths.insert(servicePath(service, model));
    soapPaths.insert(kSubscriptionPath);
    if (model.pullPointService)
        soapPaths.insert(kPullPointPath);
    if (servesPlus(model))
        soapPaths.insert(servicePath(Service::Plus, model));
    const std::string user = config.user;
    const std::string password = config.password;
    auth.exempt = [soapPaths, user, password](const Request& in) {
        if (in.method != "POST" || soapPaths.count(in.path) == 0)
            return false;
        pugi::xml_document document;
        if (!document.load_buffer(in.body.data(), in.body.size()))
            return false;
        std::set<std::string> scratch; // the handler checks the token for real, with the device's nonces
        const pugi::xml_node body = childByLocalName(document.document_element(), "Body");
        pugi::xml_node operation = body.first_child();
        while (operation && operation.type() != pugi::node_element)
            operation = operation.next_sibling();
        return checkUsernameToken(document, user, password, scratch).present ||
               localName(operation.name()) == "GetSystemDateAndTime";
    };
    auth.algorithm = config.digestAlgorithm;
    auth.nonceLife = config.digestNonceLife;
    // The vendor's HYLA on the same port answers without the opaque; a strict camera wants it back.
    auth.opaque = model.standard;
    if (config.soapDigest)
        auth.exempt = [](const Request& in) { return isTokenlessTimeRequest(in.body); };
    return auth;
}

} // namespace

bool servesPlus(const DeviceModel& model)
{
    return !model.otherMake && !model.standard;
}

SoapReply notAuthorized()
{
    return fault("env:Sender", {"ter:NotAuthorized"}, "Sender not authorized");
}

void requireCredentials(CHttpServer& http, const OnvifConfig& config, const DeviceModel& model)
{
    if (config.httpDigest) {
        http.requireAuth(digestOrToken(config, model));
    } else if (model.standard || config.soapDigest) {
        // A standard camera's snapshots take HTTP Digest and nothing else; its SOAP takes the UsernameToken, or
        // HTTP Digest where that is required. The time is open to all, so that a client can learn the clock.
        AuthConfig auth;
        auth.user = config.user;
        auth.password = config.password;
        auth.algorithm = config.digestAlgorithm;
        auth.nonceLife = config.digestNonceLife;
        auth.opaque = model.standard;
        if (model.standard) {
            for (const MediaProfile& profile : model.profiles) {
                auth.paths.push_back(snapshotPath(profile));
                http.setReply("GET", snapshotPath(profile),
                              Reply{200, {{"Content-Type", "image/jpeg"}}, kStandardSnapshot});
            }
        }
        if (config.soapDigest) {
            for (const Service service : kServices)
                auth.paths.push_back(servicePath(service, model));
            auth.paths.push_back(kSubscriptionPath);
            if (model.standard)
                auth.paths.push_back(kPullPointPath);
            if (servesPlus(model))
                auth.paths.push_back(servicePath(Service::Plus, model));
            auth.exempt = [](const Request& in) { return isTokenlessTimeRequest(in.body); };
        }
        http.requireAuth(auth);
    }
}

} // namespace sim
