#pragma once

#include "ui/core/Palette.h"

namespace UI {

// The product's factory look: every colour, alpha, flag and metric its
// widgets read, set in code when the palette is made. The editor installs one
// in its Canvas when it opens; custom entries then go over it. UI thread only.
class SCRALLPALETTE : public Palette {
public:
    SCRALLPALETTE();

    // Sets every factory entry (overwriting those present, leaving other
    // names alone), then marks the palette filled.
    void Fill() override;
};

} // namespace UI
