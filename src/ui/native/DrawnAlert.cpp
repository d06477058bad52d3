/*
 * Shows an alert drawn by the toolkit itself and blocks in a nested run loop until it is answered.
 * DrawnAlertRunner::Run puts a Session on the stack; the Session measures the text, fills a
 * Layout, opens the host window and then receives events as a modal filter. The AlertPanel paints
 * from that same Layout, while child windows repeat the message and buttons for screen readers.
 * Mouse, keyboard, screen reader and closing windows all end in Session::Answer, which stores the
 * button index, or -1 for no button, and ends the loop.
 */
#include "ui/native/DrawnAlert.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/native/AccessibleControls.h"
#include "ui/native/DisplayFitting.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/InputQueue.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace UI {
namespace Native {

namespace {

constexpr int kMargin = 20;
constexpr int kWrapWidth = 400;
constexpr int kMinWidth = 300;
constexpr int kButtonGap = 10;
constexpr int kMinButtonWidth = 80;

// Lines of the message: its breaks stay, words join while they fit.
std::vector<String> WrapLines(const String& message, const Font* pFont)
{
    std::vector<String> vLines;
    for (const String& paragraph : message.Split('\n')) {
        String line;
        for (const String& word : paragraph.Split(' ')) {
            // Runs of spaces give empty words; skipping them joins the words with single spaces.
            if (word.IsEmpty())
                continue;
            const String candidate = line.IsEmpty() ? word : line + " " + word;
            // A word wider than kWrapWidth is not cut: it gets a line of its own, because an empty
            // line takes any word. Without a font only the message's own breaks count.
            if (!line.IsEmpty() && pFont && pFont->GetStringWidth(candidate) > kWrapWidth) {
                vLines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        // Also reached with an empty line, which keeps the blank lines of the message.
        vLines.push_back(line);
    }
    return vLines;
}

// What the Session computes and the panel paints. vButtons and vButtonRects run in parallel: an
// index means the same button in both, and is also the answer that button gives.
struct Layout {
    std::vector<String> vLines;
    std::vector<String> vButtons;
    std::vector<Rect> vButtonRects;
    const Font* pFont = nullptr;
    int nLineHeight = 0;
    // The index of the button drawn as pressed, -1 for none.
    int nPressed = -1;
};

// The alert's message as a screen reader reads it; the panel draws it.
class AlertMessage : public Window, public AccessibleTextControl {
public:
    // GetAccessibilityTitle cuts " Label" from this name, so a client sees the title "Message".
    AlertMessage(Frame* pFrame, Window* pParent, const String& message)
        : Window(pFrame, pParent, "Message Label"), m_message(message)
    {
    }

    bool HasAccessibleChildren() override { return false; }
    const String& GetText() const override { return m_message; }

private:
    String m_message;
};

// One of the alert's buttons as a screen reader presses it: as a click on
// it does. The panel draws it.
class AlertButton : public Window, public AccessibleButtonControl, public AccessiblePushButtonControl {
public:
    // The " Button" suffix is cut again by GetAccessibilityTitle, so a button titled "OK" is
    // announced as "OK".
    AlertButton(Frame* pFrame, Window* pParent, const String& title, std::function<void()> press)
        : Window(pFrame, pParent, title + " Button"), m_press(std::move(press))
    {
    }

    bool HasAccessibleChildren() override { return false; }
    int GetBehaviour() const override { return 0; }
    bool IsSelected() const override { return false; }
    // Empty, so GetAccessibilityScreenRect falls back to the whole window, which Run gives the
    // rectangle of the drawn button.
    Rect GetClickableArea() const override { return Rect(); }
    void Click() override { m_press(); }

private:
    std::function<void()> m_press;
};

// The background of the alert and all that is visible on it. It keeps a pointer to the Session's
// Layout, which must outlive it; pressing a button changes the Layout and invalidates the panel.
class AlertPanel : public Window, public AccessibleAlertControl {
public:
    AlertPanel(Frame* pFrame, const String& title, const Layout* pLayout)
        : Window(pFrame, nullptr, title), m_pLayout(pLayout)
    {
    }

    void Paint(DrawContext& dc) override
    {
        const Layout& layout = *m_pLayout;
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 1, DrawnAlertRunner::kBackground, 255);
        if (layout.pFont) {
            int y = kMargin;
            for (const String& line : layout.vLines) {
                dc.DrawText(*layout.pFont, Point(kMargin, y), line, DrawnAlertRunner::kText, 255);
                y += layout.nLineHeight;
            }
        }
        for (size_t u = 0; u < layout.vButtonRects.size(); ++u) {
            const Rect& rect = layout.vButtonRects[u];
            const bool bDefault = u == 0;
            uint32_t uFill = bDefault ? DrawnAlertRunner::kDefaultButton : DrawnAlertRunner::kButton;
            // Pressed wins over default. The text colour below follows the same rule, so the
            // default button's text colour appears only on the default fill.
            if (static_cast<int>(u) == layout.nPressed)
                uFill = DrawnAlertRunner::kPressedButton;
            dc.FillRect(rect, 1, uFill, 255);
            dc.FillRect(rect, 0, DrawnAlertRunner::kButtonBorder, 255);
            if (layout.pFont)
                dc.DrawTextInRect(*layout.pFont, rect, Point(0, 0), layout.vButtons[u],
                                  bDefault && static_cast<int>(u) != layout.nPressed
                                      ? DrawnAlertRunner::kDefaultButtonText
                                      : DrawnAlertRunner::kText,
                                  255, 1, 1);
        }
        Window::Paint(dc);
    }

private:
    const Layout* m_pLayout;
};

} // namespace

// One alert from opening to answer. It must stay alive while its windows do, as the panel points
// into m_layout and the buttons call back into the Session.
class DrawnAlertRunner::Session : public ModalEventFilter {
public:
    Session(Canvas* pCanvas, const AlertRequest& request, void* pOwner)
        : m_pCanvas(pCanvas), m_pOwner(pOwner), m_owner(pOwner), m_pEnd(std::make_shared<bool>(false))
    {
        // There is at least one button from here on, which Run relies on when it focuses the
        // first.
        m_layout.vButtons = request.vButtons.empty() ? std::vector<String>{"OK"} : request.vButtons;
        // Escape's button: the one that declines.
        for (const char* pTitle : {"Cancel", "No"}) {
            auto it = std::find(m_layout.vButtons.begin(), m_layout.vButtons.end(), String(pTitle));
            // The first title found stays, and "Cancel" is tried before "No": {"Yes", "No",
            // "Cancel"} gives 2, {"Yes", "No"} gives 1, and {"OK"} leaves -1.
            if (it != m_layout.vButtons.end() && m_nEscape < 0)
                m_nEscape = static_cast<int>(it - m_layout.vButtons.begin());
        }
        m_sMessage = request.sMessage;
        m_nKind = request.nKind;
    }

