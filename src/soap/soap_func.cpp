#include "soap/soap_func.h"

#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "base/bp_log.h"
#include "base/digest.h"
#include "base/network_param.h"
#include "base/nonce.h"
#include "gsoap/soapH.h"
#include "soap/namespaces.h"
#include "tavrin/errors.h"

namespace {

struct tagOnvifError {
    int iCode;
    const char* pszText;
};

// Fault strings and subcodes, compared in this order. The ONVIF subcodes are in the form in which gSOAP hands over a
// qualified name whose namespace has no prefix in the table: the namespace in quotation marks, a colon, the name.
const tagOnvifError gastOnvifError[] = {
    {TAVRIN_E_NOT_AUTHORIZED, "\"http://www.onvif.org/ver10/error\":NotAuthorized"},
    {TAVRIN_E_WEAK_PASSWORD, "\"http://www.onvif.org/ver10/error\":RemoteUserWithWeakPassword"},
    {TAVRIN_E_WEAK_PASSWORD, "Remote user with weak password"},
    {TAVRIN_E_INVALID_PARAM, "\"http://www.onvif.org/ver10/error\":InvalidArgVal"},
    {TAVRIN_E_NOT_SUPPORTED, "\"http://www.onvif.org/ver10/error\":ActionNotSupported"},
    {TAVRIN_E_NOT_AUTHORIZED, "HTTP/1.1 401 Unauthorized"},
};

const tagOnvifError* findOnvifError(const char* pszText)
{
    if (!pszText || !*pszText)
        return nullptr;
    for (const tagOnvifError& row : gastOnvifError)
        if (std::strcmp(row.pszText, pszText) == 0)
            return &row;
    return nullptr;
}

// No device has a reason to send more in one reply; what comes beyond it is not read.
constexpr ULONG64 kMaxReplyBytes = 16 << 20;

constexpr const char* kPasswordDigestType =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordDigest";
constexpr unsigned int kNonceBytes = 20;
constexpr int kDigestBytes = 20;

// The counter of the SOAP nonces; the HTTP Digest nonces keep one of their own.
std::uint16_t sCount = kNonceCounterStart;

// Finds a part of the security header, or makes an empty one in the context's memory.
template <class T>
bool ensurePart(soap* pstSoap, T*& pstPart)
{
    if (pstPart)
        return true;
    void* pvMemory = soap_malloc(pstSoap, sizeof(T));
    if (!pvMemory)
        return false;
    pstPart = new (pvMemory) T();
    return true;
}

// gSOAP's own send and receive, the same in every context, taken from the first context made.
struct tagTransfer {
    int (*pfnSend)(soap*, const char*, std::size_t);
    std::size_t (*pfnRecv)(soap*, char*, std::size_t);
};

const tagTransfer& ownTransfer(const soap* pstSoap)
{
    static const tagTransfer s_stTransfer = {pstSoap->fsend, pstSoap->frecv};
    return s_stTransfer;
}

// Without a connection or a stream, gSOAP sends to its `sendfd` and receives from its `recvfd`: standard output
// and input unless told otherwise. A library inside another program has no business with either.
int sendOnConnection(soap* pstSoap, const char* pcData, std::size_t uiSize)
{
    if (!pstSoap->os && !soap_valid_socket(pstSoap->socket)) {
        pstSoap->errnum = 0;
        return SOAP_EOF;
    }
    return ownTransfer(pstSoap).pfnSend(pstSoap, pcData, uiSize);
}

std::size_t receiveOnConnection(soap* pstSoap, char* pcData, std::size_t uiSize)
{
    if (!pstSoap->is && !soap_valid_socket(pstSoap->socket)) {
        pstSoap->errnum = 0;
        return 0;
    }
    return ownTransfer(pstSoap).pfnRecv(pstSoap, pcData, uiSize);
}

} // namespace

soap* CSoapFunc::NewContext(int iMode)
{
    soap* pstSoap = soap_new1(static_cast<soap_mode>(iMode));
    if (!pstSoap)
        return nullptr;
    ownTransfer(pstSoap);
    pstSoap->sendfd = -1;
    pstSoap->recvfd = -1;
    pstSoap->fsend = sendOnConnection;
    pstSoap->frecv = receiveOnConnection;
    return pstSoap;
}

