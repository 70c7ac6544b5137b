#include "simulator/reply_mutator.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "simulator/soap_record.h"

namespace sim {

namespace {

/** A piece of the body, [begin, end), and what to call it. */
struct Span {
    std::size_t begin;
    std::size_t end;
    std::string name;
};

/** The pieces that a mutation may pick. */
struct Pieces {
    std::vector<Span> removable; // elements, members and array entries
    std::vector<Span> listed;    // what may be repeated: elements, array entries
    std::vector<Span> texts;     // texts and string values
    std::vector<Span> numbers;   // numeric texts and number values
    std::vector<Span> compound;  // JSON objects and arrays
};

std::size_t skipSpace(const std::string& body, std::size_t at)
{
    while (at < body.size() && std::isspace(static_cast<unsigned char>(body[at])))
        ++at;
    return at;
}

bool numeric(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos &&
           (std::isdigit(static_cast<unsigned char>(text[first])) || (text[first] == '-' && first + 1 < text.size()));
}

// Elements and texts inside the SOAP body, or inside the whole document when it has none.
Pieces scanXml(const std::string& body)
{
    Pieces pieces;
    struct Open {
        std::size_t begin;
        std::string name;
    };
    std::vector<Open> open;
    std::size_t inner = 0;
    std::size_t innerEnd = body.size();
    bool inBody = false;
    std::vector<Span> elements;
    std::vector<Span> texts;
    std::size_t at = 0;
    while (at < body.size()) {
        if (body[at] != '<') {
            const std::size_t next = std::min(body.find('<', at), body.size());
            const std::string text = body.substr(at, next - at);
            if (!open.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos)
                texts.push_back({at, next, open.back().name});
            at = next;
            continue;
        }
        const std::size_t close = body.find('>', at);
        if (close == std::string::npos)
            break;
        if (body.compare(at, 2, "<?") == 0 || body.compare(at, 2, "<!") == 0) {
            at = close + 1;
            continue;
        }
        if (body[at + 1] == '/') {
            if (!open.empty()) {
                if (open.back().name == "Body" && !inBody) {
                    innerEnd = at;
                    inBody = true;
                }
                elements.push_back({open.back().begin, close + 1, open.back().name});
                open.pop_back();
            }
            at = close + 1;
            continue;
        }
        std::size_t nameEnd = at + 1;
        while (nameEnd < close && !std::isspace(static_cast<unsigned char>(body[nameEnd])) && body[nameEnd] != '/')
            ++nameEnd;
        std::string name = body.substr(at + 1, nameEnd - at - 1);
        const std::size_t colon = name.find(':');
        if (colon != std::string::npos)
            name.erase(0, colon + 1);
        if (body[close - 1] == '/') {
            elements.push_back({at, close + 1, name});
        } else {
            if (name == "Body" && inner == 0)
                inner = close + 1;
            open.push_back({at, name});
        }
        at = close + 1;
    }
    const auto inside = [&](const Span& span) { return span.begin >= inner && span.end <= innerEnd; };
    for (const Span& span : elements) {
        if (!inside(span))
            continue;
        pieces.removable.push_back(span);
        pieces.listed.push_back(span);
    }
    for (const Span& span : texts) {
        if (!inside(span))
            continue;
        pieces.texts.push_back(span);
        if (numeric(body.substr(span.begin, span.end - span.begin)))
            pieces.numbers.push_back(span);
    }
    return pieces;
}

// A small JSON reader that notes where each value, member and array entry lies; it stops at the first fault.
class JsonScan {
public:
    JsonScan(const std::string& body, Pieces& pieces) : m_body(body), m_pieces(pieces) {}

