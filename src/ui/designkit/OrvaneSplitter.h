#pragma once

#include "ui/core/Splitter.h"

namespace UI {

// The design kit's splitter: a one-pixel separator line, whatever its
// orientation; dragging is the framework's.
class OrvaneSplitter : public Splitter {
public:
    OrvaneSplitter(Frame* pFrame, Window* pParent, const String& name, int nOrientation, bool bLiveUpdate);
    ~OrvaneSplitter() override;

    void Paint(DrawContext& dc) override;
};

} // namespace UI
