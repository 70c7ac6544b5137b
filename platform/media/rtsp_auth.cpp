// The challenges of an RTSP server (RFC 7235 section 4.1) and their answers: Basic (RFC 7617), and Digest with MD5
// or SHA-256 and their -sess forms (RFC 7616).
#include "platform/media/rtsp_wire.h"

#include "base/common_func.h"
#include "platform/media/rtsp_text.h"

#include <cstdio>

namespace trgst::rtsp {

namespace {

bool isTokenChar(char c)
{
    const auto uc = static_cast<unsigned char>(c);
    return uc > 0x20 && uc < 0x7f && !std::strchr("()<>@,;:\\\"/[]?={}", c);
}

// Reads the challenges of one header value with RFC 7235's grammar, by position.
class ChallengeReader {
public:
    explicit ChallengeReader(std::string_view strValue) : m_strValue(strValue) {}

    void readAll(std::vector<Challenge>& vecChallenges)
    {
        for (;;) {
            skip(" \t,");
            if (m_uiPos >= m_strValue.size() || vecChallenges.size() >= kMaxChallenges)
                return;
            const std::string_view strScheme = token();
            if (strScheme.empty()) {
                // Not a challenge (a token68's padding, stray characters): on from the next comma.
                skipPastComma();
                continue;
            }
            Challenge challenge;
            bool bKnown = true;
            bool bHasNonce = false;
            bool bAlgorithmKnown = true;
            if (equalsNoCase(strScheme, "Basic"))
                challenge.eScheme = AuthScheme::Basic;
            else if (equalsNoCase(strScheme, "Digest"))
                challenge.eScheme = AuthScheme::Digest;
            else
                bKnown = false;
            // auth-params until a token that is not followed by "=": the next challenge's scheme.
            for (;;) {
                skip(" \t");
                const std::size_t uiParamStart = m_uiPos;
                const std::string_view strName = token();
                skip(" \t");
                if (strName.empty() || m_uiPos >= m_strValue.size() || m_strValue[m_uiPos] != '=') {
                    m_uiPos = uiParamStart;
                    if (!strName.empty())
                        break;
                    // A token68 or stray characters: step over up to the next comma.
                    if (!skipPastComma())
                        break;
                    continue;
                }
                ++m_uiPos;
                skip(" \t");
                std::string strParam;
                if (!value(strParam))
                    return; // an unterminated quoted string spoils the rest of the value
                if (equalsNoCase(strName, "realm"))
                    challenge.strRealm = strParam;
                else if (equalsNoCase(strName, "nonce")) {
                    challenge.strNonce = strParam;
                    bHasNonce = !strParam.empty();
                } else if (equalsNoCase(strName, "opaque"))
                    challenge.strOpaque = strParam;
                else if (equalsNoCase(strName, "stale"))
                    challenge.bStale = equalsNoCase(strParam, "true");
                else if (equalsNoCase(strName, "userhash"))
                    challenge.bUserhash = equalsNoCase(strParam, "true");
                else if (equalsNoCase(strName, "algorithm")) {
                    challenge.bAlgorithmNamed = true;
                    bAlgorithmKnown = readAlgorithm(strParam, challenge.eAlgorithm);
                } else if (equalsNoCase(strName, "qop"))
                    challenge.vecQop = qopList(strParam);
                // After a value comes a comma, else what follows up to the next one is stepped over.
                if (!skipPastComma())
                    break;
                skip(" \t,");
            }
            const bool bDigestOk = challenge.eScheme != AuthScheme::Digest || (bHasNonce && bAlgorithmKnown);
            if (bKnown && bDigestOk)
                vecChallenges.push_back(std::move(challenge));
        }
    }

private:
    // Moves past the next comma (true), or to the end when there is none (false).
    bool skipPastComma()
    {
        const std::size_t uiComma = m_strValue.find(',', m_uiPos);
        m_uiPos = uiComma == std::string_view::npos ? m_strValue.size() : uiComma + 1;
        return uiComma != std::string_view::npos;
    }