    // Measures, lays out, creates the windows, opens the host, then blocks. Returns the index of
    // the chosen button, or -1 when the alert could not open or went away without a choice.
    int Run()
    {
        m_pHost = MakeDrawnHost(m_pCanvas, "Alert HostWindow", kBackground);
        Frame* pFrame = m_pHost->GetFrame();
        m_layout.pFont = m_pCanvas->GetFont(checked_value<unsigned>(), false);
        m_layout.nLineHeight = m_layout.pFont ? m_layout.pFont->GetHeight() : 12;
        m_layout.vLines = WrapLines(m_sMessage, m_layout.pFont);

        int nTextWidth = 0;
        for (const String& line : m_layout.vLines)
            nTextWidth = std::max(nTextWidth, m_layout.pFont ? m_layout.pFont->GetStringWidth(line) : 0);
        const int nButtonHeight = std::max(24, m_layout.nLineHeight + 10);
        std::vector<int> vWidths;
        int nButtonsWidth = 0;
        for (const String& title : m_layout.vButtons) {
            const int nText = m_layout.pFont ? m_layout.pFont->GetStringWidth(title) : 0;
            vWidths.push_back(std::max(kMinButtonWidth, nText + 24));
            // The gap is added before each button but the first: two of 80 take 170.
            nButtonsWidth += vWidths.back() + (nButtonsWidth ? kButtonGap : 0);
        }
        const int nWidth = std::max({kMinWidth, nTextWidth + 2 * kMargin, nButtonsWidth + 2 * kMargin});
        // With a line height of 16 and two lines the buttons start at 20 + 32 + 20 = 72. They are
        // 26 high, so the alert is 72 + 26 + 20 = 118 high.
        const int nButtonTop = kMargin + m_layout.nLineHeight * static_cast<int>(m_layout.vLines.size()) + kMargin;
        const int nHeight = nButtonTop + nButtonHeight + kMargin;
        // The first button is the rightmost.
        int nRight = nWidth - kMargin - 1;
        for (int nButtonWidth : vWidths) {
            // With a width of 300 and two buttons of 80, the first spans 200 to 279 and the second
            // 110 to 189, leaving the ten pixels of kButtonGap between them.
            m_layout.vButtonRects.push_back(
                Rect(nRight - nButtonWidth + 1, nRight, nButtonTop, nButtonTop + nButtonHeight - 1));
            nRight -= nButtonWidth + kButtonGap;
        }
        m_pPanel = new AlertPanel(pFrame, Title(), &m_layout);
        m_pPanel->SetRect(0, 0, nWidth, nHeight);
        // What the panel draws, as windows a screen reader finds.
        auto* pMessage = new AlertMessage(pFrame, m_pPanel, m_sMessage);
        // SetRect takes position and size, unlike the Rect constructor. The height comes out as
        // exactly the lines of text.
        pMessage->SetRect(kMargin, kMargin, nWidth - 2 * kMargin, nButtonTop - 2 * kMargin);
        std::vector<Window*> vButtons;
        for (size_t u = 0; u < m_layout.vButtons.size(); ++u) {
            const int nButton = static_cast<int>(u);
            const Rect& rect = m_layout.vButtonRects[u];
            // The index is captured by value, since each button must keep its own. The captured
            // Session outlives the buttons, which go with the host.
            vButtons.push_back(
                new AlertButton(pFrame, m_pPanel, m_layout.vButtons[u], [this, nButton] { Answer(nButton); }));
            vButtons.back()->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
        }

        // Centred over the owner, else on the first screen's work area.
        Rect over = GetViewScreenRect(m_pOwner);
        if (over.IsEmpty()) {
            const std::vector<ScreenInfo> vScreens = GetBackend().GetScreens();
            const ViewRect& work = vScreens.front().workArea;
            over = Rect(work.x, work.x + work.width - 1, work.y, work.y + work.height - 1);
        }
        const int nLeft = over.left + (over.GetWidth() - nWidth) / 2;
        const int nTop = over.top + (over.GetHeight() - nHeight) / 2;
        // Near a screen edge the centred place may stick out, so it is fitted last.
        const Rect rect = FitRectToScreen(Rect(nLeft, nLeft + nWidth - 1, nTop, nTop + nHeight - 1));
        m_view = OpenDrawnHost(*m_pHost, m_pOwner, rect, false, Title());
        if (m_view == 0) {
            m_pHost.reset();
            return -1;
        }
        // The default button has the focus, which announces the alert.
        pFrame->SetFocus(vButtons.front());
        // A share of its own keeps the flag alive for as long as the loop reads it.
        std::shared_ptr<bool> pEnd = m_pEnd;
        Platform::RunLoop::Main().RunUntil(*pEnd);
        // Cleared before the host goes, as the panel is deleted with the host's Frame and
        // SetPressed tests this pointer.
        m_pPanel = nullptr;
        m_pHost.reset();
        return m_nAnswer;
    }

