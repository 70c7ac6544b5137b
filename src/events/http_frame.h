// Where a message ends in a byte stream: the framers that the listeners and the permanent connection share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ns_OstrelDEV {

/**
 * The end of an HTTP header: the offset of the body behind its blank line (CR LF CR LF, or LF LF from peers that
 * write bare line ends), or 0 while the blank line has not come.
 */
std::size_t httpHeaderEnd(std::string_view data);

/**
 * The Content-Length of a header (the name in any letter case): the length, -1 when the header has none, -2 when its
 * value is not a number or is beyond any message that a device sends.
 */
long httpContentLength(std::string_view header);

/** Whether a header says that its body comes in chunks (Transfer-Encoding: chunked). */
bool httpChunked(std::string_view header);

/** Whether the bytes begin with an HTTP request line ("POST /path HTTP/1.1"), whole or still coming. */
bool isHttpRequest(std::string_view data);

/**
 * The target of a request whose first line has come whole ("/path?query" of "POST /path?query HTTP/1.1", and of
 * its absolute form "POST http://host:port/path?query HTTP/1.1"): true and the target, or false while the line is
 * still coming or when it is no request line.
 */
bool httpRequestTarget(std::string_view data, std::string& strTarget);

/**
 * Frames one HTTP message: its header, then its body, as long as the header's Content-Length says, or in chunks
 * up to the last one and its trailer (Transfer-Encoding: chunked, which wins over a length). A message with
 * neither has no body and ends with its header (a request has none then, and no device's answer here has one).
 * The length of the whole message, 0 while it is incomplete, -1 when the first line is neither a request nor a
 * status line or a length or chunk size is unusable.
 */
long frameHttpMessage(std::string_view data, bool bEnded = false);

/**
 * Whether a whole request is one that carries a body by its method (POST, PUT, PATCH) but says neither its length
 * nor that it comes in chunks: its body cannot be told from what follows, so it is answered "411 Length Required".
 */
bool httpLacksLength(std::string_view message);

/**
 * A whole message as its reader wants it: a chunked body joined into one, under a Content-Length header in place
 * of the Transfer-Encoding one; any other message as it is.
 */
std::string httpJoinedChunks(std::string_view message);

/**
 * Frames everything up to the end of the first complete JSON object (whatever precedes its "{", such as an HTTP
 * header, belongs to the message): its length, or 0 while the object is incomplete. Braces inside strings count
 * for nothing, and so does the peer's close.
 */
long frameJsonObject(std::string_view data, bool bEnded = false);

} // namespace ns_OstrelDEV
