#pragma once

#include "base/CheckedValue.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The system's text value. Copies share one immutable byte buffer (atomic
// reference count), so copying and dropping is cheap on any thread; one String
// object is never changed by two threads at once. A null String (no buffer)
// reads, compares and sorts as the empty text. Lengths and positions count
// bytes; the bytes are UTF-8 by convention; case mapping is ASCII only.
// Every function is [any]: none keeps shared state, none throws.
class String {
public:
    // 16-bit units ending in a 0 unit, freed as an array; null on failure.
    typedef boost::shared_array<char16_t> UTF16Array;

    // Encoding selectors of the text conversions: 2 is Mac Roman, every other
    // value UTF-8.
    enum { kEncodingUTF8 = 1, kEncodingMacRoman = 2 };

    // --- Construction -------------------------------------------------------
    String() = default;
    // Null for a null pointer; otherwise a new buffer (non-null when empty).
    String(const char* pText);
    // Bytes up to the first NUL or nMax, whichever comes first; nMax <= 0
    // gives an empty text; a null pointer gives null.
    String(const char* pText, int nMax);
    // NUL-terminated UTF-32 text; null when it is not valid or has no 0 unit
    // among its first 100000 units.
    explicit String(const char32_t* pUTF32);
    // NUL-terminated UTF-16 text, stored as UTF-8 or, for kEncodingMacRoman,
    // Mac Roman; null for a null pointer or when it cannot be converted.
    String(const char16_t* pUTF16, int nEncoding);

    String& operator=(const char* pText);

    // --- Reading ------------------------------------------------------------
    uint32_t Length() const;
    bool IsEmpty() const;
    // Never null: the empty text for a null String.
    const char* CString() const;
    static String NewLine();

    // --- Comparison (null reads as empty) -------------------------------------
    // Byte-equal up to the first NUL.
    bool operator==(const String& other) const;
    // A null pointer equals nothing.
    bool operator==(const char* pText) const;
    bool operator!=(const String& other) const { return !(*this == other); }
    bool operator!=(const char* pText) const { return !(*this == pText); }
    // strcmp order (unsigned bytes): the key order of every String-keyed map.
    bool operator<(const String& other) const;
    bool operator<=(const String& other) const;

    // --- Cutting and editing ---------------------------------------------------
    String Left(uint32_t uCount) const;
    String Mid(uint32_t uPos, checked_value<uint32_t> uCount = checked_value<uint32_t>()) const;
    String Right(uint32_t uCount) const;
    // Shortens to uCount bytes without leaving half a UTF-8 character.
    void Truncate(uint32_t uCount);
    // Sets the length to uCount (new bytes NUL); with bUTF8 an incomplete last
    // UTF-8 character is blanked with NULs.
    void Resize(uint32_t uCount, bool bUTF8);
    void Insert(uint32_t uPos, const String& text);
    void Remove(uint32_t uPos, checked_value<uint32_t> uCount = checked_value<uint32_t>());
    void Append(const String& text);
    void Append(char c);
    String Replace(char from, char to) const;
    String Replace(const String& from, const String& to) const;
    String ToLower() const;
    String ToUpper() const;
    String Trimmed() const;
    String Simplified() const;
    // Makes the buffer this String's own, at least uIndex + 1 bytes long (new
    // bytes NUL), and returns its first byte for writing in place. The pointer
    // is valid until the String is next changed.
    char* Detach(uint32_t uIndex);

    // --- Searching ------------------------------------------------------------
    checked_value<uint32_t> Find(char c, uint32_t uStart = 0, bool bCaseSensitive = true) const;
    // A null pattern counts as empty; an empty pattern is found at uStart.
    checked_value<uint32_t> Find(const char* pPattern, uint32_t uStart = 0, bool bCaseSensitive = true) const;
    // Searches backwards from uPos (default: the last byte).
    checked_value<uint32_t> FindLast(char c, checked_value<uint32_t> uPos = checked_value<uint32_t>(),
                                     bool bCaseSensitive = true) const;
    bool StartsWith(const String& prefix, bool bCaseSensitive = true) const;
    bool EndsWith(const String& suffix, bool bCaseSensitive = true) const;

    // --- Splitting and joining --------------------------------------------------
    // Clears vPieces, then fills it with the pieces between separators, empty
    // pieces kept; a text without the separator gives one piece (null for null).
    void Split(char separator, std::vector<String>& vPieces) const;
    // The same pieces, but none for a null or empty text.
    std::vector<String> Split(char separator) const;
    static String Join(const String& separator, const std::vector<String>& vPieces);

    // --- Placeholder substitution ---------------------------------------------
    // Each form replaces the first occurrence of the lowest-numbered "%0".."%9"
    // with its argument, or appends the argument when no placeholder is left.
    String Arg(const String& arg) const;
    String Arg(const char* pArg) const;
    // Radix 2..36 (otherwise 10); radix 16 shows the 32-bit two's complement.
    String Arg(int nValue, int nRadix = 10, checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(unsigned int uValue, int nRadix = 10,
               checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(short nValue, int nRadix = 10, checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(unsigned short uValue, int nRadix = 10,
               checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    // 64-bit values: decimal, or upper-case hexadecimal for radix 16.
    String Arg(long long nValue, int nRadix = 10,
               checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(long nValue, int nRadix = 10, checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(unsigned long long uValue, int nRadix = 10,
               checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(unsigned long uValue, int nRadix = 10,
               checked_value<uint32_t> uWidth = checked_value<uint32_t>()) const;
    String Arg(char c) const;
    // nDecimals -1: the default precision; at most 99. Format letter e, f, g
    // (either case), otherwise f. "." and "," show as the user's decimal
    // separator. A float -0 prints without its sign, a double -0 with it.
    String Arg(float fValue, int nDecimals = -1, checked_value<char> format = checked_value<char>()) const;
    String Arg(double dValue, int nDecimals = -1, checked_value<char> format = checked_value<char>()) const;

    static String Number(unsigned int uValue, int nRadix = 10,
                         checked_value<uint32_t> uWidth = checked_value<uint32_t>());
    static String Number(int nValue, int nRadix = 10, checked_value<uint32_t> uWidth = checked_value<uint32_t>());
    static String Number(float fValue, int nDecimals = -1, checked_value<char> format = checked_value<char>());

    // --- Number parsing (never throws; failure is an invalid result) ----------
    // ".", "," and the user's decimal separator all read as the decimal point;
    // full-width digits, stops and minus signs are accepted.
    checked_value<int> ToInt(int nRadix = 10) const;
    checked_value<unsigned int> ToUInt(int nRadix = 10) const;
    checked_value<uint64_t> ToUInt64(int nRadix = 10) const;
    checked_value<double> ToDouble() const;
    checked_value<float> ToFloat() const;
    // The text as the parsers read it.
    String NormalizeNumberText() const;

    // Reads the user's decimal separator; runs once among the static
    // initialisers, before any number is formatted.
    static void InitDecimalSeparator();

    // --- Text conversions -----------------------------------------------------
    // The text read as UTF-8 or, for kEncodingMacRoman, as Mac Roman; null when
    // it is not valid or longer than 100000 UTF-16 units.
    UTF16Array ToUTF16(int nEncoding = kEncodingUTF8) const;

private:
    explicit String(const boost::shared_ptr<std::string>& pString) : m_pString(pString) {}
    static String FromBytes(const char* pBytes, size_t uCount);

    boost::shared_ptr<std::string> m_pString;
};

// A copy of the left side with the right side appended; a null byte text
// counts as empty.
String operator+(const String& left, const String& right);
