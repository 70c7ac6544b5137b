// HTTP Digest (RFC 7616) for the web services of a device that asks for it beside the UsernameToken.
#pragma once

#include <mutex>
#include <string>
#include <vector>

/**
 * The last Digest challenge of one device and the count of the requests that answered it. The service clients of
 * the device share one, so that a challenge that one of them met serves every later request of them all.
 */
class CSoapHttpDigest {
public:
    /**
     * Takes the first challenge among a 401's "WWW-Authenticate" values that can be answered: Digest with SHA-256
     * or MD5 (also when no algorithm is named), preferring SHA-256, and qop auth or none. False when none can.
     */
    bool challenge(const std::vector<std::string>& vecValues);

    /**
     * The value of the "Authorization" header that answers the last challenge taken, for `strMethod` on
     * `strUri` (the request target); empty before any.
     */
    std::string authorization(const std::string& strUser, const std::string& strPassword, const std::string& strMethod,
                              const std::string& strUri);

private:
    std::mutex m_oLock; // guards the members below
    std::string m_strRealm;
    std::string m_strNonce;
    std::string m_strOpaque;
    std::string m_strAlgorithm; // "MD5" or "SHA-256"; empty: no challenge taken
    bool m_bAlgorithmNamed = false;
    bool m_bQop = false; // whether the challenge offered qop auth
    unsigned m_uiCount = 0;
};
