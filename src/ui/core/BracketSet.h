#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Window.h"

#include <cstdint>

namespace UI {

class BracketSet;
class Text;

// The hidden window whose rectangle and alpha say where and how strongly a
// bracket set draws its brackets, so that the window animator can open and
// fade them. Never shown: its changes repaint the owner.
class BracketSetWindow : public Window {
public:
    BracketSetWindow(Frame* pFrame, BracketSet* pOwner);

    void OnRectChanged() override;
    void OnAlphaChanged(uint8_t uAlpha) override;

private:
    BracketSet* m_pOwner;
};

// A left and a right bracket around a group of controls with a caption
// centred on the top edge. The caption is a sibling of the set in the set's
// parent, owned there. Dialogs open the brackets from the centre line and
// fade the caption in, and the reverse when they close.
class BracketSet : public Window {
public:
    BracketSet(Frame* pFrame, Window* pParent, const String& name, const String& caption);

    void SetCaptionFont(unsigned uFontSlot);
    // Null once the parent has destroyed it.
    Text* GetCaption() const;
    BracketSetWindow* GetBracketWindow() const { return m_pBracketWindow; }

    // Each answers the animation's id, or 0 when it ended at once; tag,
    // duration and the animation waited for go to the animator unchanged.
    unsigned AnimateBracketIn(const checked_value<unsigned>& tag, unsigned uDuration,
                              const checked_value<unsigned>& after);
    unsigned AnimateBracketOut(const checked_value<unsigned>& tag, unsigned uDuration,
                               const checked_value<unsigned>& after);
    unsigned FadeInCaption(const checked_value<unsigned>& tag, unsigned uDuration,
                           const checked_value<unsigned>& after);
    unsigned FadeOutCaption(const checked_value<unsigned>& tag, unsigned uDuration,
                            const checked_value<unsigned>& after);

    void Paint(DrawContext& dc) override;
    void OnShow() override;
    void OnHide() override;
    void OnRectChanged() override;
    void OnColorChanged(uint32_t uColor) override;
    void OnAlphaChanged(uint8_t uAlpha) override;

private:
    Rect FullRect() const;
    Rect CollapsedRect() const;

    BracketSetWindow* m_pBracketWindow;
    Text* m_pCaption;
};

} // namespace UI
