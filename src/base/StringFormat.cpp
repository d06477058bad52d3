/*
 * Turns numbers into text, puts text into placeholders and reads numbers back. The numeric Arg
 * overloads first format their value and then hand the result to Arg(const String&), which alone
 * does the substitution. Floating-point output uses the user's decimal separator, kept in one
 * atomic that all threads share. The parsers go through NormalizeNumberText, which maps the
 * separators to the C locale's decimal point, because that is the one strtod accepts.
 */
#include "base/String.h"
#include "base/StringTestHooks.h"

#include "base/primitives/Copy.h"
#include "platform/Locale.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Written once at load (and by tests); relaxed access is enough for a value
// that never changes while numbers are being formatted.
std::atomic<char> s_userDecimalSeparator('.');

// Exists for its side effect: the comma expression runs InitDecimalSeparator during static
// initialisation and then yields true. Until it has run, the separator is '.'.
const bool s_bDecimalSeparatorRead = (String::InitDecimalSeparator(), true);

// Indexed by digit value, 0 to 35, which is why no radix above 36 can be formatted.
const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

char UserDecimalSeparator() {
    return s_userDecimalSeparator.load(std::memory_order_relaxed);
}

// Pads on the left and never shortens; an invalid width means no padding. The signed formatters
// add the minus afterwards, so it does not count towards the width: -7 with width 3 gives "-007".
void PadWithZeros(std::string& digits, checked_value<uint32_t> uWidth) {
    if (uWidth.m_bValid && digits.size() < uWidth.m_val)
        digits.insert(0, uWidth.m_val - digits.size(), '0');
}

std::string FormatUnsigned32(uint32_t uValue, int nRadix, checked_value<uint32_t> uWidth) {
    // Radix 0 would divide by zero, radix 1 would never finish the loop below, and one above 36
    // would index past kDigits.
    if (nRadix < 2 || nRadix > 36)
        nRadix = 10;
    // Radix 2 needs the most room, 32 digits. No terminating NUL is needed because the string is
    // built from a pointer pair.
    char buffer[33];
    char* pEnd = buffer + sizeof(buffer);
    char* p = pEnd;
    // Fills the buffer from its end, as the lowest digit comes out first. Testing after the body
    // makes 0 print as "0" and not as an empty text.
    do {
        *--p = kDigits[uValue % uint32_t(nRadix)];
        uValue /= uint32_t(nRadix);
    } while (uValue != 0);
    std::string digits(p, pEnd);
    PadWithZeros(digits, uWidth);
    return digits;
}

std::string FormatSigned32(int nValue, int nRadix, checked_value<uint32_t> uWidth) {
    // The magnitude in unsigned arithmetic, so -2147483648 needs no special case.
    uint32_t uMagnitude = nValue < 0 ? 0u - uint32_t(nValue) : uint32_t(nValue);
    std::string text = FormatUnsigned32(uMagnitude, nRadix, uWidth);
    if (nValue < 0)
        text.insert(0, 1, '-');
    return text;
}

std::string FormatSigned64(long long nValue, int nRadix, checked_value<uint32_t> uWidth) {
    char buffer[32];
    // Hexadecimal shows the two's complement, so -1 gives sixteen F digits and no minus; the sign
    // handling below then has nothing to do.
    if (nRadix == 16)
        std::snprintf(buffer, sizeof(buffer), "%llX", static_cast<unsigned long long>(nValue));
    else
        std::snprintf(buffer, sizeof(buffer), "%lld", nValue);
    std::string text(buffer);
    // The minus is taken off before padding and put back after it, otherwise the zeros would land
    // in front of it: "00-5" instead of "-0005" for width 4.
    bool bNegative = !text.empty() && text[0] == '-';
    if (bNegative)
        text.erase(0, 1);
    PadWithZeros(text, uWidth);
    if (bNegative)
        text.insert(0, 1, '-');
    return text;
}

std::string FormatUnsigned64(unsigned long long uValue, int nRadix, checked_value<uint32_t> uWidth) {
    // The longest result is 20 decimal digits, so the output always fits.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), nRadix == 16 ? "%llX" : "%llu", uValue);
    std::string text(buffer);
    PadWithZeros(text, uWidth);
    return text;
}

