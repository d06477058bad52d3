#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <vector>

namespace UI {

class Box;
class Line;
class Text;

namespace Dialog {

// The in-frame dialog: a window inside the editor's Frame with a border, a
// header or footer band, a background, a caption with an underline and the
// controls a subclass adds. It opens and closes with animations (tag 1):
// the boxes slide, roll or zoom, the caption types itself in and the
// controls fade. While shown it is the Frame's active dialog, which gets key
// events first and, when modal, every mouse event. UI thread only.
class Base : public Window {
public:
    enum State { kHidden = 0, kAppearing = 1, kVisible = 2, kDisappearing = 3 };

    // Styles: 0 band on top, slides up; 1 band at the bottom, no caption,
    // slides down; 2 rolls down; 3 zooms out of the mouse; 4 no animation.
    Base(Frame* pFrame, Window* pParent, const String& name, const String& caption, int nStyle, bool bModal,
         bool bNoCaption);
    ~Base() override;

    void Show();
    // Without animation (or for style 4) the dialog is hidden at once.
    void Close(bool bAnimate);

    // Roots whose controls fade with the dialog; the dialog is the first.
    void AddFadingWindow(Window* pWindow) { m_fadingWindows.push_back(pWindow); }
    void RemoveFadingWindow(Window* pWindow);

    State GetState() const { return m_eState; }
    bool IsModal() const { return m_bModal; }
    // While shown, the dialog's texts are drawn through the text cache.
    void SetCacheText(bool bCache) { m_bCacheText = bCache; }
    const String& GetCaption() const { return m_strCaption; }
    int GetStyle() const { return m_iStyle; }

    void OnRectChanged() override;
    void OnPaletteChanged() override;
    // Every mouse event that reaches the dialog stays with it.
    bool LeftDown(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool LeftUp(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool LeftDblClk(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool RightDown(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool RightUp(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool RightDblClk(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool Move(const Point&, unsigned) override { return m_bBlocksMouse; }
    bool Wheel(const Point&, int, unsigned) override { return m_bBlocksMouse; }

    // Before the tab order is built.
    virtual void OnBeforeShow() {}
    virtual void GetTabOrder(std::vector<Window*>& vTabOrder) { (void)vTabOrder; }
    // Escape cancels unless the focused window keeps it.
    virtual bool OnDialogKeyDown(int nKey, unsigned uModifiers, bool bRepeat);
    virtual bool OnDialogKeyUp(int nKey, unsigned uModifiers)
    {
        (void)nKey;
        (void)uModifiers;
        return false;
    }
    virtual void OnOK() { Close(true); }
    virtual void OnCancel() { Close(true); }
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // False: the first entry of the tab order takes the focus once visible.
    virtual bool SetsInitialFocus() { return false; }
    // Subclasses start their own animations here.
    virtual void OnShowAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                                 const checked_value<unsigned>& after)
    {
        (void)tag;
        (void)uDuration;
        (void)after;
    }
    virtual void OnCloseAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                                  const checked_value<unsigned>& after)
    {
        (void)tag;
        (void)uDuration;
        (void)after;
    }
    virtual void OnHideAnimation(const checked_value<unsigned>& tag, uint32_t uDuration,
                                 const checked_value<unsigned>& after)
    {
        (void)tag;
        (void)uDuration;
        (void)after;
    }

    Signal<> m_sigShown;
    Signal<> m_sigHidden;
    // For subclasses; the base never emits it.
    Signal<int> m_sigResult;

protected:
    Box* m_pBorderBox;
    Box* m_pTopBox;
    Box* m_pInteriorBox;
    Text* m_pCaptionText;
    Line* m_pCaptionLine;
    String m_strCaption;
    int32_t m_iStyle;
    bool m_bModal;
    bool m_bNoCaption;
    bool m_bBlocksMouse = true;
    bool m_bCacheText = false;
    uint32_t m_uRectDuration = 155;
    uint32_t m_uCaptionDuration = 155;
    uint32_t m_uFadeDuration = 155;

private:
    // The controls of the fading roots, children before their parents.
    void CollectFading(Window* pWindow, std::vector<Window*>& vControls, std::vector<Window*>& vBrackets) const;
    void CollectFading(std::vector<Window*>& vControls, std::vector<Window*>& vBrackets) const;
    void OnOpened();
    void Finish();

    State m_eState = kHidden;
    checked_value<Point> m_zoomOrigin;
    checked_value<unsigned> m_firstAnimation;
    std::vector<Window*> m_fadingWindows;
};

} // namespace Dialog
} // namespace UI