    bool value(std::size_t& at, const std::string& name)
    {
        at = skipSpace(m_body, at);
        if (at >= m_body.size())
            return false;
        const std::size_t begin = at;
        const char first = m_body[at];
        if (first == '{' || first == '[') {
            const bool object = first == '{';
            ++at;
            at = skipSpace(m_body, at);
            if (at < m_body.size() && m_body[at] == (object ? '}' : ']')) {
                ++at;
            } else {
                for (int index = 0;; ++index) {
                    at = skipSpace(m_body, at);
                    const std::size_t entry = at;
                    std::string entryName = name + "[" + std::to_string(index) + "]";
                    if (object) {
                        std::size_t keyEnd = at;
                        if (!string(keyEnd))
                            return false;
                        entryName = m_body.substr(at + 1, keyEnd - at - 2);
                        at = skipSpace(m_body, keyEnd);
                        if (at >= m_body.size() || m_body[at] != ':')
                            return false;
                        ++at;
                    }
                    if (!value(at, entryName))
                        return false;
                    m_pieces.removable.push_back({entry, at, entryName});
                    if (!object)
                        m_pieces.listed.push_back({entry, at, entryName});
                    at = skipSpace(m_body, at);
                    if (at < m_body.size() && m_body[at] == ',') {
                        ++at;
                        continue;
                    }
                    if (at < m_body.size() && m_body[at] == (object ? '}' : ']')) {
                        ++at;
                        break;
                    }
                    return false;
                }
            }
            m_pieces.compound.push_back({begin, at, name});
            return true;
        }
        if (first == '"') {
            if (!string(at))
                return false;
            m_pieces.texts.push_back({begin, at, name});
            return true;
        }
        while (at < m_body.size() && (std::isalnum(static_cast<unsigned char>(m_body[at])) || m_body[at] == '-' ||
                                      m_body[at] == '+' || m_body[at] == '.'))
            ++at;
        if (at == begin)
            return false;
        if (numeric(m_body.substr(begin, at - begin)))
            m_pieces.numbers.push_back({begin, at, name});
        return true;
    }

private:
    // Moves `at` past the string that starts there.
    bool string(std::size_t& at)
    {
        if (at >= m_body.size() || m_body[at] != '"')
            return false;
        for (++at; at < m_body.size(); ++at) {
            if (m_body[at] == '\\')
                ++at;
            else if (m_body[at] == '"')
                return ++at, true;
        }
        return false;
    }