String FormatFloating(double dValue, int nDecimals, checked_value<char> format) {
    char letter = 'f';
    // strchr also matches the terminating NUL of its list, so a '\0' format has to be ruled out
    // separately.
    if (format.m_bValid && std::strchr("eEfFgG", format.m_val) && format.m_val != '\0')
        letter = format.m_val;
    bool bUpper = letter >= 'A' && letter <= 'Z';

    // The longest output is a sign, 309 integer digits, a point and 99 decimals, 410 characters in
    // all, well within the buffer.
    char buffer[1024];
    int nPrinted;
    if (std::isnan(dValue)) {
        // The C library shows the sign bit of a NaN ("-nan"); a NaN has no sign.
        nPrinted = std::snprintf(buffer, sizeof(buffer), "%s", bUpper ? "NAN" : "nan");
    } else {
        char pattern[5] = {'%', '.', '*', letter, '\0'};
        if (nDecimals != -1) {
            // The cast turns a negative count into a huge one, so any negative value except -1
            // ends up as 99 decimals, like a count above 99.
            unsigned uPrecision = unsigned(nDecimals) > 99 ? 99 : unsigned(nDecimals);
            nPrinted = std::snprintf(buffer, sizeof(buffer), pattern, int(uPrecision), dValue);
        } else {
            // Without a precision printf uses six: 1.5 with 'f' prints as "1.500000".
            char plain[3] = {'%', letter, '\0'};
            nPrinted = std::snprintf(buffer, sizeof(buffer), plain, dValue);
        }
    }
    if (nPrinted < 0)
        nPrinted = 0;
    // snprintf returns the length it wanted to write, which may exceed what it stored, hence the
    // clamp.
    uint32_t uLength = uint32_t(nPrinted) < sizeof(buffer) ? uint32_t(nPrinted) : uint32_t(sizeof(buffer) - 1);

    char converted[sizeof(buffer)];
    const char separator = UserDecimalSeparator();
    // printf writes the C locale's decimal point, which may be either character. No grouping is
    // requested, so at most one byte changes here.
    for (uint32_t i = 0; i < uLength; ++i)
        converted[i] = (buffer[i] == '.' || buffer[i] == ',') ? separator : buffer[i];
    Util::CopyBytes(uLength, converted, buffer);
    return String(buffer, int(uLength));
}

// The first byte of the process's numeric-locale decimal point, as strtod
// reads it.
char LocaleDecimalPoint() {
    const std::lconv* pConv = std::localeconv();
    if (!pConv || !pConv->decimal_point || pConv->decimal_point[0] == '\0')
        return '.';
    return pConv->decimal_point[0];
}

// Space and the control characters 9 to 13, tab to carriage return. Unlike isspace, the result
// does not depend on the locale.
bool IsWhite(char c) {
    return c == ' ' || (c >= 9 && c <= 13);
}

// Returns -1 both for a character that is no digit and for a digit too large for the radix, such
// as '8' in radix 8, so one test ends the caller's loop.
int DigitValue(char c, int nRadix) {
    int nValue;
    if (c >= '0' && c <= '9')
        nValue = c - '0';
    else if (c >= 'a' && c <= 'z')
        nValue = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        nValue = c - 'A' + 10;
    else
        return -1;
    return nValue < nRadix ? nValue : -1;
}

// Reads optional white space, a sign (when allowed), at least one digit and
// trailing white space. False for anything else or on overflow of UInt.
template <typename UInt>
bool ParseInteger(const char* p, int nRadix, bool bAllowMinus, UInt& uMagnitude, bool& bNegative) {
    uMagnitude = 0;
    bNegative = false;
    // An unusable radix is refused here, whereas FormatUnsigned32 falls back to 10.
    if (nRadix < 2 || nRadix > 36)
        return false;
    while (IsWhite(*p))
        ++p;
    if (*p == '-' && bAllowMinus) {
        bNegative = true;
        ++p;
    } else if (*p == '+') {
        ++p;
    }
    // Refuses an empty text, a lone sign, and a minus that was not allowed. Prefixes are not
    // understood either: "0x1F" in radix 16 reads the 0 and then fails at the 'x'.
    if (DigitValue(*p, nRadix) < 0)
        return false;
    const UInt uMax = UInt(~UInt(0));
    for (int nDigit; (nDigit = DigitValue(*p, nRadix)) >= 0; ++p) {
        // Tests before multiplying, since unsigned arithmetic would wrap unnoticed. For 32 bits
        // and radix 10, 429496729 followed by 5 passes (4294967290 / 10 = 429496729), while
        // followed by 6 the limit drops to 429496728 and the text is refused.
        if (uMagnitude > (uMax - UInt(nDigit)) / UInt(nRadix))
            return false;
        uMagnitude = uMagnitude * UInt(nRadix) + UInt(nDigit);
    }
    while (IsWhite(*p))
        ++p;
    return *p == '\0';
}

} // namespace

char StringTestHooks::SetUserDecimalSeparator(char separator) {
    // Returns the separator that was in force, so that a test can put it back.
    return s_userDecimalSeparator.exchange(separator);
}

