#include "base/XmlParse.h"

#include <tinyxml.h>

#include <vector>

namespace Util {

namespace {

// Walks the text the way TinyXML's parser does, with its own lexical steps
// and node readers, but keeps the open elements in a list instead of on the
// stack. Wherever the parser fails it stops, so what the walk does after such
// a point cannot make the parser go deeper.
class NestingWalk : public TiXmlBase {
public:
    static bool IsDeeperThan(const char* p, unsigned uLimit);

private:
    enum class Kind { kNone, kDeclaration, kComment, kCData, kUnknown, kElement };

    static Kind Identify(const char* p, TiXmlEncoding encoding);
    // A node other than an element, read by TinyXML's reader of its kind;
    // the position after it, or null. A declaration's encoding goes to
    // pDeclared when given.
    static const char* SkipNode(Kind kind, const char* p, TiXmlEncoding encoding, std::string* pDeclared);
    // An element's start tag; when it has content, its end tag joins vOpen.
    // The position after the tag, or null.
    static const char* StartElement(const char* p, TiXmlEncoding encoding, std::vector<std::string>& vOpen);
};

NestingWalk::Kind NestingWalk::Identify(const char* p, TiXmlEncoding encoding)
{
    p = SkipWhiteSpace(p, encoding);
    if (!p || !*p || *p != '<')
        return Kind::kNone;
    if (StringEqual(p, "<?xml", true, encoding))
        return Kind::kDeclaration;
    if (StringEqual(p, "<!--", false, encoding))
        return Kind::kComment;
    if (StringEqual(p, "<![CDATA[", false, encoding))
        return Kind::kCData;
    if (StringEqual(p, "<!", false, encoding))
        return Kind::kUnknown;
    if (IsAlpha(static_cast<unsigned char>(p[1]), encoding) || p[1] == '_')
        return Kind::kElement;
    return Kind::kUnknown;
}

const char* NestingWalk::SkipNode(Kind kind, const char* p, TiXmlEncoding encoding, std::string* pDeclared)
{
    switch (kind) {
    case Kind::kDeclaration: {
        TiXmlDeclaration declaration;
        p = declaration.Parse(p, nullptr, encoding);
        if (pDeclared)
            *pDeclared = declaration.Encoding();
        return p;
    }
    case Kind::kComment: {
        TiXmlComment comment;
        return comment.Parse(p, nullptr, encoding);
    }
    case Kind::kCData: {
        TiXmlText text("");
        text.SetCDATA(true);
        return text.Parse(p, nullptr, encoding);
    }
    default: {
        TiXmlUnknown unknown;
        return unknown.Parse(p, nullptr, encoding);
    }
    }
}

const char* NestingWalk::StartElement(const char* p, TiXmlEncoding encoding, std::vector<std::string>& vOpen)
{
    p = SkipWhiteSpace(p, encoding);
    if (!p || !*p || *p != '<')
        return nullptr;
    p = SkipWhiteSpace(p + 1, encoding);
    std::string name;
    p = ReadName(p, &name, encoding);
    if (!p || !*p)
        return nullptr;
    while (p && *p) {
        p = SkipWhiteSpace(p, encoding);
        if (!p || !*p)
            return nullptr;
        if (*p == '/')
            return p[1] == '>' ? p + 2 : nullptr;
        if (*p == '>') {
            vOpen.push_back("</" + name + ">");
            return p + 1;
        }
        // A repeated attribute fails the parser; the walk need not notice.
        TiXmlAttribute attribute;
        p = attribute.Parse(p, nullptr, encoding);
        if (!p || !*p)
            return nullptr;
    }
    return p;
}

bool NestingWalk::IsDeeperThan(const char* p, unsigned uLimit)
{
    if (!p || !*p)
        return false;
    TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
    const unsigned char* pBytes = reinterpret_cast<const unsigned char*>(p);
    if (pBytes[0] == 0xefU && pBytes[1] == 0xbbU && pBytes[2] == 0xbfU)
        encoding = TIXML_ENCODING_UTF8;

    // The end tags the open elements wait for, the innermost last.
    std::vector<std::string> vOpen;
    p = SkipWhiteSpace(p, encoding);
    // Where the innermost element's text starts when white space is kept.
    const char* pWithWhiteSpace = p;
    while (p && *p) {
        Kind kind = Kind::kNone;
        if (!vOpen.empty() && *p != '<') {
            TiXmlText text("");
            p = text.Parse(IsWhiteSpaceCondensed() ? p : pWithWhiteSpace, nullptr, encoding);
        } else if (!vOpen.empty() && StringEqual(p, "</", false, encoding)) {
            if (!StringEqual(p, vOpen.back().c_str(), false, encoding))
                return false;
            p += vOpen.back().size();
            vOpen.pop_back();
        } else if ((kind = Identify(p, encoding)) == Kind::kNone) {
            return false;
        } else if (kind == Kind::kElement) {
            if (vOpen.size() >= uLimit)
                return true;
            p = StartElement(p, encoding, vOpen);
        } else {
            std::string declared;
            p = SkipNode(kind, p, encoding, &declared);
            // The document's first declaration settles the encoding.
            if (vOpen.empty() && kind == Kind::kDeclaration && encoding == TIXML_ENCODING_UNKNOWN) {
                const char* pDeclared = declared.c_str();
                if (*pDeclared == 0 || StringEqual(pDeclared, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                    StringEqual(pDeclared, "UTF8", true, TIXML_ENCODING_UNKNOWN))
                    encoding = TIXML_ENCODING_UTF8;
                else
                    encoding = TIXML_ENCODING_LEGACY;
            }
        }
        pWithWhiteSpace = p;
        p = SkipWhiteSpace(p, encoding);
    }
    return false;
}

// A text whose last byte starts a UTF-8 sequence leads the parser over the
// terminating zero to read on, up to three bytes further: behind a copy
// padded with zeros it finds only more of them.
std::string Padded(const char* pText)
{
    std::string text(pText ? pText : "");
    text.append(8, '\0');
    return text;
}

} // namespace

bool XmlNestsDeeperThan(const char* pText, unsigned uLimit)
{
    return NestingWalk::IsDeeperThan(Padded(pText).c_str(), uLimit);
}

bool ParseXml(TiXmlDocument& document, const char* pText, std::string& sError)
{
    const std::string text = Padded(pText);
    if (NestingWalk::IsDeeperThan(text.c_str(), kMaxXmlDepth)) {
        sError = "Elements nested deeper than " + std::to_string(kMaxXmlDepth) + " levels";
        return false;
    }
    document.Parse(text.c_str());
    if (document.Error()) {
        sError = document.ErrorDesc() ? document.ErrorDesc() : "";
        return false;
    }
    return true;
}

} // namespace Util
