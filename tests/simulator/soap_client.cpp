/*
 * Builds SOAP 1.2 messages, sends them over HTTP with libcurl and fills a Reply with the status,
 * headers, content type, raw body and parsed XML. A request body usually comes from envelope,
 * which can add a WS-Security user token, and goes out through post or postWith. These two and get
 * each create a curl handle for one exchange, pass it to perform and clean it up afterwards. The
 * Reply can then be searched by local element name, whatever prefixes the server chose.
 */
#include "soap_client.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <ctime>

namespace simtest {

namespace {

// Depth-first search in document order below the node; the node itself is not tested, so a search
// can go on from an earlier match.
pugi::xml_node findIn(const pugi::xml_node& node, std::string_view localName)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string_view name = child.name();
        const std::size_t colon = name.find(':');
        // "env:Body" has its colon at 3, so "Body" is compared; a name without a prefix is
        // compared whole.
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == localName)
            return child;
        if (const pugi::xml_node found = findIn(child, localName))
            return found;
    }
    // The null node tests as false and pugixml lets calls on it yield empty results, so lookups
    // can be chained.
    return {};
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* target)
{
    // libcurl may deliver a body in several pieces, hence the append. Returning another count than
    // it passed would abort the transfer.
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Each response of an authentication round starts with its status line: the last one's lines are kept.
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* lines = static_cast<std::vector<std::string>*>(target);
    // The data is not null-terminated, so the length must be given.
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0)
        lines->clear();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    // The blank line that ends the headers is empty by now and is dropped.
    if (!line.empty())
        lines->push_back(line);
    return size * count;
}

} // namespace

pugi::xml_node Reply::find(std::string_view localName) const
{
    return findIn(document, localName);
}

std::string Reply::subcodes() const
{
    std::string out;
    // SOAP 1.2 nests each Subcode in the one before, after its Value. The first Value found is
    // thus the level's own, and the result runs from the outermost inward, separated by spaces.
    for (pugi::xml_node subcode = find("Subcode"); subcode; subcode = findIn(subcode, "Subcode")) {
        out += (out.empty() ? "" : " ") + std::string(findIn(subcode, "Value").text().get());
    }
    return out;
}

std::string base64(std::string_view bytes)
{
    // The extra byte is for the terminating null that EVP_EncodeBlock writes: 20 bytes need 4 * 7
    // + 1 = 29, and the resize below leaves 28.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(size));
    return out;
}

// The body and the declarations are inserted verbatim, so the declarations must bind every prefix
// the body uses beyond env. A null token or an empty user gives a message without a header.
std::string envelope(std::string_view bodyContent, const Token* token, std::string_view declarations)
{
    std::string header;
    if (token && !token->user.empty()) {
        std::string nonce = token->nonce;
        // A nonce from the caller is raw bytes, not base64: it is hashed as it stands and encoded
        // only for the header.
        if (nonce.empty()) {
            nonce.resize(20);
            RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), 20);
        }
        std::string created = token->created;
        if (created.empty()) {
            char text[32];
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            gmtime_r(&now, &utc);
            std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
            created = text;
        }
        // The digest is Base64(SHA-1(nonce + created + password)). The header must carry the same
        // nonce and created text, or the server would compute another value.
        const std::string material = nonce + created + token->password;
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        EVP_Digest(material.data(), material.size(), digest, &size, EVP_sha1(), nullptr);
        // Any type other than PasswordText sends the digest.
        const std::string password = token->passwordType == "PasswordText"
                                         ? token->password
                                         : base64(std::string_view(reinterpret_cast<char*>(digest), size));
        header = "<env:Header><wsse:Security xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/"
                 "oasis-200401-wss-wssecurity-secext-1.0.xsd\" xmlns:wsu=\"http://docs.oasis-open.org/wss/2004/01/"
                 "oasis-200401-wss-wssecurity-utility-1.0.xsd\"><wsse:UsernameToken><wsse:Username>" +
                 token->user +
                 "</wsse:Username><wsse:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
                 "oasis-200401-wss-username-token-profile-1.0#" +
                 token->passwordType + "\">" + password + "</wsse:Password><wsse:Nonce>" + base64(nonce) +
                 "</wsse:Nonce><wsu:Created>" + created +
                 "</wsu:Created></wsse:UsernameToken></wsse:Security>"
                 "</env:Header>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<env:Envelope "
           "xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" " +
           std::string(declarations) + ">" + header + "<env:Body>" + std::string(bodyContent) +
           "</env:Body></env:Envelope>";
}

namespace {

void perform(CURL* curl, const std::string& url, Reply& reply)
{
    // A Reply may be reused, so old results are cleared first; after a failed transfer the status
    // stays 0.
    reply.status = 0;
    reply.body.clear();
    reply.contentType.clear();
    reply.headers.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply.headers);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // The asterisk bypasses proxies for every host, including those set in the environment.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
        const char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        // The pointer is null without a Content-Type header and otherwise belongs to the handle,
        // so the text is copied before the caller cleans up.
        reply.contentType = type ? type : "";
    }
    reply.document.load_buffer(reply.body.data(), reply.body.size());
}

} // namespace

void get(const std::string& url, Reply& reply)
{
    CURL* curl = curl_easy_init();
    perform(curl, url, reply);
    curl_easy_cleanup(curl);
}

void postWith(const std::string& url, const std::string& body, const std::vector<std::string>& headers, Reply& reply)
{
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const std::string& line : headers)
        list = curl_slist_append(list, line.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // libcurl keeps only the pointer, so the body must outlive perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    perform(curl, url, reply);
    // The list is used during the transfer and may be freed only after it.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
}

void post(const std::string& url, const std::string& body, Reply& reply, std::string_view action,
          const std::string& digest)
{
    CURL* curl = curl_easy_init();
    std::string type = "Content-Type: application/soap+xml; charset=utf-8";
    // SOAP 1.2 carries the action as a parameter of the media type, not in a header of its own.
    if (!action.empty())
        type += "; action=\"" + std::string(action) + "\"";
    curl_slist* headers = curl_slist_append(nullptr, type.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    // The credentials have the form "user:password". With digest authentication libcurl answers
    // the server's challenge within the same perform call.
    if (!digest.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_DIGEST);
        curl_easy_setopt(curl, CURLOPT_USERPWD, digest.c_str());
    }
    perform(curl, url, reply);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
}

} // namespace simtest
