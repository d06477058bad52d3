#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "ui/core/ControlKinds.h"
#include "ui/graphics/DIBits.h"
#include "ui/native/AccessibleControls.h"
#include "ui/widgets/Button.h"

#include <cstdint>
#include <vector>

namespace UI {

class MultiText;

// The momentary push button: a caption, an optional normal and pressed image
// and an optional label window to its left (a sibling in the parent, which
// owns it). Caption, label, their offsets and the pre-rendered caption switch
// are window properties, so layout files set them by name; a caption or
// label given to the constructor is kept from layout files.
class PushButton : public Button,
                   public DialogFadingControl,
                   public LayoutFullControl,
                   public DesignAtomicControl,
                   public DesignPushButtonControl,
                   public Native::AccessiblePushButtonControl {
public:
    static const char* const kCaptionTextProperty;
    static const char* const kLabelTextProperty;
    static const char* const kCaptionOffsetProperty;
    static const char* const kLabelOffsetProperty;
    static const char* const kPreRenderedCaptionProperty;

    PushButton(Frame* pFrame, Window* pParent, const String& name, const checked_value<String>& caption,
               const checked_value<String>& label);
    ~PushButton() override;

    void Paint(DrawContext& dc) override;
    String GetWindowType() override { return "PushButton"; }
    bool HasAccessibleChildren() override { return false; }
    void OnShow() override;
    void OnHide() override;
    // Only the label dims; the button keeps its opacity and key-held look.
    void OnEnable(bool bEnabled) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;

    virtual void DrawCaption(DrawContext& dc);
    virtual void DrawImage(DrawContext& dc);
    virtual uint8_t GetImageAlpha() { return GetEffectiveAlpha(); }
    // The button's value as text: none here.
    virtual String GetValueText() { return String(); }

    // Stored without a repaint.
    void SetImages(const DIBits::Ptr& pImage, const DIBits::Ptr& pPressedImage, const Point& offset,
                   const Point& pressedOffset);
    // Both offsets; repaints.
    void SetImageOffset(const Point& offset);
    String GetCaptionText() const;
    String GetLabelText() const;
    Point GetCaptionOffset() const;
    Point GetLabelOffset() const;
    bool IsPreRenderedCaptionEnabled() const;
    MultiText* GetLabel() const { return m_pLabel; }
    // The caption as coverage in m_clrCaption, built on paint when enabled.
    void UpdatePreRenderedCaption();
    void DiscardPreRenderedCaption();
    // Emits m_sigAction with the action name, when there is one.
    void OnReleased();

    // A captured press was released, inside or outside.
    Signal<const String&> m_sigAction;
    uint32_t m_clrCaption = 0xFFFFFFFFu;
    String m_strAction;
    DIBits::Ptr m_pPreRenderedCaption;
    unsigned m_nCaptionFont = 0;

protected:
    void OnPropertyChanged(const String& name);
    void CreateLabel(const String& text);

    DIBits::Ptr m_pImage;
    DIBits::Ptr m_pPressedImage;
    MultiText* m_pLabel = nullptr;
    Point m_ptImageOffset;
    Point m_ptPressedImageOffset;

private:
    std::vector<ScopedConnection> m_vPropertyConnections;
};

} // namespace UI
