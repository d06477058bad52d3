#include "base/XmlParse.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Repeat(const std::string& s, size_t uCount)
{
    std::string out;
    out.reserve(s.size() * uCount);
    for (size_t u = 0; u < uCount; ++u)
        out += s;
    return out;
}

// How many elements TinyXML itself had open at once: it keeps every element
// it started, also when it fails later. Only for texts shallow enough for
// its recursion.
size_t ParsedDepth(std::string text)
{
    // It may read a few bytes past the end (see the padding in the parse).
    text.append(8, '\0');
    TiXmlDocument document;
    document.Parse(text.c_str());
    size_t uDeepest = 0;
    std::vector<std::pair<const TiXmlNode*, size_t>> vPending{{&document, 0}};
    while (!vPending.empty()) {
        const auto [pNode, uDepth] = vPending.back();
        vPending.pop_back();
        uDeepest = std::max(uDeepest, uDepth);
        for (const TiXmlElement* pChild = pNode->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement())
            vPending.push_back({pChild, uDepth + 1});
    }
    return uDeepest;
}

// Texts whose nesting only a walk that reads as the parser does gets right:
// markup inside quotes, comments and character data, and a UTF-8 lead byte
// that swallows the "<" of an end tag.
struct Form {
    const char* pName;
    std::function<std::string(size_t)> make;
    // The depth TinyXML reaches for a size of n.
    std::function<size_t(size_t)> depth;
};

const std::vector<Form>& Forms()
{
    const auto n = [](size_t u) { return u; };
    const auto one = [](size_t) { return size_t(1); };
    const auto two = [](size_t) { return size_t(2); };
    static const std::vector<Form> forms = {
        {"plain", [](size_t u) { return Repeat("<a>", u) + Repeat("</a>", u); }, n},
        {"innermost empty", [](size_t u) { return Repeat("<a>", u - 1) + "<a />" + Repeat("</a>", u - 1); }, n},
        {"empty-tag end in a value", [](size_t u) { return Repeat("<a b=\"/>\">", u); }, n},
        {"end tag in a value", [](size_t u) { return Repeat("<a b='</a>'>", u); }, n},
        {"comment start in the declaration",
         [](size_t u) { return "<?xml version=\">  <!--  \"?>" + Repeat("<a>", u) + "-->"; }, n},
        {"lead byte before end tags, UTF-8",
         [](size_t u) { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Repeat("<a>\xC3</a>", u); }, n},
        {"lead byte before end tags, legacy",
         [](size_t u) { return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Repeat("<a>\xC3</a>", u); }, one},
        {"starts in a comment", [](size_t u) { return "<!--" + Repeat("<a>", u) + "--><r />"; }, one},
        {"starts in character data", [](size_t u) { return "<r><![CDATA[" + Repeat("<a>", u) + "]]></r>"; }, one},
        {"siblings", [](size_t u) { return "<r>" + Repeat("<a x='1'>t</a><!-- c -->", u) + "</r>"; }, two},
    };
    return forms;
}

TEST(XmlParse, RefusesJustWhatNestsDeeperThanTheBoundAsTheParserReadsIt)
{
    for (const Form& form : Forms()) {
        for (size_t uSize : {size_t(Util::kMaxXmlDepth), size_t(Util::kMaxXmlDepth + 1)}) {
            SCOPED_TRACE(std::string(form.pName) + ", " + std::to_string(uSize));
            const std::string text = form.make(uSize);
            ASSERT_EQ(ParsedDepth(text), form.depth(uSize));
            EXPECT_EQ(Util::XmlNestsDeeperThan(text.c_str(), Util::kMaxXmlDepth),
                      form.depth(uSize) > Util::kMaxXmlDepth);
        }
    }
}

