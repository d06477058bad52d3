/*
 * Writes a colour as hexadecimal text and reads it back. An opaque colour is written without its
 * alpha, and the reader fills in 255 for a missing one, so both directions agree.
 */
#include "ui/palette/ColorText.h"

namespace UI {

namespace {

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Two hexadecimal digits at the position. The digits are checked first:
// the number parser alone would also take a sign or a blank.
checked_value<uint32_t> ReadByte(const String& text, uint32_t uPos)
{
    // Reads two characters without a length check; ColorFromText has checked the length before it
    // calls.
    const char* p = text.CString() + uPos;
    if (!IsHexDigit(p[0]) || !IsHexDigit(p[1]))
        return checked_value<uint32_t>();
    const checked_value<unsigned> value = text.Mid(uPos, checked_value<uint32_t>(2)).ToUInt(16);
    return value.IsValid() ? checked_value<uint32_t>(value.Get()) : checked_value<uint32_t>();
}

} // namespace

String ColorToText(uint32_t uColor, bool bWithHash)
{
    const checked_value<uint32_t> width(2);
    String text = String("%1%2%3%4")
                      .Arg(bWithHash ? "#" : "")
                      .Arg((uColor >> 16) & 0xFFu, 16, width)
                      .Arg((uColor >> 8) & 0xFFu, 16, width)
                      .Arg(uColor & 0xFFu, 16, width);
    // True exactly when the top byte is below 255, whatever the other channels hold.
    if (uColor < 0xFF000000u)
        text = text + String(".%1").Arg(uColor >> 24, 16, width);
    return text;
}

checked_value<uint32_t> ColorFromText(const String& text)
{
    String digits = text.Trimmed();
    if (digits.StartsWith("#"))
        digits = digits.Mid(1);
    // Six characters are RRGGBB; nine add a separator and two alpha digits. "B17D0D" gives
    // 0xFFB17D0D.
    if (digits.Length() != 6 && digits.Length() != 9)
        return checked_value<uint32_t>();
    const checked_value<uint32_t> red = ReadByte(digits, 0);
    const checked_value<uint32_t> green = ReadByte(digits, 2);
    const checked_value<uint32_t> blue = ReadByte(digits, 4);
    // Position 6 is the separator, so the alpha starts at 7.
    const checked_value<uint32_t> alpha = digits.Length() == 9 ? ReadByte(digits, 7) : checked_value<uint32_t>(0xFFu);
    if (!red.IsValid() || !green.IsValid() || !blue.IsValid() || !alpha.IsValid())
        return checked_value<uint32_t>();
    return checked_value<uint32_t>(alpha.Get() << 24 | red.Get() << 16 | green.Get() << 8 | blue.Get());
}

} // namespace UI
