// The library's utility functions, gathered as static members of one class; the bodies live in a file per topic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CCommonFuncDEV {
public:
    // HTTP Digest and Basic authentication (common_func_auth.cpp)

    /** 1 when a line of the reply's header text starts with "WWW-Authenticate:", else 0. */
    static int isHttpAuth(const std::string& strHeaders);
    /** Writes a nonce of at most `iSize` - 1 characters and a terminating zero; 0 on success. */
    using PfnCalcNonce = int (*)(int iSize, char* pszNonce);
    /**
     * Replaces `strHeader` by the Digest "Authorization:" line (MD5, no line end) that answers the Digest challenge
     * in `strChallenge`. `strMethod` carries its own colon ("GET:"); `strUri` is the path with its query. A qop list
     * that holds auth is answered with qop=auth, nonce count 00000001 and a fresh client nonce from `pfnCalcNonce`,
     * so that a protocol can draw it from the counter of its other nonces.
     */
    static void CalcHttpDigest(const std::string& strUser, const std::string& strPasswd, const std::string& strMethod,
                               const std::string& strUri, const std::string& strChallenge, std::string& strHeader,
                               PfnCalcNonce pfnCalcNonce = CalcNonce);
    /**
     * Reads the parameter `strName` ("realm", "nonce", "qop", ...) of the first Digest challenge in `strChallenge`:
     * the "WWW-Authenticate:" lines of a header text, or a single challenge when the text holds no such line. A value
     * may be quoted or not; an unclosed quote runs to the end of its line. An absent parameter leaves `strValue`.
     */
    static void parseDigestHeader(const std::string& strChallenge, const std::string& strName, std::string& strValue);
    /** A quoted string of a header (RFC 7230 3.2.6): in quotation marks, its quotation marks and backslashes escaped.
     */
    static std::string quotedString(std::string_view strText);
    /** The MD5 digest of the text, or its SHA-256 one, in lowercase hexadecimal, as Digest (RFC 7616) writes them. */
    static std::string digestHex(bool bSha256, std::string_view strText);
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
    /** The Basic "Authorization:" line (no line end) of a user name and password. */
    static std::string CreateBasicAuthHeader(const std::string& strUser, const std::string& strPasswd);
    /**
     * 1 when `pszText` holds "/HYLA", and then copies the text from there (at most 259 characters, terminated) into
     * `pszUri` unless that is null; else 0 and `pszUri` is left alone.
     */
    static int getAuthUri(const char* pszText, char* pszUri);

    // Encodings: Base64, PackBits, RSA, scrambled credentials (common_func_encoding.cpp)

    /**
     * Encrypts `strPlain` with the public key E (decimal text) and N (hexadecimal text) of a 1024-bit RSA key,
     * PKCS#1 v1.5 padded, and hands back the 128 cipher bytes as Base64 text (172 characters), different on every
     * call. 0, or 17 for an unreadable key, a modulus that is not 128 bytes, a text above 117 bytes or a generator
     * that cannot be seeded; `strOut` is then untouched.
     */
    static int RSAEncode(const std::string& strE, const std::string& strN, const std::string& strPlain,
                         std::string& strOut);

    /**
     * Writes `uiSrcLen` bytes as Base64 text (RFC 4648, with padding) and a terminating zero: `pszCodedDst` must
     * hold 4 * ceil(uiSrcLen / 3) + 1 bytes. The number of characters, or 0 for an empty source or null pointers.
     */
    static std::uint32_t Base64Encode(const unsigned char* pucPlainSrc, std::uint32_t uiSrcLen, char* pszCodedDst);

    /**
     * Decodes the Base64 text up to its first character outside the alphabet ("=", the zero, white space). The
     * number of bytes written, no terminator; 0 and nothing written when the text has an impossible length or its
     * bytes exceed `uiDstSize`.
     */
    static std::uint32_t Base64Decode(const char* pszCodedSrc, std::uint32_t uiDstSize, unsigned char* pucPlainDst);

    /**
     * Run-length codes `uiSrcLen` bytes: header 0 to 127 for 1 to 128 literal bytes, 129 to 254 for a byte repeated
     * 128 down to 3 times. `pucDst` must hold uiSrcLen + ceil(uiSrcLen / 128) bytes; returns the bytes written.
     */
    static std::uint32_t PackBits(const unsigned char* pucSrc, std::uint32_t uiSrcLen, unsigned char* pucDst);

    /**
     * Expands `uiSrcCount` coded bytes into one row of `uiRowLen` bytes, never writing past the row nor reading
     * past the source; returns the row bytes produced. A run or literal that overflows the row fills what is left
     * of it and then counts as empty.
     */
    static std::uint32_t UnPackBits(const unsigned char* pucSrc, std::uint32_t uiRowLen, std::uint32_t uiSrcCount,
                                    unsigned char* pucRow);

    /**
     * Scrambles a credential for the peers that share our scramble table: pairs of characters swapped, each byte
     * shifted by its position, then Base64. Works by length: any byte value survives, at any length.
     */
    static void StringEncode(const std::string& strPlain, std::string& strOut);

    /** Undoes `StringEncode`. */
    static void StringDecode(std::string strCoded, std::string& strOut);

    /**
     * Copy the text unchanged, as strncpy does, into at most iDstSize - 1 bytes; the last byte is never written.
     * 0, or 5 for a null pointer or a size below 1.
     */
    static int MultiBytesToUTF8(const char* pszSrc, int iDstSize, char* pszDst);
    static int UTF8ToMultiBytes(const char* pszSrc, int iDstSize, char* pszDst);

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
    /**
     * The host of an address "scheme://[user@]host[:port][/path]", without the brackets of an IPv6 host; empty when
     * the address has no scheme or names no host.
     */
    static std::string HostOf(const std::string& strUrl);
    /**
     * Whether a text names a host and nothing else: a host name, a dotted IPv4 address, or an IPv6 address with or
     * without its brackets. Empty texts, blanks, control characters, ports, paths and "[]" are refused.
     */
    static bool IsHostAddress(const std::string& strHost);
    /**
     * Whether a text is an address "scheme://[user@]host[:port][/...]" whose host passes IsHostAddress and whose
     * port, when given, is a number from 1 to 65535; no blank or control character anywhere.
     */
    static bool IsHostUrl(const std::string& strUrl);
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

    /**
     * The standard-time part of a time-zone text with a daylight-saving part ("CST-8DST,M3.5.0,M10.5.0" gives
     * "CST-8"): 0, or -1 when no second zone name follows. An empty text gives an empty part.
     */
    static int DevideTimeZoneInfo(const std::string& strTimeZone, std::string& strStandard);

    /**
     * The public time-zone index of a standard-time text such as "CST-5:30" (see gaOstrelConvertTimeZone). -1 for
     * a malformed text; 0 otherwise, and `iIndex` is written only when the offset is a zone of the table.
     */
    static int GetTimeZoneInfo(const std::string& strTimeZone, int& iIndex);

    /**
     * This computer's offset from UTC in minutes, with the POSIX sign (east is negative). While daylight saving is
     * in force `iDstBias` is added, so that the zone's own shift gives its standard offset. Returns 0.
     */
    static int GetTimeWithZone(int iDstBias, int& iOffset);

    /** Milliseconds since the system started, at one-second resolution: 0, or -1 when the clock cannot be read. */
    static int GetRunTime(std::int64_t& llRunTime);

    /** Writes "(Built on YYYYMMDDhhmmss)" in local time into a buffer of at least 26 bytes: 0, or -1 for null. */
    static int GetCurrentTimeString(char* pszTime);

    /** `iNumber` / 10 truncated, plus 1 when the remainder is 5 or more: 15 gives 2, -15 gives -1. */
    static int RoundingNumbers(int iNumber);

    /** The leading decimal integer as atoi reads it; -1 for a null text. */
    static int StrToInt(const char* pszText);

    /** The leading decimal integer as atol reads it; -1 for a null text. */
    static long StrToLong(const char* pszText);

    /** Lowers "A" to "Z" in place and returns the text (null for null). */
    static char* StrToLower(char* pszText);

    /**
     * Compares two texts without regard to letter case, to the end of both: 0 when equal, else the difference of the
     * first unequal lowered bytes. A null text equals only a null text; against a text it gives 1.
     */
    static int StrCaseCmp(const char* pszFirst, const char* pszSecond);

    // Device sessions: dynamic passwords (common_func_session.cpp)

    /**
     * The one-time login password of a device with the scheme tag "A": MD5 hex of the encryption time rounded down
     * to the build's interval, the key and the serial number, joined by colons; empty for any other tag. -1 when
     * the key, the time or the serial number is empty, and then `strPasswd` is left alone; else 0.
     */
    static int CalcDynamicPasswd(const std::string& strScheme, const std::string& strKey, const std::string& strTime,
                                 const std::string& strSerial, std::string& strPasswd);
};
