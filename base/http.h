// The library's HTTP client: static members over libcurl's easy interface, one handle per call.
//
// Every member is a short description of one exchange, run by CHttp::exchange. Nothing survives a call: no
// connection, cookie or credential. Only http and https are spoken, on redirects too; any other scheme fails
// with -1. libcurl's global initialisation belongs to TAVRIN_Init, never to this client.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace ns_OstrelDEV {

/** What one exchange sends and where its reply goes. Texts are borrowed: they must outlive the call. */
struct HttpRequest {
    enum class Method { Get, Post, Put, Delete };

    const char* pszLogName = ""; // the member that logs, at the start of every message
    const char* pszUrl = "";     // sent as it stands
    Method eMethod = Method::Get;
    const char* pszBody = nullptr;       // request body up to its first zero byte; null sends none
    std::vector<std::string> vecHeaders; // request header lines; empty ones add nothing
    long lConnectTimeout = 10;           // seconds; 0 leaves libcurl's default (300 s)
    long lTimeout = 10;                  // seconds for the whole exchange; 0 sets none; below 0 fails
    long lLowSpeedTime = 0;              // when set: abandon after this many seconds below 1 byte per second
    bool bFollowRedirects = false;
    const char* pszUserPwd = nullptr; // "user:password", sent as Basic
    const char* pszUser = nullptr;    // with pszPassword: sent with libcurl's default scheme (Basic)
    const char* pszPassword = nullptr;
    // With pszUser and pszPassword: sent only in answer to a 401 challenge, by Digest where the server offers it,
    // else by Basic; nothing without a challenge.
    bool bAuthOnChallenge = false;
    const char* pszUserAgent = nullptr;
    const char* pszCaFile = nullptr; // when set: verify the peer against this file only
    bool bCaptureChallenge = false;  // keep the "WWW-Authenticate:" line in HttpReply::strChallenge

    // Where the reply body goes: into a file when set, else into HttpReply::strBody unless discarded.
    std::FILE* pBodyFile = nullptr;
    bool bDiscardBody = false;
    // When not below 0: a 200 body in memory that grows longer ends the exchange (HttpReply::bBodyTooLong); the
    // body of any other status is cut there. Whatever it is, a body in memory that outgrows 16 MB ends the
    // exchange; a body written to a file has no such bound.
    long long llMaxBody = -1;

    // An open file sent as the request body (a POST of uUploadSize bytes).
    std::FILE* pUploadFile = nullptr;
    unsigned long long uUploadSize = 0;

    // A multipart form of one part named pszFormPart that carries the open file under its own name.
    const char* pszFormPart = nullptr;
    std::FILE* pFormFile = nullptr;
    unsigned long long uFormSize = 0;
    const char* pszFormFileName = nullptr;
};

/** What came back: status, challenge and body apart. */
struct HttpReply {
    bool bHandle = false;             // false: no libcurl handle could be made and nothing was sent
    const void* pvHandle = nullptr;   // the handle's address, only for log lines
    const char* pszRefused = nullptr; // the first setting that libcurl refused; nothing was sent then
    int iCurlCode = -1;               // libcurl's result (0 for a complete exchange)
    long lStatus = -1;                // HTTP status of the last response; 0 when none arrived
    std::string strChallenge;         // the challenge line with its CR LF, at most 1023 characters
    std::string strBody;              // the reply body, also what arrived before a failure
    bool bBodyTooLong = false;        // the body outgrew its bound (see HttpRequest::llMaxBody) and was ended
    bool bHeaderTooLong = false;      // a header of over 100 lines or 64 KB ended the exchange
    int iFileError = 0;               // the system's reason when the body could not be written to its file

    bool ok() const { return iCurlCode == 0; }
    /** The challenge line followed by the body: the text that the challenge-capturing members hand back. */
    std::string text() const { return strChallenge + strBody; }
};

class CHttp {
public:
    /** What a reply body may hold in memory, as a SOAP reply may: a peer that sends more ends its own exchange. */
    static constexpr unsigned long long kMaxBodyInMemory = 16ULL << 20;

    /**
     * Runs one exchange on a handle of its own. The challenge is taken from header lines only: the last line
     * holding "WWW-Authenticate:", except that a Digest challenge is never replaced by another scheme's.
     */
    static HttpReply exchange(const HttpRequest& request);

    // JSON exchanges with challenge capture. The output text becomes the challenge line followed by the reply
    // body (also after a failure, with what had arrived); untouched when no handle could be made. Every request
    // carries "Content-Type: application/json" and the caller's header line (which may be empty). Result 0 when
    // the exchange completed, whatever its HTTP status, else -1. Time-outs: 10 s to connect and 10 s in all,
    // 20 s for httpPutAllSetDiskMode, the caller's seconds for the *WithTime members.

