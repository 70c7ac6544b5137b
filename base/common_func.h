// The library's utility functions, gathered as static members of one class; the bodies live in a file per topic.
#pragma once

#include <cstdint>
#include <string>

class CCommonFuncDEV {
public:
    // HTTP Digest and Basic authentication (common_func_auth.cpp)

    // Encodings: Base64, PackBits, RSA, scrambled credentials (common_func_encoding.cpp)

    // URLs, addresses and hosts (common_func_url.cpp)

    // Time, time zones and text (common_func_time.cpp, common_func_text.cpp)

    // Device sessions: dynamic passwords (common_func_session.cpp)
};