    void skip(const char* pszChars)
    {
        while (m_uiPos < m_strValue.size() && std::strchr(pszChars, m_strValue[m_uiPos]))
            ++m_uiPos;
    }

    std::string_view token()
    {
        const std::size_t uiStart = m_uiPos;
        while (m_uiPos < m_strValue.size() && isTokenChar(m_strValue[m_uiPos]))
            ++m_uiPos;
        return m_strValue.substr(uiStart, m_uiPos - uiStart);
    }

    // A token or a quoted string (RFC 7230 section 3.2.6), unescaped.
    bool value(std::string& strOut)
    {
        if (m_uiPos >= m_strValue.size() || m_strValue[m_uiPos] != '"') {
            strOut = std::string(token());
            return true;
        }
        for (++m_uiPos; m_uiPos < m_strValue.size(); ++m_uiPos) {
            char c = m_strValue[m_uiPos];
            if (c == '"') {
                ++m_uiPos;
                return true;
            }
            if (c == '\\') {
                if (++m_uiPos == m_strValue.size())
                    return false;
                c = m_strValue[m_uiPos];
            }
            strOut += c;
        }
        return false;
    }

    static bool readAlgorithm(std::string_view strName, DigestAlgorithm& eAlgorithm)
    {
        static const std::pair<const char*, DigestAlgorithm> kAlgorithms[] = {
            {"MD5", DigestAlgorithm::Md5},
            {"MD5-sess", DigestAlgorithm::Md5Sess},
            {"SHA-256", DigestAlgorithm::Sha256},
            {"SHA-256-sess", DigestAlgorithm::Sha256Sess},
        };
        for (const auto& algorithm : kAlgorithms)
            if (equalsNoCase(strName, algorithm.first)) {
                eAlgorithm = algorithm.second;
                return true;
            }
        return false;
    }

    static std::vector<std::string> qopList(std::string_view strList)
    {
        std::vector<std::string> vecQop;
        std::size_t uiStart = 0;
        while (uiStart <= strList.size()) {
            std::size_t uiEnd = strList.find(',', uiStart);
            if (uiEnd == std::string_view::npos)
                uiEnd = strList.size();
            const std::string_view strOption = trim(strList.substr(uiStart, uiEnd - uiStart));
            if (!strOption.empty())
                vecQop.push_back(lowered(strOption));
            uiStart = uiEnd + 1;
        }
        return vecQop;
    }

