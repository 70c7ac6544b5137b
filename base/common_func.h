// The library's utility functions, gathered as static members of one class; the bodies live in a file per topic.
#pragma once

#include <cstdint>
#include <string>

class CCommonFuncDEV {
public:
    // HTTP Digest and Basic authentication (common_func_auth.cpp)

    /** 1 when a line of the reply's header text starts with "WWW-Authenticate:", else 0. */
    static int isHttpAuth(const std::string& strHeaders);
    /**
     * Replaces `strHeader` by the Digest "Authorization:" line (MD5, no line end) that answers the Digest challenge
     * in `strChallenge`. `strMethod` carries its own colon ("GET:"); `strUri` is the path with its query. A qop list
     * that holds auth is answered with qop=auth, nonce count 00000001 and a fresh client nonce.
     */
    static void CalcHttpDigest(const std::string& strUser, const std::string& strPasswd, const std::string& strMethod,
                               const std::string& strUri, const std::string& strChallenge, std::string& strHeader);
    /**
     * Reads the parameter `strName` ("realm", "nonce", "qop", ...) of the first Digest challenge in `strChallenge`:
     * the "WWW-Authenticate:" lines of a header text, or a single challenge when the text holds no such line. A value
     * may be quoted or not; an unclosed quote runs to the end of its line. An absent parameter leaves `strValue`.
     */
    static void parseDigestHeader(const std::string& strChallenge, const std::string& strName, std::string& strValue);
    /** Writes a client nonce of 20 lowercase hexadecimal characters, cut to `iSize` - 1. 0, or -1 for no room. */
    static int CalcNonce(int iSize, char* pszNonce);
    /** The Digest response: MD5 hex over HA1, nonce, [nonce count 00000001, client nonce, qop,] HA2. */
    static std::string CalcDigestResponse(const std::string& strUser, const std::string& strPasswd,
                                          const std::string& strRealm, const std::string& strMethod,
                                          const std::string& strUri, const std::string& strNonce,
                                          const std::string& strQop, const std::string& strCnonce);
    /** The Digest "Authorization:" line without qop for a realm and nonce given directly. */
    static std::string CreateAuthHeader(const std::string& strUser, const std::string& strPasswd,
                                        const std::string& strMethod, const std::string& strRealm,
                                        const std::string& strNonce, const std::string& strUri);
    /**
     * 1 when `pszText` holds "/HYLA", and then copies the text from there (at most 259 characters, terminated) into
     * `pszUri` unless that is null; else 0 and `pszUri` is left alone.
     */
    static int getAuthUri(const char* pszText, char* pszUri);

    // Encodings: Base64, PackBits, RSA, scrambled credentials (common_func_encoding.cpp)

    // URLs, addresses and hosts (common_func_url.cpp)

    /**
     * Puts `strHost` and `iPort` in place of whatever stands between "://" and the next "/" of `strUrl`; an IPv6
     * host (`iAddrType` 1, or any host holding a ":") is bracketed. Port 0, an empty URL or one without a path
     * gives the URL unchanged.
     */
    static std::string ReplaceUrl(const std::string& strUrl, const std::string& strHost, int iAddrType, int iPort);
    /**
     * Sets the user information of the first "rtsp://" address in `strUrl` to the percent-encoded user name and
     * password, dropping any text before it and any user information already there. Without "rtsp://" the text
     * is left as it was.
     */
    static void Replace2RtspUrl(const std::string& strUser, const std::string& strPasswd, std::string& strUrl);
    /** Every byte but letters, digits, "-", ".", "_" and "~" as "%" and two uppercase hexadecimal digits. */
    static std::string PercentEncode(const std::string& strText);
    /** `strUrl` with the password of its user information, if any, written as "***", for the log. */
    static std::string MaskUrl(const std::string& strUrl);
    /**
     * Creates the directory of the file `pszPath` (the text before its last "/") with any missing parents, mode
     * 0700. 0 when the directory exists afterwards or the path names none; 5 for a path over 259 characters, -1
     * otherwise.
     */
    static int CreateDirectory(const char* pszPath);
    /** 1 for an IPv4 address in any form that inet_addr takes, except 0.0.0.0, 255.255.0.0, 255.255.255.255. */
    static int IsValidIPV4(const char* pszAddr);
    /** 1 for an IPv6 address text, except the all-zero and the all-ones address. */
    static int IsValidIPV6(const char* pszAddr);
    /** Writes the dotted IPv4 form of a name, or copies an IPv4 address as it is. 0, or 17 when it does not resolve. */
    static int getHostByDomain(const std::string& strDomain, std::string& strHost);
    /** Writes this host's address on the route to `strRemote`, found by connecting to `usPort` (3 s). 0 or -1. */
    static int GetLocalIP(const std::string& strRemote, unsigned short usPort, std::string& strLocal);
    /** The port of a URL: 0 with port 0 when it has no ":", -1 with port 0 when only its scheme has one; 5 for null. */
    static int parseUrl(const char* pszUrl, int& iPort);
    /** No transport for passive decoding exists: this makes no socket and returns -1. */
    static int createSocket(const char* pszAddr, int iPort, int iProtocol, unsigned int& uiSocket);
    /** No transport for passive decoding exists: this sends nothing and returns -1. */
    static int sendDate(unsigned int uiSocket, const char* pszAddr, int iPort, std::uint32_t uiParam1,
                        std::uint32_t uiParam2, char* pszData);
    /** Does nothing: `createSocket` never makes a socket. */
    static void closeSocket(unsigned int& uiSocket);

    // Time, time zones and text (common_func_time.cpp, common_func_text.cpp)

    // Device sessions: dynamic passwords (common_func_session.cpp)

    /**
     * The one-time login password of a device with the scheme tag "A": MD5 hex of the encryption time rounded down
     * to the build's interval, the key and the serial number, joined by colons; empty for any other tag. -1 when
     * the key, the time or the serial number is empty, and then `strPasswd` is left alone; else 0.
     */
    static int CalcDynamicPasswd(const std::string& strScheme, const std::string& strKey, const std::string& strTime,
                                 const std::string& strSerial, std::string& strPasswd);
};
