// The WS-Security UsernameToken check of the simulated devices.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

namespace sim {

std::string base64Encode(std::string_view bytes);
/** The bytes of standard Base64 text; false for text that is not Base64. */
bool base64Decode(std::string_view text, std::string& bytes);
/** The 20 raw bytes of the SHA-1 digest of `bytes`. */
std::string sha1(std::string_view bytes);

/** What the security header of a request said. */
struct TokenCheck {
    bool present = false; ///< whether the header holds a UsernameToken
    bool valid = false;   ///< whether its user, digest and nonce are right
    std::string username;
};

/** What a strict device checks of a token beside its digest and nonce. */
struct TokenRules {
    /** Whether to check that a wsu:Id is a non-empty name and that Created is an xs:dateTime near the device's
     *  clock, as the schemas and devices do. */
    bool strict = false;
    long long clockOffset = 0; ///< seconds that the device's clock runs ahead of this computer's
};

/** How far a strict device lets a token's Created be from its own clock, either way. */
inline constexpr long long kCreatedWindowSeconds = 5 * 60;

/** The seconds since 1970 UTC of an xs:dateTime text with a zone ("Z" or "+hh:mm"); false for any other text. */
bool parseDateTime(std::string_view text, long long& seconds);

/**
 * Checks the UsernameToken of `request` against `user` and `password`: a PasswordDigest of
 * Base64(SHA-1(nonce bytes + Created + password)), a nonce that Base64 decodes and that `seenNonces` does not hold
 * yet, and what `rules` add. A valid token's nonce is added to `seenNonces`, so that a replayed request is refused.
 */
TokenCheck checkUsernameToken(const pugi::xml_document& request, const std::string& user, const std::string& password,
                              std::set<std::string>& seenNonces, const TokenRules& rules = TokenRules());

} // namespace sim