    /** GET. */
    static int httpGetByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut);
    /** POST of the body. */
    static int httpPostAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                           std::string& strOut);
    static int httpPostWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                                int iSeconds, std::string& strOut);
    /** POST of the body; Basic credentials ("user:password") when pszUserPwd is not null. */
    static int httpPostAllByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                                 std::string& strOut);
    /** PUT without a body. */
    static int httpPutByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut);
    /** PUT of the body. */
    static int httpPutAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                          std::string& strOut);
    static int httpPutAllSetDiskMode(const std::string& strUrl, const std::string& strHeader,
                                     const std::string& strBody, std::string& strOut);
    static int httpPutWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                               int iSeconds, std::string& strOut);
    static int httpPutAllByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                                std::string& strOut);
    /** DELETE with a one-space body; the output text is the challenge line alone, the reply is discarded. */
    static int httpDeleteByHeader(const std::string& strUrl, const std::string& strHeader, std::string& strOut);
    /** DELETE with the body. */
    static int httpDeleteAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                             std::string& strOut);
    static int httpDeleteWithTime(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                                  int iSeconds, std::string& strOut);

    // Plain exchanges: the reply body is appended to the output text. 10 s to connect, 10 s in all.

    /** GET; 0 or -1. */
    static int httpGet(const std::string& strUrl, std::string& strOut);
    /** POST of the body with the JSON type and the caller's header line; 0 or -1. */
    static int httpGetAll(const std::string& strUrl, const std::string& strHeader, const std::string& strBody,
                          std::string& strOut);
    /** GET, Basic when pszUserPwd is not null; -1 when the exchange fails, 34 for an HTTP 401, else 0. */
    static int httpGetByAuth(const std::string& strUrl, const char* pszUserPwd, std::string& strOut);
    /** POST of the body with libcurl's default content type; 0 or -1. */
    static int httpPostBody(const std::string& strUrl, const std::string& strBody, std::string& strOut);
    static int httpPostBodyByAuth(const std::string& strUrl, const char* pszUserPwd, const std::string& strBody,
                                  std::string& strOut);
    /**
     * POST of the body. With a CA file the peer is verified against that file, else against the system's.
     * 0; libcurl's result when the exchange fails; -1 when no handle can be made.
     */
    static int httpPosts(const std::string& strUrl, const std::string& strBody, const char* pszCaFile,
                         std::string& strOut);

    /** Replaces the text, up to its first zero byte, by its percent-encoding (RFC 3986); 0, or -1 and unchanged. */
    static int httpGetEncode(std::string& strText);

    // File transfers. A download writes beside the target and replaces it only after a complete 200 reply: a
    // failure leaves no new file and an existing one untouched. Downloads have the file-transfer time-out of
    // goNetworkParam in all; uploads 300 s.

    /** Downloads to pszFile with Basic credentials when both are given; 0 only for a complete 200 reply. */
    static int httpGetFile(const std::string& strUrl, const char* pszFile, const char* pszUser,
                           const char* pszPassword);
    /**
     * As httpGetFile, but the credentials (when both are given) go only in answer to the server's challenge:
     * Digest where it offers Digest, else Basic. Redirects to another host get none.
     */
    static int httpGetFileOnChallenge(const std::string& strUrl, const char* pszFile, const char* pszUser,
                                      const char* pszPassword);
    /**
     * Downloads to pszFile when the reply is a complete 200; the output text becomes the challenge line. Result
     * by the exchange alone: a 401 gives 0, no file and the challenge for a second attempt. A set plStatus
     * receives the reply's HTTP status.
     */
    static int httpGetFileByHeader(const std::string& strUrl, const std::string& strHeader, const char* pszFile,
                                   std::string& strOut, long* plStatus = nullptr);
    /**
     * POSTs the file as the body, with Basic credentials when both are given; 0 only when the device answers
     * 200. Abandoned after 60 s below 1 byte per second. The reply is discarded.
     */
    static int httpPostFile(const std::string& strUrl, const char* pszFile, const char* pszUser,
                            const char* pszPassword);
    /**
     * Multipart POST of the file as the part "file"; the output text becomes the challenge line followed by the
     * reply body. A file that cannot be read fails before anything is sent. 0 when the exchange completed,
     * whatever the HTTP status, else -1.
     */
    static int httpPostFileByForm(const std::string& strUrl, const std::string& strHeader, const char* pszFile,
                                  std::string& strOut);
    /** As httpPostFileByForm with the part "filename", 10 s time-outs; the output text changes only on success. */
    static int httpPostMimeAll(const std::string& strUrl, const std::string& strHeader, const std::string& strFile,
                               std::string& strOut);
};

} // namespace ns_OstrelDEV
