#pragma once

#include "base/String.h"
#include "ui/core/Window.h"
#include "ui/graphics/DIBits.h"

namespace Controller {
class BoolParam;
}
namespace DSP {
class DSPSetImpl;
}

namespace UI {

// A translucent white cover over a section of a module panel while the
// section's enable parameter is off, when the user asked for such covers
// ("Global Show Panel Inactive Overlay") and the panel does not suppress
// it. Without a parameter it stays hidden. UI thread only.
class InactiveOverlay : public Window {
public:
    // An empty image name covers the whole window with a plain fill.
    InactiveOverlay(Frame* pFrame, Window* pParent, const String& name, DSP::DSPSetImpl* pSet,
                    Controller::BoolParam* pParam, const String& imageName);
    ~InactiveOverlay() override;

    void Paint(DrawContext& dc) override;

    void SetParam(Controller::BoolParam* pParam);
    void SetSuppressed(bool bSuppressed);
    void UpdateVisibility();

    Controller::BoolParam* GetParam() const { return m_pParam; }
    bool IsSuppressed() const { return m_bSuppressed; }

private:
    DSP::DSPSetImpl* m_pSet;
    Controller::BoolParam* m_pParam;
    DIBits::Ptr m_pImage;
    bool m_bHasImage = false;
    bool m_bSuppressed = false;
};

} // namespace UI
