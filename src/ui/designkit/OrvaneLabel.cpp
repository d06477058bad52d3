/*
 * Hands its arguments on to Text unchanged and adds a fixed true as the last one; the base class
 * does all the work.
 */
#include "ui/designkit/OrvaneLabel.h"

namespace UI {

OrvaneLabel::OrvaneLabel(Frame* pFrame, Window* pParent, const String& name, const String& text,
                         const checked_value<unsigned>& font, int nLayoutMode, const checked_value<Point>& position,
                         const checked_value<uint32_t>& color, const checked_value<String>& paletteColorKey)
    : Text(pFrame, pParent, name, text, font, nLayoutMode, position, color, paletteColorKey, true)
{
}

OrvaneLabel::~OrvaneLabel() = default;

} // namespace UI
