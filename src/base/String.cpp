#include "base/String.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstring>

namespace {

typedef boost::shared_ptr<std::string> Buffer;

bool IsWhite(unsigned char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

const char* TextOf(const Buffer& p) {
    return p ? p->c_str() : "";
}

// Compared in place: a test of a prefix or suffix makes no copy.
bool SameBytes(const char* pA, const char* pB, size_t uCount, bool bCaseSensitive) {
    if (bCaseSensitive)
        return std::memcmp(pA, pB, uCount) == 0;
    for (size_t u = 0; u < uCount; ++u)
        if (LowerAscii(pA[u]) != LowerAscii(pB[u]))
            return false;
    return true;
}

} // namespace

String String::FromBytes(const char* pBytes, size_t uCount) {
    return String(boost::make_shared<std::string>(pBytes, uCount));
}

String::String(const char* pText) {
    if (pText)
        m_pString = boost::make_shared<std::string>(pText);
}

String::String(const char* pText, int nMax) {
    if (!pText)
        return;
    size_t uCount = nMax > 0 ? strnlen(pText, size_t(nMax)) : 0;
    m_pString = boost::make_shared<std::string>(pText, uCount);
}

String& String::operator=(const char* pText) {
    *this = String(pText);
    return *this;
}

uint32_t String::Length() const {
    return m_pString ? uint32_t(m_pString->size()) : 0;
}

bool String::IsEmpty() const {
    return !m_pString || m_pString->empty();
}

const char* String::CString() const {
    return TextOf(m_pString);
}

String String::NewLine() {
    return String("\n");
}

bool String::operator==(const String& other) const {
    if (m_pString == other.m_pString)
        return true;
    return std::strcmp(TextOf(m_pString), TextOf(other.m_pString)) == 0;
}

bool String::operator==(const char* pText) const {
    return pText && std::strcmp(CString(), pText) == 0;
}

bool String::operator<(const String& other) const {
    if (m_pString == other.m_pString)
        return false;
    // Every String-keyed map compares through here: no calls besides strcmp.
    return std::strcmp(TextOf(m_pString), TextOf(other.m_pString)) < 0;
}

bool String::operator<=(const String& other) const {
    if (m_pString == other.m_pString)
        return true;
    return std::strcmp(TextOf(m_pString), TextOf(other.m_pString)) <= 0;
}

String String::Left(uint32_t uCount) const {
    if (!m_pString)
        return String();
    return FromBytes(m_pString->data(), std::min<size_t>(uCount, m_pString->size()));
}

String String::Mid(uint32_t uPos, checked_value<uint32_t> uCount) const {
    uint32_t uLength = Length();
    if (!m_pString || uPos >= uLength)
        return String();
    uint32_t uAvailable = uLength - uPos;
    uint32_t uTake = uCount.m_bValid ? std::min(uCount.m_val, uAvailable) : uAvailable;
    return FromBytes(m_pString->data() + uPos, uTake);
}

String String::Right(uint32_t uCount) const {
    if (!m_pString)
        return String();
    uint32_t uLength = Length();
    if (uCount >= uLength)
        return *this;
    return FromBytes(m_pString->data() + (uLength - uCount), uCount);
}

void String::Truncate(uint32_t uCount) {
    if (m_pString && uCount < Length())
        Resize(uCount, true);
}

void String::Resize(uint32_t uCount, bool bUTF8) {
    Buffer pNew = m_pString ? boost::make_shared<std::string>(*m_pString) : boost::make_shared<std::string>();
    pNew->resize(uCount, '\0');
    std::string& s = *pNew;
    if (bUTF8 && uCount != 0 && (static_cast<unsigned char>(s[uCount - 1]) & 0x80)) {
        // Find the lead byte of the last character; if the character runs past
        // the new end it was cut, so blank it rather than leave half of it.
        for (uint32_t i = uCount; i-- > 0;) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c >= 192) {
                uint32_t uCharLength = 0;
                while (uCharLength < 7 && (c & (0x80u >> uCharLength)))
                    ++uCharLength;
                if (uint64_t(i) + uCharLength > uCount)
                    std::fill(s.begin() + i, s.end(), '\0');
                break;
            }
        }
    }
    m_pString = pNew;
}

void String::Insert(uint32_t uPos, const String& text) {
    String result = Left(uPos);
    result.Append(text);
    result.Append(Mid(uPos));
    *this = result;
}