    std::string_view m_strValue;
    std::size_t m_uiPos = 0;
};

std::string hashHex(DigestAlgorithm eAlgorithm, const std::string& strText)
{
    return CCommonFuncDEV::digestHex(eAlgorithm == DigestAlgorithm::Sha256 || eAlgorithm == DigestAlgorithm::Sha256Sess,
                                     strText);
}

const char* algorithmName(DigestAlgorithm eAlgorithm)
{
    switch (eAlgorithm) {
    case DigestAlgorithm::Md5:
        return "MD5";
    case DigestAlgorithm::Md5Sess:
        return "MD5-sess";
    case DigestAlgorithm::Sha256:
        return "SHA-256";
    case DigestAlgorithm::Sha256Sess:
        return "SHA-256-sess";
    }
    return "MD5";
}

bool offersAuth(const Challenge& challenge)
{
    if (challenge.vecQop.empty())
        return true;
    for (const std::string& strQop : challenge.vecQop)
        if (strQop == "auth")
            return true;
    return false;
}

} // namespace

std::vector<Challenge> parseChallenges(const Headers& headers)
{
    std::vector<Challenge> vecChallenges;
    for (const auto& item : headers.items)
        if (equalsNoCase(item.first, "WWW-Authenticate"))
            ChallengeReader(item.second).readAll(vecChallenges);
    return vecChallenges;
}

const Challenge* chooseChallenge(const std::vector<Challenge>& vecChallenges, bool bAllowBasic)
{
    const Challenge* pChosen = nullptr;
    int iChosenRank = 0;
    for (const Challenge& challenge : vecChallenges) {
        int iRank = 0;
        if (challenge.eScheme == AuthScheme::Basic)
            iRank = bAllowBasic ? 1 : 0;
        else if (offersAuth(challenge))
            iRank =
                challenge.eAlgorithm == DigestAlgorithm::Sha256 || challenge.eAlgorithm == DigestAlgorithm::Sha256Sess
                    ? 3
                    : 2;
        if (iRank > iChosenRank) {
            pChosen = &challenge;
            iChosenRank = iRank;
        }
    }
    return pChosen;
}

std::string authorization(const Challenge& challenge, std::string_view strUser, std::string_view strPassword,
                          std::string_view strMethod, std::string_view strUri, unsigned uiNonceCount,
                          std::string_view strCnonce)
{
    const std::string strUserText(strUser);
    if (challenge.eScheme == AuthScheme::Basic) {
        const std::string strPlain = strUserText + ":" + std::string(strPassword);
        if (strPlain.size() > 0xffffff)
            return std::string();
        std::string strCoded((strPlain.size() + 2) / 3 * 4 + 1, '\0');
        const std::uint32_t uiCoded =
            CCommonFuncDEV::Base64Encode(reinterpret_cast<const unsigned char*>(strPlain.data()),
                                         static_cast<std::uint32_t>(strPlain.size()), &strCoded[0]);
        strCoded.resize(uiCoded);
        return "Basic " + strCoded;
    }
    if (!offersAuth(challenge))
        return std::string();
    const DigestAlgorithm eAlgorithm = challenge.eAlgorithm;
    const bool bSess = eAlgorithm == DigestAlgorithm::Md5Sess || eAlgorithm == DigestAlgorithm::Sha256Sess;
    const bool bQop = !challenge.vecQop.empty();
    const std::string strCnonceText(strCnonce);
    std::string strHa1 = hashHex(eAlgorithm, strUserText + ":" + challenge.strRealm + ":" + std::string(strPassword));
    if (bSess)
        strHa1 = hashHex(eAlgorithm, strHa1 + ":" + challenge.strNonce + ":" + strCnonceText);
    const std::string strHa2 = hashHex(eAlgorithm, std::string(strMethod) + ":" + std::string(strUri));
    char szCount[9] = {};
    std::snprintf(szCount, sizeof szCount, "%08x", uiNonceCount);
    const std::string strResponse = bQop ? hashHex(eAlgorithm, strHa1 + ":" + challenge.strNonce + ":" + szCount + ":" +
                                                                   strCnonceText + ":auth:" + strHa2)
                                         : hashHex(eAlgorithm, strHa1 + ":" + challenge.strNonce + ":" + strHa2);
    const std::string strName =
        challenge.bUserhash ? hashHex(eAlgorithm, strUserText + ":" + challenge.strRealm) : strUserText;
    std::string strValue = "Digest username=" + CCommonFuncDEV::quotedString(strName) +
                           ", realm=" + CCommonFuncDEV::quotedString(challenge.strRealm) +
                           ", nonce=" + CCommonFuncDEV::quotedString(challenge.strNonce) +
                           ", uri=" + CCommonFuncDEV::quotedString(strUri) + ", response=\"" + strResponse + "\"";
    if (challenge.bAlgorithmNamed || bSess)
        strValue += std::string(", algorithm=") + algorithmName(eAlgorithm);
    if (bQop)
        strValue += std::string(", qop=auth, nc=") + szCount;
    if (bQop || bSess)
        strValue += ", cnonce=" + CCommonFuncDEV::quotedString(strCnonce);
    if (!challenge.strOpaque.empty())
        strValue += ", opaque=" + CCommonFuncDEV::quotedString(challenge.strOpaque);
    if (challenge.bUserhash)
        strValue += ", userhash=true";
    return strValue;
}

} // namespace trgst::rtsp
