#pragma once

#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

// The strip at the top of a design-kit dialog: a faint wash over a line.
class OrvaneDialogHeader : public Window {
public:
    static constexpr uint32_t kLineColor = 0xffaeb5f6u;
    static constexpr uint32_t kWashColor = 0xffbbe1ffu;
    static constexpr uint8_t kWashAlpha = 36;

    OrvaneDialogHeader(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneDialogHeader() override;

    void Paint(DrawContext& dc) override;
};

} // namespace UI