void String::Remove(uint32_t uPos, checked_value<uint32_t> uCount) {
    uint32_t uLength = Length();
    if (!m_pString || uPos >= uLength || (uCount.m_bValid && uCount.m_val == 0))
        return;
    uint32_t uAvailable = uLength - uPos;
    uint32_t uTake = uCount.m_bValid ? std::min(uCount.m_val, uAvailable) : uAvailable;
    Buffer pNew = boost::make_shared<std::string>(*m_pString);
    pNew->erase(uPos, uTake);
    m_pString = pNew;
}

void String::Append(const String& text) {
    if (text.IsEmpty())
        return;
    if (IsEmpty()) {
        m_pString = text.m_pString;
        return;
    }
    if (m_pString.use_count() == 1 && m_pString != text.m_pString) {
        // Sole owner: nobody else can see the buffer, so growing it in place
        // is the same as building a new one, without the quadratic copying.
        m_pString->append(*text.m_pString);
        return;
    }
    Buffer pNew = boost::make_shared<std::string>();
    pNew->reserve(m_pString->size() + text.m_pString->size());
    pNew->append(*m_pString).append(*text.m_pString);
    m_pString = pNew;
}

void String::Append(char c) {
    if (m_pString && m_pString.use_count() == 1) {
        m_pString->push_back(c);
        return;
    }
    Buffer pNew = m_pString ? boost::make_shared<std::string>(*m_pString) : boost::make_shared<std::string>();
    pNew->push_back(c);
    m_pString = pNew;
}

String operator+(const String& left, const String& right) {
    String result = left;
    result.Append(right);
    return result;
}

String String::Replace(char from, char to) const {
    Buffer pNew = boost::make_shared<std::string>(CString());
    std::replace(pNew->begin(), pNew->end(), from, to);
    return String(pNew);
}

String String::Replace(const String& from, const String& to) const {
    if (!m_pString)
        return String();
    const char* pText = CString();
    size_t uLength = std::strlen(pText);
    if (uLength == 0)
        return String("");
    const char* pFrom = from.CString();
    size_t uFromLength = std::strlen(pFrom);
    if (uFromLength == 0)
        return *this;
    const char* pTo = to.CString();
    size_t uToLength = std::strlen(pTo);

    std::string result;
    result.reserve(uLength);
    size_t uPos = 0;
    while (uPos < uLength) {
        if (uLength - uPos >= uFromLength && std::memcmp(pText + uPos, pFrom, uFromLength) == 0) {
            result.append(pTo, uToLength);
            uPos += uFromLength;
        } else {
            result.push_back(pText[uPos]);
            ++uPos;
        }
    }
    if (result.empty())
        return String();
    return String(boost::make_shared<std::string>(std::move(result)));
}

String String::ToLower() const {
    if (!m_pString)
        return String();
    Buffer pNew = boost::make_shared<std::string>(CString());
    std::transform(pNew->begin(), pNew->end(), pNew->begin(), LowerAscii);
    return String(pNew);
}

String String::ToUpper() const {
    if (!m_pString)
        return String();
    Buffer pNew = boost::make_shared<std::string>(CString());
    std::transform(pNew->begin(), pNew->end(), pNew->begin(), UpperAscii);
    return String(pNew);
}

String String::Trimmed() const {
    if (IsEmpty())
        return *this;
    const std::string& s = *m_pString;
    if (!IsWhite(s.front()) && !IsWhite(s.back()))
        return *this;
    size_t uFirst = 0;
    while (uFirst < s.size() && IsWhite(s[uFirst]))
        ++uFirst;
    if (uFirst == s.size())
        return String("");
    size_t uLast = s.size() - 1;
    while (IsWhite(s[uLast]))
        --uLast;
    return FromBytes(s.data() + uFirst, uLast - uFirst + 1);
}

String String::Simplified() const {
    if (IsEmpty())
        return *this;
    const std::string& s = *m_pString;
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size() && IsWhite(s[i]))
        ++i;
    while (i < s.size()) {
        if (IsWhite(s[i])) {
            while (i < s.size() && IsWhite(s[i]))
                ++i;
            if (i < s.size())
                out.push_back(' ');
        } else {
            out.push_back(s[i++]);
        }
    }
    return String(boost::make_shared<std::string>(std::move(out)));
}