void String::InitDecimalSeparator() {
    s_userDecimalSeparator.store(Platform::Locale::ReadUserDecimalSeparator());
}

// --- Substitution ------------------------------------------------------------

String String::Arg(const String& arg) const {
    // With no text to search, the result is the argument itself; a null argument therefore gives a
    // null String.
    if (IsEmpty())
        return arg;
    const std::string& s = *m_pString;
    size_t uFound = 0;
    char lowest = 0;
    bool bFound = false;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        // The strict comparison keeps the first of equal placeholders. "%1 %0 %0" with "a" gives
        // "%1 a %0", and a second call with "b" gives "%1 a b".
        if (s[i] == '%' && s[i + 1] >= '0' && s[i + 1] <= '9' && (!bFound || s[i + 1] < lowest)) {
            uFound = i;
            lowest = s[i + 1];
            bFound = true;
        }
    }
    if (!bFound) {
        String result = *this;
        result.Append(arg);
        return result;
    }
    // One buffer of the final length: names are formatted by the thousand
    // when an instance is made.
    const size_t uArgLength = arg.Length();
    auto pResult = boost::make_shared<std::string>();
    // The two bytes taken off are the placeholder, which is certain to exist here: "a%0b" with
    // "xyz" needs 4 - 2 + 3 = 5 bytes.
    pResult->reserve(s.size() - 2 + uArgLength);
    pResult->append(s, 0, uFound);
    // A null argument has length 0 but no buffer, so this test also guards the dereference.
    if (uArgLength != 0)
        pResult->append(*arg.m_pString);
    pResult->append(s, uFound + 2, std::string::npos);
    return String(pResult);
}

String String::Arg(const char* pArg) const {
    return Arg(String(pArg));
}

