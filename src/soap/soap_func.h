// Set-up and fault mapping of one SOAP request, and the WS-Security and WS-Addressing values that go with it.
#pragma once

#include <string>

struct soap;
struct Namespace;

/** What every SOAP request does before its call and after a failed one. */
class CSoapFunc {
public:
    /**
     * A new context (soap_new1 with `iMode`) that never reads or writes the process's standard streams: without a
     * socket, or a stream of its own in `is` or `os`, each send and receive fails, where gSOAP would fall back to
     * file descriptors 0 and 1. Null when out of memory; the caller frees it.
     */
    static soap* NewContext(int iMode = 0);

    /**
     * Prepares a fresh context from NewContext() for one client call, without initialising it again: keep-alive input,
     * indented output, UTF-8 strings unchanged in both directions, sends that raise no SIGPIPE, the library's
     * receive time-out as the receive, send, connect and accept time-out, and a reply of at most 16 MB. Returns 0, or
     * -1 for a null context or a namespace table that gSOAP refuses. The caller releases the context after the call.
     */
    static int SoapInit(const Namespace* pstNamespaces, soap* pstSoap);

    /**
     * The library's error code for the state of a context after a call: 0 without error; 34 when the device
     * answered HTTP 401, or for a refused login; 109 for a weak password, 5 for an invalid argument, 8 for an
     * operation that the device does not support; 19 for any other failure without a fault subcode (transport
     * errors, SOAP 1.1 faults) and -1 for a subcode that means nothing to us; 5 for a null context.
     */
    static int ConvertSoapError(soap* pstSoap);

    /** A copy of the text in the context's memory; null, with the context's error set, when out of memory. */
    static std::string* NewText(soap* pstSoap, const std::string& strText);
};

/** The WS-Security UsernameToken and the WS-Addressing message identifier. */
class COnvifFunc {
public:
    /**
     * Writes a nonce of at most `iSize` - 1 characters and a terminating zero: 4 hexadecimal digits of a counter
     * that no other nonce shares, 8 of a random value and 8 of the time in seconds, 20 in full. Requests pass 20
     * and send all 20 bytes, the zero included. Returns 0, or -1 for a null output or a size below 1.
     */
    static int CalcNonce(int iSize, char* pszNonce);

    /** A fresh message identifier: "urn:uuid:" and a random UUID (RFC 4122 version 4) in lower case. */
    static std::string CalcGuid();

    /**
     * The UsernameToken password digest: SHA-1 over the nonce bytes, then the created text, then the password,
     * written as 20 raw bytes into `pucHash`. Returns 1 on success, 0 when the digest cannot be computed and -1
     * when a pointer is null.
     */
    static int CalcDigest(const char* pcCreated, const char* pszNonce, unsigned int uiNonceLen, const char* pcPassword,
                          unsigned char* pucHash);

    /**
     * Puts a UsernameToken with a password digest into the context's SOAP header, reusing the header parts that
     * the context already holds: the user name, the Base64 form of the 20 nonce bytes, the created text unchanged
     * and the digest of all three. A non-empty `pszId` becomes the token's wsu:Id; null or empty leaves it out.
     * Everything lives in the context's memory. Returns 0, or -1 for a null argument, a failed allocation or an
     * incomplete token.
     */
    static int EncryptHeader(const char* pszId, const char* pszNonce, const char* pcCreated, const std::string& strUser,
                             const std::string& strPassword, soap* pstSoap);
};
