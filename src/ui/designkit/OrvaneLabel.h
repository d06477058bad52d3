#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Text.h"

#include <cstdint>

namespace UI {

// The design kit's plain caption: a text always sized to its text in its
// font slot. UI thread only.
class OrvaneLabel : public Text {
public:
    // Callers use layout mode 1 or 4.
    OrvaneLabel(Frame* pFrame, Window* pParent, const String& name, const String& text,
                const checked_value<unsigned>& font, int nLayoutMode,
                const checked_value<Point>& position = checked_value<Point>(),
                const checked_value<uint32_t>& color = checked_value<uint32_t>(),
                const checked_value<String>& paletteColorKey = checked_value<String>());
    ~OrvaneLabel() override;
};

} // namespace UI
