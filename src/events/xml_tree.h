// A parsed XML text, and the walks that the parsers share: elements by local name, texts kept whole.
#pragma once

#include <mxml.h>

#include <cstring>

#include "base/bp_log.h"

namespace ns_OstrelDEV {

/** The name behind the prefix: "tt:Message" and "Message" are both "Message". */
inline const char* xmlLocalName(const char* pszName)
{
    const char* pszColon = pszName ? std::strrchr(pszName, ':') : nullptr;
    return pszColon ? pszColon + 1 : (pszName ? pszName : "");
}

inline bool xmlIsElement(mxml_node_t* pNode, const char* pszLocal)
{
    return mxmlGetType(pNode) == MXML_ELEMENT && std::strcmp(xmlLocalName(mxmlGetElement(pNode)), pszLocal) == 0;
}

/** The first element of that local name after `pFrom` in document order, its descendants first, within `pTop`. */
inline mxml_node_t* xmlFindElement(mxml_node_t* pFrom, mxml_node_t* pTop, const char* pszLocal)
{
    for (mxml_node_t* pNode = mxmlWalkNext(pFrom, pTop, MXML_DESCEND); pNode;
         pNode = mxmlWalkNext(pNode, pTop, MXML_DESCEND))
        if (xmlIsElement(pNode, pszLocal))
            return pNode;
    return nullptr;
}

/** The text of an element, whole (blanks included), or null when it has none. */
inline const char* xmlElementText(mxml_node_t* pElement)
{
    for (mxml_node_t* pChild = mxmlGetFirstChild(pElement); pChild; pChild = mxmlGetNextSibling(pChild))
        if (mxmlGetType(pChild) == MXML_OPAQUE)
            return mxmlGetOpaque(pChild);
    return nullptr;
}

/** The next element sibling, whatever text lies between. */
inline mxml_node_t* xmlNextElement(mxml_node_t* pNode)
{
    for (pNode = mxmlGetNextSibling(pNode); pNode; pNode = mxmlGetNextSibling(pNode))
        if (mxmlGetType(pNode) == MXML_ELEMENT)
            return pNode;
    return nullptr;
}

inline mxml_node_t* xmlFirstElement(mxml_node_t* pParent)
{
    mxml_node_t* pChild = mxmlGetFirstChild(pParent);
    return mxmlGetType(pChild) == MXML_ELEMENT ? pChild : xmlNextElement(pChild);
}

/**
 * Owns the document of one text. Texts stay opaque, so that a value with blanks ("2019-03-01 08:00:00") is kept
 * whole; Mini-XML's complaints go to the log instead of the host's terminal.
 */
class CXmlTree {
public:
    explicit CXmlTree(const char* pszText)
    {
        if (!pszText)
            return;
        mxmlSetErrorCallback(&CXmlTree::logError);
        m_pTop = mxmlNewXML("1.0");
        if (m_pTop && !mxmlLoadString(m_pTop, pszText, MXML_OPAQUE_CALLBACK)) {
            mxmlDelete(m_pTop);
            m_pTop = nullptr;
        }
    }
    ~CXmlTree()
    {
        if (m_pTop)
            mxmlDelete(m_pTop);
    }
    CXmlTree(const CXmlTree&) = delete;
    CXmlTree& operator=(const CXmlTree&) = delete;

    /** The document's top, null when the text could not be read. */
    mxml_node_t* top() const { return m_pTop; }
    /** The first element of that name after `pFrom` (the top when null), through the rest of the document. */
    mxml_node_t* find(const char* pszLocal, mxml_node_t* pFrom = nullptr) const
    {
        return m_pTop ? xmlFindElement(pFrom ? pFrom : m_pTop, m_pTop, pszLocal) : nullptr;
    }

private:
    static void logError(const char* pszMessage) { TLOG(4, "Mini-XML: %s", pszMessage ? pszMessage : ""); }

    mxml_node_t* m_pTop = nullptr;
};

} // namespace ns_OstrelDEV