    // Mouse, key and close events are answered with true whatever view they name, so none of them
    // gets past a running alert. Mouse and close act only for the alert's own view, while keys act
    // from any view.
    bool FilterEvent(const Event& event) override
    {
        // Once answered, the alert takes no more events, so a later one cannot change the answer.
        if (*m_pEnd)
            return false;
        HeldFrame held(nullptr, m_pCanvas->GetCodeToken());
        switch (event.type) {
        case Event::Type::kMouse:
            if (event.view == m_view)
                OnMouse(event);
            return true;
        case Event::Type::kKey:
            if (event.nKind == 0) {
                const uint32_t uKey = Keyboard::TranslateCharacter(event.uCharacter);
                // 13 is Return and takes the first button, as 4096 does; 27 is Escape. Without a
                // "Cancel" or "No" button m_nEscape is -1, so Escape still closes the alert, with
                // no button chosen.
                if (uKey == 13 || uKey == 4096)
                    Answer(0);
                else if (uKey == 27)
                    Answer(m_nEscape);
            }
            return true;
        case Event::Type::kCloseRequest:
            // Our other windows stay while the alert is up.
            if (event.view == m_view)
                Answer(-1);
            return true;
        case Event::Type::kDestroyed:
            // The window is already gone, so the loop must end here or it would wait for an answer
            // that cannot come.
            if (event.view == m_view)
                Answer(-1);
            return false;
        case Event::Type::kDisconnected:
            Answer(-1);
            return false;
        default:
            return false;
        }
    }