    const std::string& m_body;
    Pieces& m_pieces;
};

template <class Random>
const Span* pick(const std::vector<Span>& spans, Random& random)
{
    if (spans.empty())
        return nullptr;
    return &spans[std::uniform_int_distribution<std::size_t>(0, spans.size() - 1)(random)];
}

// Leaves a JSON member or entry out together with the comma that joins it to its neighbours.
void eraseJsonEntry(std::string& body, const Span& span)
{
    std::size_t begin = span.begin;
    std::size_t end = span.end;
    const std::size_t after = skipSpace(body, end);
    if (after < body.size() && body[after] == ',') {
        end = after + 1;
    } else {
        std::size_t before = begin;
        while (before > 0 && std::isspace(static_cast<unsigned char>(body[before - 1])))
            --before;
        if (before > 0 && body[before - 1] == ',')
            begin = before - 1;
    }
    body.erase(begin, end - begin);
}

// The operation that a SOAP request names (the first element of its body), or an empty text.
std::string soapOperation(const std::string& request)
{
    std::size_t body = request.find(":Body");
    if (body == std::string::npos)
        body = request.find("<Body");
    if (body == std::string::npos)
        return {};
    const std::size_t open = request.find('<', request.find('>', body));
    if (open == std::string::npos || open + 1 >= request.size() || request[open + 1] == '/')
        return {};
    const std::size_t end = std::min(request.find_first_of(" \t\r\n/>", open + 1), request.size());
    const std::string name = request.substr(open + 1, end - open - 1);
    const std::size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

} // namespace

// One switch over the mutations, each case a few lines beside its name: it reads best whole.
std::string mutateBody(std::string& body, Mutation kind, std::uint32_t seed)
{
    if (body.empty())
        return {};
    std::mt19937 random(seed);
    Pieces pieces;
    const std::size_t first = skipSpace(body, 0);
    const bool json = first < body.size() && (body[first] == '{' || body[first] == '[');
    // Where what the reply says ends: the JSON value, or the last element inside the SOAP body. A cut past it
    // leaves the content whole and only the envelope's closing tags or white space short.
    std::size_t contentEnd = body.size();
    if (json) {
        std::size_t at = first;
        if (JsonScan(body, pieces).value(at, ""))
            contentEnd = at;
    } else {
        pieces = scanXml(body);
        if (!pieces.removable.empty()) {
            contentEnd = 0;
            for (const Span& span : pieces.removable)
                contentEnd = std::max(contentEnd, span.end);
        }
    }

    switch (kind) {
    case Mutation::Drop: {
        const Span* span = pick(pieces.removable, random);
        if (!span)
            return {};
        if (json)
            eraseJsonEntry(body, *span);
        else
            body.erase(span->begin, span->end - span->begin);
        return "dropped " + span->name;
    }
    case Mutation::Repeat: {
        const Span* span = pick(pieces.listed, random);
        if (!span)
            return {};
        const std::size_t length = span->end - span->begin;
        const std::size_t times = std::clamp<std::size_t>(200000 / std::max<std::size_t>(length, 1), 2, 300);
        const std::string entry = (json ? "," : "") + body.substr(span->begin, length);
        std::string repeated;
        repeated.reserve(entry.size() * times);
        for (std::size_t i = 0; i < times; ++i)
            repeated += entry;
        body.insert(span->end, repeated);
        return "repeated " + span->name + " " + std::to_string(times) + " more times";
    }
    case Mutation::LongText: {
        const Span* span = pick(pieces.texts, random);
        if (!span)
            return {};
        // A text used as a format would show at once: the directives would read arguments that are not there.
        std::string text;
        while (text.size() < 10240)
            text += "WWWWWWWWWWWWWW%s%n";
        body.replace(span->begin, span->end - span->begin, json ? "\"" + text + "\"" : text);
        return "made the text of " + span->name + " 10 KB long";
    }
    case Mutation::WrongType: {
        const std::size_t choices = pieces.numbers.size() + pieces.texts.size() + pieces.compound.size();
        if (choices == 0)
            return {};
        std::size_t index = std::uniform_int_distribution<std::size_t>(0, choices - 1)(random);
        if (index < pieces.numbers.size()) {
            const Span& span = pieces.numbers[index];
            body.replace(span.begin, span.end - span.begin, json ? "\"many\"" : "many");
            return "made the number " + span.name + " a text";
        }
        index -= pieces.numbers.size();
        if (index < pieces.texts.size()) {
            const Span& span = pieces.texts[index];
            body.replace(span.begin, span.end - span.begin, "-99999999999999999999");
            return "made the text " + span.name + " a huge number";
        }
        const Span& span = pieces.compound[index - pieces.texts.size()];
        body.replace(span.begin, span.end - span.begin, "7");
        return "made " + (span.name.empty() ? std::string("the whole body") : span.name) + " a number";
    }
    case Mutation::Extreme: {
        const Span* span = pick(pieces.numbers, random);
        if (!span)
            return {};
        static const char* const extremes[] = {"-1", "2147483648", "4294967295", "1e308"};
        const char* value = extremes[random() % 4];
        body.replace(span->begin, span->end - span->begin, value);
        return "made the number " + span->name + " " + value;
    }
    case Mutation::Cut: {
        const std::size_t at = body.size() < 2 ? 0 : 1 + random() % (body.size() - 1);
        body.resize(at);
        return "cut the body after " + std::to_string(at) + " bytes" + (at >= contentEnd ? ", past its content" : "");
    }
    }
    return {};
}

int swellElements(std::string& body, const std::string& name, std::size_t length)
{
    int count = 0;
    for (std::size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
        const std::size_t close = body.find('>', at);
        if (close == std::string::npos)
            break;
        std::size_t nameEnd = at + 1;
        while (nameEnd < close && !std::isspace(static_cast<unsigned char>(body[nameEnd])) && body[nameEnd] != '/')
            ++nameEnd;
        const std::string tag = body.substr(at + 1, nameEnd - at - 1);
        const std::size_t colon = tag.find(':');
        if (body[close - 1] == '/' || (colon == std::string::npos ? tag : tag.substr(colon + 1)) != name)
            continue;
        const std::size_t textEnd = body.find('<', close);
        if (textEnd == std::string::npos)
            break;
        body.replace(close + 1, textEnd - close - 1, std::string(length, 'T'));
        ++count;
    }
    return count;
}

CReplyMutator::CReplyMutator()
{
    holdSoapRecording();
}

CReplyMutator::~CReplyMutator()
{
    releaseSoapRecording();
}

void CReplyMutator::attach(CHttpServer& server)
{
    server.setReplyFilter([this](const Request& request, Reply& reply) { filter(request, reply); });
}

void CReplyMutator::arm(int target, Mutation kind, std::uint32_t seed)
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    m_iTarget = target;
    m_iCount = 0;
    m_eKind = kind;
    m_uiSeed = seed;
    m_strDone.clear();
}

int CReplyMutator::replies() const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    return m_iCount;
}

std::string CReplyMutator::done() const
{
    const std::lock_guard<std::mutex> lock(m_oMutex);
    return m_strDone;
}

void CReplyMutator::filter(const Request& request, Reply& reply)
{
    Mutation kind;
    std::uint32_t seed;
    {
        const std::lock_guard<std::mutex> lock(m_oMutex);
        if (m_iCount++ != m_iTarget)
            return;
        kind = m_eKind;
        seed = m_uiSeed;
    }
    // A kind that the body cannot take gives way to the next; every body but an empty one can be cut.
    std::string what;
    for (int tries = 0; tries < kMutations && what.empty(); ++tries) {
        what = mutateBody(reply.body, kind, seed);
        kind = static_cast<Mutation>((static_cast<int>(kind) + 1) % kMutations);
    }
    if (what.empty())
        what = "left the empty body";
    const std::lock_guard<std::mutex> lock(m_oMutex);
    const std::string operation = soapOperation(request.body);
    m_strDone = request.method + " " + request.path + (operation.empty() ? "" : " " + operation) + ": " + what;
}

} // namespace sim