String String::Arg(int nValue, int nRadix, checked_value<uint32_t> uWidth) const {
    // Radix 16 takes the unsigned path, so -1 becomes "FFFFFFFF"; every other radix shows a minus
    // sign and the magnitude.
    std::string text = nRadix == 16 ? FormatUnsigned32(uint32_t(nValue), nRadix, uWidth)
                                    : FormatSigned32(nValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(unsigned int uValue, int nRadix, checked_value<uint32_t> uWidth) const {
    std::string text = FormatUnsigned32(uValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(short nValue, int nRadix, checked_value<uint32_t> uWidth) const {
    // A short takes the signed path for radix 16 too, so -1 gives "-1" there.
    std::string text = FormatSigned32(nValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(unsigned short uValue, int nRadix, checked_value<uint32_t> uWidth) const {
    // Each unsigned short fits in an int as a non-negative value, so no minus can appear.
    std::string text = FormatSigned32(uValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(long long nValue, int nRadix, checked_value<uint32_t> uWidth) const {
    std::string text = FormatSigned64(nValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(long nValue, int nRadix, checked_value<uint32_t> uWidth) const {
    // Widening keeps the sign, so a negative long in radix 16 shows all sixteen digits whatever
    // the size of long on the platform.
    return Arg(static_cast<long long>(nValue), nRadix, uWidth);
}

String String::Arg(unsigned long long uValue, int nRadix, checked_value<uint32_t> uWidth) const {
    std::string text = FormatUnsigned64(uValue, nRadix, uWidth);
    return Arg(FromBytes(text.data(), text.size()));
}

String String::Arg(unsigned long uValue, int nRadix, checked_value<uint32_t> uWidth) const {
    return Arg(static_cast<unsigned long long>(uValue), nRadix, uWidth);
}

String String::Arg(char c) const {
    return Arg(FromBytes(&c, 1));
}

String String::Arg(float fValue, int nDecimals, checked_value<char> format) const {
    // Adding +0.0f turns -0 into +0 and leaves other values as they are; that is what drops the
    // sign of a negative zero.
    return Arg(FormatFloating(double(fValue + 0.0f), nDecimals, format));
}

String String::Arg(double dValue, int nDecimals, checked_value<char> format) const {
    return Arg(FormatFloating(dValue, nDecimals, format));
}

String String::Number(unsigned int uValue, int nRadix, checked_value<uint32_t> uWidth) {
    std::string text = FormatUnsigned32(uValue, nRadix, uWidth);
    return FromBytes(text.data(), text.size());
}

String String::Number(int nValue, int nRadix, checked_value<uint32_t> uWidth) {
    // Unlike Arg(int), radix 16 stays signed here: -255 gives "-FF", where Arg shows "FFFFFF01".
    std::string text = FormatSigned32(nValue, nRadix, uWidth);
    return FromBytes(text.data(), text.size());
}

String String::Number(float fValue, int nDecimals, checked_value<char> format) {
    return FormatFloating(double(fValue + 0.0f), nDecimals, format);
}

// --- Parsing -------------------------------------------------------------------

String String::NormalizeNumberText() const {
    if (IsEmpty())
        return *this;
    const char c = LocaleDecimalPoint();
    const char user = UserDecimalSeparator();
    String text = *this;
    if (c != '.')
        text = text.Trimmed().Replace('.', c);
    if (c != ',')
        text = text.Trimmed().Replace(',', c);
    if (c != user)
        text = text.Trimmed().Replace(user, c);

    // The full-width characters handled below take only bytes of 128 and above in UTF-8, so plain
    // ASCII text can skip the conversion to UTF-16 and back.
    bool bHighBytes = false;
    for (const char* p = text.CString(); *p && !bHighBytes; ++p)
        bHighBytes = static_cast<unsigned char>(*p) >= 128;
    if (!bHighBytes)
        return text;
    UTF16Array units = text.ToUTF16(kEncodingUTF8);
    if (!units) {
        // Not UTF-8: left as it is, so the parser refuses the bad bytes
        // instead of reading an empty text as 0.
        return text;
    }
    // Each replacement is one unit for one unit, so the array is edited in place and keeps its
    // length and final 0. Full-width "1.5" (0xFF11 0xFF0E 0xFF15) becomes ASCII "1", c and "5".
    for (char16_t* p = units.get(); *p; ++p) {
        char16_t unit = *p;
        if (unit == 0x2212 || unit == 0xFF0D)
            *p = u'-';
        else if (unit == 0x3002 || unit == 0xFF0E)
            *p = char16_t(static_cast<unsigned char>(c));
        else if (unit >= 0xFF10 && unit <= 0xFF19)
            *p = char16_t(u'0' + (unit - 0xFF10));
    }
    return String(units.get(), kEncodingUTF8);
}

checked_value<int> String::ToInt(int nRadix) const {
    String text = NormalizeNumberText();
    if (text.IsEmpty())
        return checked_value<int>(0);
    uint32_t uMagnitude = 0;
    bool bNegative = false;
    if (!ParseInteger(text.CString(), nRadix, true, uMagnitude, bNegative))
        return checked_value<int>();
    if (bNegative) {
        // The negative range reaches one further than the positive: 2147483648 is accepted only
        // with a minus.
        if (uMagnitude > 2147483648u)
            return checked_value<int>();
        // Negates in unsigned arithmetic, because the magnitude 2147483648 does not fit in an int.
        return checked_value<int>(int(0u - uMagnitude));
    }
    if (uMagnitude > 2147483647u)
        return checked_value<int>();
    return checked_value<int>(int(uMagnitude));
}

checked_value<unsigned int> String::ToUInt(int nRadix) const {
    String text = NormalizeNumberText();
    uint32_t uValue = 0;
    bool bNegative = false;
    // No minus is allowed, so even "-0" is invalid.
    if (text.IsEmpty() || !ParseInteger(text.CString(), nRadix, false, uValue, bNegative))
        return checked_value<unsigned int>();
    return checked_value<unsigned int>(uValue);
}

checked_value<uint64_t> String::ToUInt64(int nRadix) const {
    String text = NormalizeNumberText();
    uint64_t uValue = 0;
    bool bNegative = false;
    // ParseInteger takes its type from uValue, so its overflow test works on 64 bits here.
    if (text.IsEmpty() || !ParseInteger(text.CString(), nRadix, false, uValue, bNegative))
        return checked_value<uint64_t>();
    return checked_value<uint64_t>(uValue);
}

checked_value<double> String::ToDouble() const {
    if (IsEmpty())
        return checked_value<double>();
    String text = NormalizeNumberText();
    const char* pBegin = text.CString();
    char* pEnd = nullptr;
    // strtod sets errno on a range error; restoring it keeps this call invisible to the caller.
    int nSavedErrno = errno;
    double dValue = std::strtod(pBegin, &pEnd);
    errno = nSavedErrno;
    // The whole text must have been consumed: "12x" stops after 2 of 3 bytes and is refused.
    // Length also counts bytes behind an embedded NUL, so such a text fails as well.
    if (uint32_t(pEnd - pBegin) != text.Length())
        return checked_value<double>();
    // "nan" would pass strtod, but no number the system reads may be NaN.
    if (std::isnan(dValue))
        return checked_value<double>();
    return checked_value<double>(dValue);
}

checked_value<float> String::ToFloat() const {
    checked_value<double> value = ToDouble();
    if (!value.m_bValid)
        return checked_value<float>();
    return checked_value<float>(float(value.m_val));
}
