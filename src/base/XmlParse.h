#pragma once

#include <string>

class TiXmlDocument;

// XML text through TinyXML, whose parser descends one call level for each
// level of element nesting: a deep enough document runs it out of stack.
// Every XML reader of ours parses through here.
namespace Util {

// Far deeper than anything we write.
constexpr unsigned kMaxXmlDepth = 256;

// Whether TinyXML's parse of the NUL-terminated text would have more than
// uLimit elements open at once. Found without recursion, by the parser's own
// steps; past a point where the parser would fail, the answer may err
// towards true. Nothing past the text's end is read. [any]
bool XmlNestsDeeperThan(const char* pText, unsigned uLimit);

// Parses the NUL-terminated text into the document; nothing past its end is
// ever read, whatever the text's last bytes are. False, with the reason
// in sError, when the elements nest deeper than kMaxXmlDepth (the parser
// then never sees the text) or when TinyXML fails (its error description).
// [any]
bool ParseXml(TiXmlDocument& document, const char* pText, std::string& sError);

} // namespace Util