// The table that gSOAP installs in a fresh context, before SoapInit puts the service's own in its place. The shared
// gSOAP runtime refers to it by this name; it lives here so that every program that prepares a context links it.
SOAP_NMAC struct Namespace namespaces[] = {
    ns_soap_detail::kCommonNamespaces[0], ns_soap_detail::kCommonNamespaces[1], ns_soap_detail::kCommonNamespaces[2],
    ns_soap_detail::kCommonNamespaces[3], {nullptr, nullptr, nullptr, nullptr},
};

int CSoapFunc::SoapInit(const Namespace* pstNamespaces, soap* pstSoap)
{
    if (!pstSoap) {
        TLOG(4, "SoapInit, Invalid param, pstSoap : %p", static_cast<void*>(pstSoap));
        return TAVRIN_E_FAILED;
    }
    // NewContext() has initialised the context already; a second soap_init2 would redo all of that work, so only
    // the modes are set.
    soap_imode(pstSoap, SOAP_IO_KEEPALIVE);
    soap_omode(pstSoap, SOAP_XML_INDENT);
    // gSOAP takes a null table without complaint, and then binds no prefix at all.
    const int iRet = pstNamespaces ? soap_set_namespaces(pstSoap, pstNamespaces) : SOAP_ERR;
    if (iRet != SOAP_OK) {
        TLOG(4, "SoapInit, soap_set_namespaces fail, retcode : %d", iRet);
        return TAVRIN_E_FAILED;
    }
    const int iTimeOut = goNetworkParam.getRevTimeOut();
    pstSoap->recv_timeout = iTimeOut;
    pstSoap->send_timeout = iTimeOut;
    pstSoap->connect_timeout = iTimeOut;
    pstSoap->accept_timeout = iTimeOut;
    pstSoap->recv_maxlength = kMaxReplyBytes;
    // A device that closes the connection early must not end the host program.
    pstSoap->socket_flags = MSG_NOSIGNAL;
    soap_set_imode(pstSoap, SOAP_C_UTFSTRING);
    soap_set_omode(pstSoap, SOAP_C_UTFSTRING);
    return TAVRIN_E_SUCCEED;
}

int CSoapFunc::ConvertSoapError(soap* pstSoap)
{
    if (!pstSoap)
        return TAVRIN_E_INVALID_PARAM;
    if (pstSoap->error == SOAP_OK)
        return TAVRIN_E_SUCCEED;
    // gSOAP reports a refused login as the HTTP status, with the fault string "HTTP Error".
    if (pstSoap->error == 401)
        return TAVRIN_E_NOT_AUTHORIZED;

    // SOAP 1.1 has no subcode: gSOAP would hand over the fault code in its place.
    const char* pszSubcode = pstSoap->version == 2 ? soap_fault_subcode(pstSoap) : nullptr;
    if (const tagOnvifError* pstRow = findOnvifError(soap_fault_string(pstSoap)))
        return pstRow->iCode;
    if (!pszSubcode || !*pszSubcode)
        return TAVRIN_E_SOAP_TRANSPORT;
    const tagOnvifError* pstRow = findOnvifError(pszSubcode);
    return pstRow ? pstRow->iCode : TAVRIN_E_FAILED;
}

std::string* CSoapFunc::NewText(soap* pstSoap, const std::string& strText)
{
    std::string* pstrText = soap_new_std__string(pstSoap);
    if (!pstrText) {
        pstSoap->error = SOAP_EOM;
        return nullptr;
    }
    *pstrText = strText;
    return pstrText;
}

int COnvifFunc::CalcNonce(int iSize, char* pszNonce)
{
    if (!pszNonce) {
        TLOG(4, "CalcNonce, Invalid param, pszNonce : %p", static_cast<void*>(pszNonce));
        return TAVRIN_E_FAILED;
    }
    if (iSize < 1) {
        TLOG(4, "CalcNonce, Invalid param, iSize : %d", iSize);
        return TAVRIN_E_FAILED;
    }
    const NonceParts stParts = drawNonce(sCount);
    std::snprintf(pszNonce, static_cast<std::size_t>(iSize), "%4.4hx%8.8x%8.8x", stParts.usCounter, stParts.uiRandom,
                  stParts.uiSeconds);
    return TAVRIN_E_SUCCEED;
}

