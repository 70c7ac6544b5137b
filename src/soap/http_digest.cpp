#include "soap/http_digest.h"

#include <strings.h>

#include <cstdio>

#include "base/common_func.h"

namespace {

std::string hashHex(const std::string& strAlgorithm, const std::string& strText)
{
    return CCommonFuncDEV::digestHex(strAlgorithm == "SHA-256", strText);
}

// Whether a comma-separated qop list holds "auth" (not "auth-int" only).
bool offersAuth(const std::string& strQop)
{
    std::size_t uiStart = 0;
    for (;;) {
        const std::size_t uiEnd = strQop.find(',', uiStart);
        std::string strOption = strQop.substr(uiStart, uiEnd == std::string::npos ? uiEnd : uiEnd - uiStart);
        strOption.erase(0, strOption.find_first_not_of(" \t"));
        strOption.erase(strOption.find_last_not_of(" \t") + 1);
        if (strcasecmp(strOption.c_str(), "auth") == 0)
            return true;
        if (uiEnd == std::string::npos)
            return false;
        uiStart = uiEnd + 1;
    }
}

} // namespace

bool CSoapHttpDigest::challenge(const std::vector<std::string>& vecValues)
{
    const std::string* pstrChosen = nullptr;
    std::string strChosenAlgorithm;
    for (const std::string& strValue : vecValues) {
        std::string strNonce;
        std::string strAlgorithm;
        std::string strQop;
        CCommonFuncDEV::parseDigestHeader(strValue, "nonce", strNonce);
        CCommonFuncDEV::parseDigestHeader(strValue, "algorithm", strAlgorithm);
        CCommonFuncDEV::parseDigestHeader(strValue, "qop", strQop);
        if (strNonce.empty() || (!strQop.empty() && !offersAuth(strQop)))
            continue;
        if (strAlgorithm.empty() || strcasecmp(strAlgorithm.c_str(), "MD5") == 0)
            strAlgorithm = "MD5";
        else if (strcasecmp(strAlgorithm.c_str(), "SHA-256") == 0)
            strAlgorithm = "SHA-256";
        else
            continue;
        if (!pstrChosen || (strAlgorithm == "SHA-256" && strChosenAlgorithm != "SHA-256")) {
            pstrChosen = &strValue;
            strChosenAlgorithm = strAlgorithm;
        }
    }
    if (!pstrChosen)
        return false;
    std::string strRealm;
    std::string strNonce;
    std::string strOpaque;
    std::string strQop;
    std::string strNamed;
    CCommonFuncDEV::parseDigestHeader(*pstrChosen, "realm", strRealm);
    CCommonFuncDEV::parseDigestHeader(*pstrChosen, "nonce", strNonce);
    CCommonFuncDEV::parseDigestHeader(*pstrChosen, "opaque", strOpaque);
    CCommonFuncDEV::parseDigestHeader(*pstrChosen, "qop", strQop);
    CCommonFuncDEV::parseDigestHeader(*pstrChosen, "algorithm", strNamed);
    std::lock_guard<std::mutex> oGuard(m_oLock);
    m_strRealm = strRealm;
    m_strNonce = strNonce;
    m_strOpaque = strOpaque;
    m_strAlgorithm = strChosenAlgorithm;
    m_bAlgorithmNamed = !strNamed.empty();
    m_bQop = !strQop.empty();
    m_uiCount = 0;
    return true;
}

std::string CSoapHttpDigest::authorization(const std::string& strUser, const std::string& strPassword,
                                           const std::string& strMethod, const std::string& strUri)
{
    std::string strRealm;
    std::string strNonce;
    std::string strOpaque;
    std::string strAlgorithm;
    bool bNamed = false;
    bool bQop = false;
    unsigned uiCount = 0;
    {
        std::lock_guard<std::mutex> oGuard(m_oLock);
        if (m_strAlgorithm.empty())
            return std::string();
        strRealm = m_strRealm;
        strNonce = m_strNonce;
        strOpaque = m_strOpaque;
        strAlgorithm = m_strAlgorithm;
        bNamed = m_bAlgorithmNamed;
        bQop = m_bQop;
        uiCount = ++m_uiCount;
    }
    const std::string strHa1 = hashHex(strAlgorithm, strUser + ":" + strRealm + ":" + strPassword);
    const std::string strHa2 = hashHex(strAlgorithm, strMethod + ":" + strUri);
    std::string strValue = "Digest username=" + CCommonFuncDEV::quotedString(strUser) +
                           ", realm=" + CCommonFuncDEV::quotedString(strRealm) +
                           ", nonce=" + CCommonFuncDEV::quotedString(strNonce) +
                           ", uri=" + CCommonFuncDEV::quotedString(strUri);
    if (bQop) {
        char szCount[9] = {};
        std::snprintf(szCount, sizeof szCount, "%08x", uiCount);
        char szCnonce[32] = {};
        CCommonFuncDEV::CalcNonce(sizeof szCnonce, szCnonce);
        const std::string strResponse =
            hashHex(strAlgorithm, strHa1 + ":" + strNonce + ":" + szCount + ":" + szCnonce + ":auth:" + strHa2);
        strValue += ", response=\"" + strResponse + "\", qop=auth, nc=" + szCount + ", cnonce=\"" + szCnonce + "\"";
    } else {
        strValue += ", response=\"" + hashHex(strAlgorithm, strHa1 + ":" + strNonce + ":" + strHa2) + "\"";
    }
    if (bNamed)
        strValue += ", algorithm=" + strAlgorithm;
    if (!strOpaque.empty())
        strValue += ", opaque=" + CCommonFuncDEV::quotedString(strOpaque);
    return strValue;
}