    void OnViewClosing(ViewId view) override
    {
        // Nothing is left to answer for once its editor is gone.
        if (!*m_pEnd && m_owner.IsEndedBy(view))
            Answer(-1);
    }

    // m_view is 0 until the host has opened, so 0 must not count as a match.
    bool OwnsView(ViewId view) const override { return view != 0 && view == m_view; }

    ViewId m_view = 0;
    Layout m_layout;

private:
    String Title() const
    {
        switch (m_nKind) {
        case 1: return "Error";
        case 2: return "Warning";
        default: return m_pCanvas->GetProductName();
        }
    }

    // Takes event coordinates as they are, because the panel sits at (0, 0) of the view. Both
    // edges belong to the button; the gaps and the rest of the panel give -1.
    int ButtonAt(int x, int y) const
    {
        for (size_t u = 0; u < m_layout.vButtonRects.size(); ++u) {
            const Rect& rect = m_layout.vButtonRects[u];
            if (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom)
                return static_cast<int>(u);
        }
        return -1;
    }

    void SetPressed(int nButton)
    {
        if (m_layout.nPressed == nButton)
            return;
        m_layout.nPressed = nButton;
        if (m_pPanel)
            m_pPanel->Invalidate();
    }

    // Kinds 0 and 2 remember the button under the point, 6 updates the highlight while one is
    // remembered, and 1 answers if the point is still on that button. Starting on button 0 and
    // ending on button 1 answers nothing; returning to 0 before the end answers 0.
    void OnMouse(const Event& event)
    {
        const int nButton = ButtonAt(event.x, event.y);
        if (event.nKind == 0 || event.nKind == 2) {
            m_nDown = nButton;
            SetPressed(nButton);
        } else if (event.nKind == 6 && m_nDown >= 0) {
            SetPressed(nButton == m_nDown ? nButton : -1);
        } else if (event.nKind == 1) {
            const int nDown = m_nDown;
            // Reset before answering, so nothing stays remembered or highlighted whichever way
            // this ends.
            m_nDown = -1;
            SetPressed(-1);
            if (nDown >= 0 && nButton == nDown)
                Answer(nButton);
        }
    }

    // The input that follows, in whatever batch it comes, takes effect once
    // the alert is gone and its caller has acted on the answer.
    void Answer(int nButton)
    {
        // Stored before the flag is raised, since the flag ends the loop and Run then returns this
        // value.
        m_nAnswer = nButton;
        *m_pEnd = true;
        InputQueue::Main().HoldForNextPump();
    }

    Canvas* m_pCanvas;
    void* m_pOwner;
    ModalOwner m_owner;
    std::shared_ptr<bool> m_pEnd;
    std::unique_ptr<HostWindow> m_pHost;
    AlertPanel* m_pPanel = nullptr; // the host's Frame owns it
    String m_sMessage;
    int m_nKind = 0;
    // The button Escape answers with, -1 when no title declines.
    int m_nEscape = -1;
    // The button the mouse went down on, -1 for none.
    int m_nDown = -1;
    int m_nAnswer = -1;
};

DrawnAlertRunner& DrawnAlertRunner::Get()
{
    static DrawnAlertRunner s_runner;
    return s_runner;
}

// Returns -1 without showing anything when no open view can own the alert. Alerts may nest: an
// inner run replaces m_pSession and puts the outer one back.
int DrawnAlertRunner::Run(const AlertRequest& request)
{
    void* pOwner = DefaultOwnerView();
    if (!ModalOwner(pOwner).IsOpen())
        return -1;
    // Declared before the session so that it is destroyed after it; the session holds a plain
    // pointer to this canvas.
    ProviderCanvas canvas(pOwner);
    Session session(canvas.Get(), request, pOwner);
    Session* pOuter = m_pSession;
    m_pSession = &session;
    const int nAnswer = session.Run();
    // The session lives on this stack frame, so the pointer must not outlast the call.
    m_pSession = pOuter;
    return nAnswer;
}

// The getters describe the innermost running alert and answer 0 or an empty list when there is
// none.
ViewId DrawnAlertRunner::GetView() const
{
    return m_pSession ? m_pSession->m_view : 0;
}

// A copy, so it stays valid after the alert has closed.
std::vector<Rect> DrawnAlertRunner::GetButtonRects() const
{
    return m_pSession ? m_pSession->m_layout.vButtonRects : std::vector<Rect>();
}

std::vector<String> DrawnAlertRunner::GetLines() const
{
    return m_pSession ? m_pSession->m_layout.vLines : std::vector<String>();
}

} // namespace Native
} // namespace UI