std::string COnvifFunc::CalcGuid()
{
    // A random UUID (RFC 4122, version 4) from the library's own random source: the C library's generator and its
    // seed belong to the application.
    unsigned char aucBytes[16];
    randomBytes(aucBytes, sizeof aucBytes);
    aucBytes[6] = static_cast<unsigned char>((aucBytes[6] & 0x0f) | 0x40);
    aucBytes[8] = static_cast<unsigned char>((aucBytes[8] & 0x3f) | 0x80);
    char szGuid[64] = {};
    std::snprintf(
        szGuid, sizeof szGuid, "urn:uuid:%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
        aucBytes[0], aucBytes[1], aucBytes[2], aucBytes[3], aucBytes[4], aucBytes[5], aucBytes[6], aucBytes[7],
        aucBytes[8], aucBytes[9], aucBytes[10], aucBytes[11], aucBytes[12], aucBytes[13], aucBytes[14], aucBytes[15]);
    return szGuid;
}

int COnvifFunc::CalcDigest(const char* pcCreated, const char* pszNonce, unsigned int uiNonceLen, const char* pcPassword,
                           unsigned char* pucHash)
{
    if (!pcCreated || !pszNonce || !pcPassword || !pucHash) {
        TLOG(4, "CalcDigest, Invalid param, pcCreated : %p, pszNonce : %p, pcHash : %p",
             static_cast<const void*>(pcCreated), static_cast<const void*>(pszNonce), static_cast<void*>(pucHash));
        return TAVRIN_E_FAILED;
    }
    SHA1Context stContext;
    SHA1Reset(&stContext);
    SHA1Input(&stContext, reinterpret_cast<const std::uint8_t*>(pszNonce), uiNonceLen);
    SHA1Input(&stContext, reinterpret_cast<const std::uint8_t*>(pcCreated),
              static_cast<std::uint32_t>(std::strlen(pcCreated)));
    SHA1Input(&stContext, reinterpret_cast<const std::uint8_t*>(pcPassword),
              static_cast<std::uint32_t>(std::strlen(pcPassword)));
    return SHA1ResultOut(&stContext, pucHash);
}

int COnvifFunc::EncryptHeader(const char* pszId, const char* pszNonce, const char* pcCreated,
                              const std::string& strUser, const std::string& strPassword, soap* pstSoap)
{
    if (!pstSoap) {
        TLOG(4, "EncryptHeader, Invalid param, pstSoap : %p", static_cast<void*>(pstSoap));
        return TAVRIN_E_FAILED;
    }
    if (!pszNonce || !pcCreated) {
        TLOG(4, "EncryptHeader, Invalid param, pszNonce : %p, pcCreated : %p", static_cast<const void*>(pszNonce),
             static_cast<const void*>(pcCreated));
        return TAVRIN_E_FAILED;
    }
    unsigned char aucDigest[kDigestBytes] = {};
    if (CalcDigest(pcCreated, pszNonce, kNonceBytes, strPassword.c_str(), aucDigest) != 1) {
        TLOG(4, "call EncryptHeader fail");
        return TAVRIN_E_FAILED;
    }

    if (!ensurePart(pstSoap, pstSoap->header) || !ensurePart(pstSoap, pstSoap->header->wsse__Security) ||
        !ensurePart(pstSoap, pstSoap->header->wsse__Security->UsernameToken) ||
        !ensurePart(pstSoap, pstSoap->header->wsse__Security->UsernameToken->Password)) {
        TLOG(4, "EncryptHeader, malloc fail, not enough memory.");
        return TAVRIN_E_FAILED;
    }
    _wsse__UsernameToken* pstToken = pstSoap->header->wsse__Security->UsernameToken;
    pstToken->Nonce = soap_s2base64(pstSoap, reinterpret_cast<const unsigned char*>(pszNonce), nullptr, kNonceBytes);
    pstToken->Username = soap_strdup(pstSoap, strUser.c_str());
    pstToken->wsu__Created = soap_strdup(pstSoap, pcCreated);
    // An xs:ID is never empty: without one the attribute is left out.
    const bool bId = pszId && *pszId;
    pstToken->wsu__Id = bId ? soap_strdup(pstSoap, pszId) : nullptr;
    pstToken->Password->Type = soap_strdup(pstSoap, kPasswordDigestType);
    pstToken->Password->__item = soap_s2base64(pstSoap, aucDigest, nullptr, kDigestBytes);
    if (!pstToken->Username || !pstToken->Nonce || !pstToken->wsu__Created || !pstToken->Password->Type ||
        !pstToken->Password->__item || (bId && !pstToken->wsu__Id)) {
        TLOG(4, "call EncryptHeader fail");
        return TAVRIN_E_FAILED;
    }
    return TAVRIN_E_SUCCEED;
}
