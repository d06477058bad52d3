/*
 * Converts bytes to padded Base64 text and back, in groups of three bytes to four characters. The
 * decoder skips characters outside the alphabet, such as line breaks, and reports no errors: the
 * size of the vector is the only sign of how much was decoded.
 */
#include "base/Base64.h"

#include "base/String.h"

#include <algorithm>
#include <string>

namespace Base64 {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, or -1.
int ValueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

String Encode(uint32_t uCount, const void* pBytes)
{
    const unsigned char* b = static_cast<const unsigned char*>(pBytes);
    // Filled with '=' at the full length, so a short last group only overwrites what it has. The
    // bytes 65 and 66 give the values 16, 20 and 8 and leave one '=' standing: "QUI=".
    std::string sText((uint64_t(uCount) + 2) / 3 * 4, '=');
    size_t o = 0;
    for (uint32_t i = 0; i < uCount; i += 3, o += 4) {
        const uint32_t uLeft = uCount - i;
        const unsigned b0 = b[i];
        const unsigned b1 = uLeft > 1 ? b[i + 1] : 0;
        const unsigned b2 = uLeft > 2 ? b[i + 2] : 0;
        sText[o] = kAlphabet[b0 >> 2];
        sText[o + 1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        if (uLeft > 1)
            sText[o + 2] = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        if (uLeft > 2)
            sText[o + 3] = kAlphabet[b2 & 63];
    }
    return String(sText.c_str());
}

String Encode(const std::vector<unsigned char>& vBytes)
{
    if (vBytes.empty())
        return String();
    return Encode(static_cast<uint32_t>(vBytes.size()), vBytes.data());
}

void Decode(const String& sText, std::vector<unsigned char>& vBytes)
{
    const unsigned char* pText = reinterpret_cast<const unsigned char*>(sText.CString());
    const uint32_t uLength = sText.Length();

    vBytes.assign(uLength / 4 * 3, 0);
    size_t uOut = 0;
    uint32_t uRead = 0;
    for (;;) {
        unsigned aValues[4] = {0, 0, 0, 0};
        unsigned uHeld = 0, uPad = 0;
        while (uHeld < 4 && uRead < uLength) {
            const unsigned char c = pText[uRead++];
            if (c == '=') {
                ++uPad;
            } else {
                const int iValue = ValueOf(c);
                if (iValue >= 0) {
                    aValues[uHeld++] = static_cast<unsigned>(iValue);
                    // Padding followed by more data doesn't count, so a '=' in the middle of the
                    // text is passed over.
                    uPad = 0;
                }
            }
        }
        if (uHeld < 4) {
            // Padding stands in for missing characters only at the very end.
            if (uPad > 0)
                uHeld += std::min(4 - uHeld, uPad);
            // An unfinished group must be dropped here: the three characters "QUI" alone reserved
            // no bytes to write to.
            if (uHeld < 4)
                break;
        }
        // A group of up to four values always fits: every four characters
        // of input reserved three bytes.
        vBytes[uOut] = static_cast<unsigned char>(((aValues[0] << 2) | (aValues[1] >> 4)) & 255);
        vBytes[uOut + 1] = static_cast<unsigned char>(((aValues[1] << 4) | (aValues[2] >> 2)) & 255);
        vBytes[uOut + 2] = static_cast<unsigned char>(((aValues[2] << 6) | aValues[3]) & 255);
        // Each '=' takes one byte off the group: "QUI=" writes three bytes but advances by 2, and
        // the final resize cuts off the third.
        if (uPad < 3)
            uOut += 3 - uPad;
    }
    vBytes.resize(uOut);
}

} // namespace Base64