TEST(XmlParse, AHundredThousandLevelsAreRefusedUnparsedWithTheReason)
{
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.pName);
        const std::string text = form.make(100000);
        TiXmlDocument document;
        std::string sError;
        const bool bParsed = Util::ParseXml(document, text.c_str(), sError);
        if (form.depth(100000) <= 2) {
            EXPECT_EQ(sError.find("nested"), std::string::npos);
            continue;
        }
        EXPECT_FALSE(bParsed);
        EXPECT_EQ(sError, "Elements nested deeper than 256 levels");
        EXPECT_EQ(document.FirstChild(), nullptr);
    }
}

TEST(XmlParse, TheParsersOwnErrorsAndEmptyTextKeepTheirDescriptions)
{
    const struct {
        const char* pText;
        const char* pError;
    } cases[] = {
        {"", "Error document empty."},
        {"<a><b></a>", "Error reading end tag."},
        {"<a b='1'", "Error parsing Element."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pText);
        TiXmlDocument document;
        std::string sError;
        EXPECT_FALSE(Util::ParseXml(document, c.pText, sError));
        EXPECT_EQ(sError, c.pError);
    }
    TiXmlDocument document;
    std::string sError;
    ASSERT_TRUE(Util::ParseXml(document, "<?xml version=\"1.0\"?><r a=\"1\"><c/></r>", sError));
    EXPECT_STREQ(document.RootElement()->Attribute("a"), "1");
}

TEST(XmlParse, NothingPastTheTextsEndIsRead)
{
    // What lies behind the terminating zero, where a text ending inside a
    // value, a comment, character data or a UTF-8 sequence could lead the
    // parser on.
    const std::string kUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const std::pair<std::string, std::string> cases[] = {
        {"<r a=\"x", " b=\"2\"/>"},        {"<r><!-- x-", "-> <b/></r>"},
        {"<r><![CDATA[x]", "]> <b/></r>"}, {kUtf8 + "<r a='\xC3", " b='2'/>"},
        {kUtf8 + "<r>\xC3", "<b/></r>"},
    };
    for (const auto& [sText, sBehind] : cases) {
        SCOPED_TRACE(sText);
        const std::string memory = sText + '\0' + sBehind;
        TiXmlDocument document;
        std::string sError;
        Util::ParseXml(document, memory.c_str(), sError);
        const TiXmlElement* pRoot = document.RootElement();
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(pRoot->FirstChildElement("b"), nullptr);
        EXPECT_EQ(pRoot->Attribute("b"), nullptr);
        if (const char* pValue = pRoot->Attribute("a")) {
            EXPECT_EQ(std::string(pValue).find("b="), std::string::npos);
        }
    }
}

TEST(XmlParse, NeverAnswersShallowerThanTheParserGoesOnRandomMarkup)
{
    // Pieces that open, close, quote, comment and change the encoding, in
    // random order; a walk that loses step with the parser anywhere
    // answers too shallow for some of them.
    const std::vector<std::string> pieces = {
        "<a>", "<a>", "<a>", "<a>", "<a>", "<a>", "<a c='x'>", "</a>", "</a>", "<a/>", "<a b=\"", "<a b='", "\"", "'", ">", "/>", "/", "=", " ", "b",
        "<!--", "-->", "<![CDATA[", "]]>", "<?xml encoding=\"UTF-8\"?>", "<?xml version='", "?>", "<!DOCTYPE", "\xC3",
        "\xEF\xBB\xBF", "&#x41;", "&", "\n", "<_x>", "</_x>", "<", "</"};
    std::mt19937 random(58);
    const unsigned kLimit = 3;
    size_t uDeep = 0;
    for (int nCase = 0; nCase < 20000; ++nCase) {
        std::string text;
        const size_t uPieces = 1 + random() % 60;
        for (size_t u = 0; u < uPieces; ++u)
            text += pieces[random() % pieces.size()];
        const size_t uDepth = ParsedDepth(text);
        if (uDepth > kLimit) {
            ++uDeep;
            ASSERT_TRUE(Util::XmlNestsDeeperThan(text.c_str(), kLimit)) << text;
        }
    }
    // The pieces give deep cases enough to mean something.
    EXPECT_GT(uDeep, 1000u);
}

} // namespace