char* String::Detach(uint32_t uIndex) {
    uint64_t uNeeded = uint64_t(uIndex) + 1;
    if (!m_pString || m_pString.use_count() != 1)
        m_pString = m_pString ? boost::make_shared<std::string>(*m_pString) : boost::make_shared<std::string>();
    if (m_pString->size() < uNeeded)
        m_pString->resize(size_t(uNeeded), '\0');
    return &(*m_pString)[0];
}

checked_value<uint32_t> String::Find(char c, uint32_t uStart, bool bCaseSensitive) const {
    uint32_t uLength = Length();
    if (!m_pString || uStart >= uLength)
        return checked_value<uint32_t>();
    const std::string& s = *m_pString;
    char target = bCaseSensitive ? c : LowerAscii(c);
    for (uint32_t i = uStart; i < uLength; ++i) {
        char here = bCaseSensitive ? s[i] : LowerAscii(s[i]);
        if (here == target)
            return checked_value<uint32_t>(i);
    }
    return checked_value<uint32_t>();
}

checked_value<uint32_t> String::Find(const char* pPattern, uint32_t uStart, bool bCaseSensitive) const {
    uint32_t uLength = Length();
    if (!m_pString || uStart >= uLength)
        return checked_value<uint32_t>();
    if (!pPattern)
        pPattern = "";
    size_t uFound;
    if (bCaseSensitive) {
        uFound = m_pString->find(pPattern, uStart);
    } else {
        String text = ToLower();
        String pattern = String(pPattern).ToLower();
        uFound = text.m_pString->find(pattern.CString(), uStart);
    }
    if (uFound == std::string::npos)
        return checked_value<uint32_t>();
    return checked_value<uint32_t>(uint32_t(uFound));
}

checked_value<uint32_t> String::FindLast(char c, checked_value<uint32_t> uPos, bool bCaseSensitive) const {
    uint32_t uLength = Length();
    if (uLength == 0)
        return checked_value<uint32_t>();
    uint32_t uFrom = uPos.m_bValid ? uPos.m_val : uLength - 1;
    if (uFrom >= uLength)
        return checked_value<uint32_t>();
    const std::string& s = *m_pString;
    char target = bCaseSensitive ? c : LowerAscii(c);
    for (uint32_t i = uFrom + 1; i-- > 0;) {
        char here = bCaseSensitive ? s[i] : LowerAscii(s[i]);
        if (here == target)
            return checked_value<uint32_t>(i);
    }
    return checked_value<uint32_t>();
}

bool String::StartsWith(const String& prefix, bool bCaseSensitive) const {
    return Length() >= prefix.Length() && SameBytes(TextOf(m_pString), TextOf(prefix.m_pString), prefix.Length(),
                                                    bCaseSensitive);
}

bool String::EndsWith(const String& suffix, bool bCaseSensitive) const {
    return Length() >= suffix.Length() && SameBytes(TextOf(m_pString) + (Length() - suffix.Length()),
                                                    TextOf(suffix.m_pString), suffix.Length(), bCaseSensitive);
}

void String::Split(char separator, std::vector<String>& vPieces) const {
    vPieces.clear();
    std::vector<uint32_t> vPositions;
    for (checked_value<uint32_t> found = Find(separator, 0); found.m_bValid; found = Find(separator, found.m_val + 1))
        vPositions.push_back(found.m_val);
    if (vPositions.empty()) {
        vPieces.push_back(*this);
        return;
    }
    vPieces.reserve(vPositions.size() + 1);
    vPieces.push_back(Left(vPositions.front()));
    for (size_t i = 1; i < vPositions.size(); ++i)
        vPieces.push_back(Mid(vPositions[i - 1] + 1, vPositions[i] - vPositions[i - 1] - 1));
    vPieces.push_back(Mid(vPositions.back() + 1));
}

std::vector<String> String::Split(char separator) const {
    std::vector<String> vPieces;
    if (!IsEmpty())
        Split(separator, vPieces);
    return vPieces;
}

String String::Join(const String& separator, const std::vector<String>& vPieces) {
    String result;
    for (size_t i = 0; i < vPieces.size(); ++i) {
        if (i != 0)
            result.Append(separator);
        result.Append(vPieces[i]);
    }
    return result;
}
