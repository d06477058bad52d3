#pragma once

#include "ui/core/ToolTip.h"

namespace UI {

// The editor's tool tip: dark text on a pale yellow box with a black
// outline, sized to its lines. A top-level window of its Frame. UI thread
// only.
class OrvaneToolTip : public ToolTip {
public:
    explicit OrvaneToolTip(Frame* pFrame);
    ~OrvaneToolTip() override;

    void Paint(DrawContext& dc) override;
    void FitToLines() override;
};

} // namespace UI
