// Where a message ends in a byte stream: the framers that the listeners and the permanent connection share.
#pragma once

#include <cstddef>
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

/**
 * Frames one HTTP message: its header, then as many body bytes as the header's own Content-Length says (none
 * without one). The length of the whole message, 0 while it is incomplete, -1 when the first line is neither a
 * request nor a status line or the length is unusable.
 */
long frameHttpMessage(std::string_view data);

/**
 * Frames everything up to the end of the first complete JSON object (whatever precedes its "{", such as an HTTP
 * header, belongs to the message): its length, or 0 while the object is incomplete. Braces inside strings count
 * for nothing.
 */
long frameJsonObject(std::string_view data);

} // namespace ns_OstrelDEV
