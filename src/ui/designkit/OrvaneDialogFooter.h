#pragma once

#include "ui/core/Window.h"

namespace UI {

// The strip at the bottom of a design-kit dialog: a line, a faint wash and
// a solid band of the line colour.
class OrvaneDialogFooter : public Window {
public:
    OrvaneDialogFooter(Frame* pFrame, Window* pParent, const String& name);
    ~OrvaneDialogFooter() override;

    void Paint(DrawContext& dc) override;
};

} // namespace UI
