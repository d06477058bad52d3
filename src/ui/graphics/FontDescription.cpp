/*
 * Reduces a font description to an id and places a text's rectangle by its alignments. ComputeID
 * feeds the fields one after another into a running CRC-16, so their order and byte layout shape
 * the id.
 */
#include "ui/graphics/FontDescription.h"

#include "base/Crc16.h"

#include <cstring>

namespace UI {

namespace {

void UpdateU32(uint16_t& uCrc, uint32_t uValue)
{
    // Low byte first by shifting, so the id does not depend on the machine's byte order.
    const unsigned char bytes[4] = {static_cast<unsigned char>(uValue), static_cast<unsigned char>(uValue >> 8),
                                    static_cast<unsigned char>(uValue >> 16), static_cast<unsigned char>(uValue >> 24)};
    Crc16::Update(uCrc, bytes, 4);
}

void UpdateText(uint16_t& uCrc, const String& text)
{
    if (!text.IsEmpty())
        Crc16::Update(uCrc, text.CString(), text.Length());
}

} // namespace

uint32_t FontDescription::ComputeID() const
{
    uint16_t uCrc = 0;
    if (!m_fontFile.IsEmpty())
        UpdateText(uCrc, m_fontFile.ToString());
    // An unset index is fed as all ones, which keeps it apart from an explicit face 0.
    UpdateU32(uCrc, m_faceIndex.IsValid() ? static_cast<uint32_t>(m_faceIndex.Get()) : 0xFFFFFFFFu);
    UpdateText(uCrc, m_faceName);
    uint32_t uSizeBits;
    // The exact bits of the size count, so 12.0 and 12.5 are fed differently.
    std::memcpy(&uSizeBits, &m_fPointSize, sizeof(uSizeBits));
    UpdateU32(uCrc, uSizeBits);
    UpdateU32(uCrc, m_uSystemRenderer);
    UpdateU32(uCrc, m_uAntialias);
    UpdateU32(uCrc, m_uSmoothing);
    for (bool bFlag : {m_bAutohint, m_bBold, m_bItalic, m_bUnderline})
        Crc16::Update(uCrc, bFlag ? 1u : 0u);
    return static_cast<uint32_t>(uCrc) << 16;
}

Rect AlignTextRect(int iWidth, int iHeight, const Point& position, int iHAlign, int iVAlign, const Rect& alignRect)
{
    const bool bHasRect = alignRect.right >= alignRect.left && alignRect.bottom >= alignRect.top;
    Rect r;
    // Width 19 centred in 0 to 99 gives left (0 + 99 - 19 + 1) / 2 = 40 and right 58: the odd
    // spare pixel falls on the right.
    if (iHAlign == 0)
        r.left = position.x;
    else if (iHAlign == 1)
        r.left = bHasRect ? position.x + (alignRect.left + alignRect.right - iWidth + 1) / 2
                          : position.x - (iWidth + 1) / 2;
    else
        r.left = position.x - iWidth;
    r.right = r.left + iWidth - 1;
    // The + 2 rounds the other way from the horizontal case: height 19 in 0 to 99 gives top 41 and
    // bottom 59, the spare pixel above.
    if (iVAlign == 0)
        r.top = position.y;
    else if (iVAlign == 1)
        r.top = bHasRect ? position.y + (alignRect.top + alignRect.bottom - iHeight + 2) / 2 : position.y - iHeight / 2;
    else
        r.top = position.y - iHeight;
    r.bottom = r.top + iHeight - 1;
    return r;
}

} // namespace UI
