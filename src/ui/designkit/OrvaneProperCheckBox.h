#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "params/BoolParam.h"
#include "ui/graphics/DIBits.h"
#include "ui/widgets/CheckBox.h"

#include <cstdint>

namespace UI {

class MultiText;

// The design kit's check box: a square the window's height at its left,
// outlined and filled in palette colours, optionally with a link overlay or
// a fill image, the label to its right. UI thread only.
class OrvaneProperCheckBox : public CheckBox {
public:
    struct Options {
        bool m_bLinkOverlay = false;
        bool m_bFillImage = false;

        // The dialogs' boxes: the fill image marks the ticked state.
        static Options FillImage()
        {
            Options options;
            options.m_bFillImage = true;
            return options;
        }
        static Options LinkOverlay()
        {
            Options options;
            options.m_bLinkOverlay = true;
            return options;
        }
    };
    static constexpr uint8_t kDisabledOpacity = 50;

    OrvaneProperCheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label,
                         Controller::BoolParam* pParam, const Options& options);
    ~OrvaneProperCheckBox() override;

    void Paint(DrawContext& dc) override;
    String GetBoundParameterName() override;
    void OnEnable(bool bEnabled) override;
    void OnPaletteChanged() override;
    void OnMetricChanged(unsigned uIndex, int nValue) override;
    uint8_t GetDisabledOpacity() override { return kDisabledOpacity; }
    void OnUserToggled() override;
    virtual MultiText* GetLabelWindow() { return GetLabel(); }

    const DIBits::Ptr& GetLinkOverlay() const { return m_pLinkOverlay; }
    const DIBits::Ptr& GetFillImage() const { return m_pFillImage; }

    Signal<const String&> m_sigStatusText;
    String m_statusPrefix;
    checked_value<uint32_t> m_checkedFillColor;

private:
    // The label is a sibling: it takes the box's opacity as its alpha.
    void UpdateLabelAlpha();

    DIBits::Ptr m_pLinkOverlay;
    DIBits::Ptr m_pFillImage;
    Point m_imagePosition;
};

} // namespace UI
