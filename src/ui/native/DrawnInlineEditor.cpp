#include "ui/native/DrawnInlineEditor.h"

#include "platform/RunLoop.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Window.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/Font.h"
#include "ui/native/AccessibleControls.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/InputQueue.h"
#include "ui/native/ModalInput.h"
#include "ui/native/PlatformSupport.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace UI {
namespace Native {

namespace {

constexpr uint32_t kShiftFlag = 0x10;

bool IsPress(int nKind)
{
    return nKind == 0 || nKind == 2 || nKind == 3 || nKind == 5;
}

// The field's picture, and where its characters sit; a screen reader reads
// its text and caret.
class FieldPanel : public Window, public AccessibleTextFieldControl, public AccessibleTextColumns {
public:
    FieldPanel(Frame* pFrame, const InlineTextField* pField, const Font* pFont, int nAlignment)
        : Window(pFrame, nullptr, "Inline Editor"), m_pField(pField), m_pFont(pFont), m_nAlignment(nAlignment)
    {
    }

    bool HasAccessibleChildren() override { return false; }
    String GetText() const override { return m_pField->GetText(); }
    uint32_t GetCaretOffset() const override { return CharactersBefore(m_pField->GetCaret()); }
    uint32_t GetAnchorOffset() const override { return CharactersBefore(m_pField->GetAnchor()); }
    Signal<>& GetChangedSignal() override { return m_sigChanged; }

    // The column of a byte offset of the text, in view pixels.
    int ColumnOf(size_t uPos) const
    {
        const std::string sText = m_pField->GetText().CString();
        return TextLeft() + Width(sText.substr(0, std::min(uPos, sText.size())));
    }

    // As drawn: centred or aligned, and scrolled to the caret.
    std::vector<int> GetCharacterColumns() const override
    {
        if (!m_pFont)
            return std::vector<int>(CharactersBefore(std::string::npos) + 1, TextLeft());
        return m_pFont->GetCharacterColumns(m_pField->GetText(), TextLeft());
    }

    // The character boundary nearest to a column.
    size_t OffsetAt(int x) const
    {
        const std::string sText = m_pField->GetText().CString();
        size_t uBest = 0;
        int nBestDistance = std::abs(x - TextLeft());
        for (size_t u = 1; u <= sText.size(); ++u) {
            if (u < sText.size() && (static_cast<unsigned char>(sText[u]) & 0xC0) == 0x80)
                continue;
            const int nDistance = std::abs(x - ColumnOf(u));
            if (nDistance < nBestDistance) {
                nBestDistance = nDistance;
                uBest = u;
            }
        }
        return uBest;
    }

    // Scrolls so that the caret stays inside the field.
    void KeepCaretVisible()
    {
        const int nInner = GetWidth() - 2 * DrawnInlineEditorRunner::kInset;
        const int nCaret = Width(std::string(m_pField->GetText().CString()).substr(0, m_pField->GetCaret()));
        const int nText = Width(m_pField->GetText().CString());
        if (nText <= nInner)
            m_nScroll = 0;
        else if (nCaret - m_nScroll > nInner - 1)
            m_nScroll = nCaret - nInner + 1;
        else if (nCaret < m_nScroll)
            m_nScroll = nCaret;
        m_nScroll = std::max(0, std::min(m_nScroll, nText - nInner + 1));
    }

    void Paint(DrawContext& dc) override
    {
        const Rect box(0, GetWidth() - 1, 0, GetHeight() - 1);
        dc.FillRect(box, 1, DrawnInlineEditorRunner::kBackground, 255);
        const size_t uStart = std::min(m_pField->GetCaret(), m_pField->GetAnchor());
        const size_t uEnd = std::max(m_pField->GetCaret(), m_pField->GetAnchor());
        const int nInsetY = 3;
        if (uEnd > uStart)
            dc.FillRect(Rect(ColumnOf(uStart), ColumnOf(uEnd) - 1, nInsetY, GetHeight() - 1 - nInsetY), 1,
                        DrawnInlineEditorRunner::kSelection, 255);
        if (m_pFont) {
            const int nTop = (GetHeight() - m_pFont->GetHeight()) / 2;
            dc.DrawText(*m_pFont, Point(TextLeft(), nTop), m_pField->GetText(), DrawnInlineEditorRunner::kText, 255);
        }
        if (uEnd == uStart) {
            const int x = ColumnOf(m_pField->GetCaret());
            dc.DrawLine(Point(x, nInsetY), Point(x, GetHeight() - 1 - nInsetY), DrawnInlineEditorRunner::kCaret, false,
                        255);
        }
        dc.FillRect(box, 0, DrawnInlineEditorRunner::kBorder, 255);
        Window::Paint(dc);
    }

    Signal<> m_sigChanged;

private:
    uint32_t CharactersBefore(size_t uPos) const
    {
        const std::string sText = m_pField->GetText().CString();
        const size_t uEnd = std::min(uPos, sText.size());
        // Every byte but a continuation byte starts a character.
        return static_cast<uint32_t>(std::count_if(sText.begin(), sText.begin() + long(uEnd), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    }

    int Width(const std::string& sText) const { return m_pFont ? m_pFont->GetStringWidth(sText.c_str()) : 0; }

    int TextLeft() const
    {
        const int nInner = GetWidth() - 2 * DrawnInlineEditorRunner::kInset;
        const int nText = Width(m_pField->GetText().CString());
        int nOffset = 0;
        if (nText < nInner) {
            if (m_nAlignment == 1)
                nOffset = (nInner - nText) / 2;
            else if (m_nAlignment == 2)
                nOffset = nInner - nText;
        }
        return DrawnInlineEditorRunner::kInset + nOffset - m_nScroll;
    }

    const InlineTextField* m_pField;
    const Font* m_pFont;
    int m_nAlignment;
    int m_nScroll = 0;
};

} // namespace

class DrawnInlineEditorRunner::Session : public ModalEventFilter {
public:
    Session(const InlineEditRequest& request)
        : m_field(request.sText), m_request(request), m_pEnd(std::make_shared<bool>(false))
    {
    }

    // True when accepted.
    bool Run()
    {
        Frame* pFrame = m_request.pFrame;
        void* pOwner = pFrame ? pFrame->GetNativeView() : nullptr;
        m_owner = ModalOwner(pOwner);
        if (!m_owner.IsOpen() || !pFrame->GetCanvas())
            return false;
        m_pCanvas = pFrame->GetCanvas();
        m_pHost = MakeDrawnHost(m_pCanvas, "Inline Editor HostWindow", kBackground);
        const Rect& field = m_request.fieldRect;
        m_pPanel = new FieldPanel(m_pHost->GetFrame(), &m_field, m_pCanvas->GetFont(checked_value<unsigned>(), false),
                                  m_request.nAlignment);
        m_pPanel->SetRect(0, 0, field.GetWidth(), field.GetHeight());
        m_pPanel->KeepCaretVisible();
        const Point origin = pFrame->GetScreenPosition();
        const Rect rect(origin.x + field.left, origin.x + field.right, origin.y + field.top, origin.y + field.bottom);
        m_view = OpenDrawnHost(*m_pHost, pOwner, rect, true, String());
        if (m_view == 0) {
            m_pHost.reset();
            return false;
        }
        // The keys come to the field wherever the keyboard was (a host's
        // window of its own holds it while the pointer is elsewhere); it
        // goes back when the field closes.
        GetBackend().MakeKeyView(m_view);
        // The field has the focus while it is open, as a screen reader hears.
        m_pHost->GetFrame()->SetFocus(m_pPanel);
        std::shared_ptr<bool> pEnd = m_pEnd;
        Platform::RunLoop::Main().RunUntil(*pEnd);
        m_pPanel = nullptr;
        m_pHost.reset();
        return m_bAccepted;
    }

    bool FilterEvent(const Event& event) override
    {
        // Input after the end waits in the queue; what else comes goes on.
        if (*m_pEnd)
            return false;
        HeldFrame held(nullptr, m_pCanvas->GetCodeToken());
        switch (event.type) {
        case Event::Type::kMouse:
            if (event.view == m_view) {
                OnMouse(event);
                return true;
            }
            // Input the server gave the editor's window before the field's
            // was up (a quick click after the double-click that opened it)
            // belongs to the field where it lies over it.
            if (event.view == m_owner.GetView() &&
                (IsOverField(event) || (m_bDragging && !IsPress(event.nKind)))) {
                Event local = event;
                local.x -= m_request.fieldRect.left;
                local.y -= m_request.fieldRect.top;
                OnMouse(local);
                return true;
            }
            if (!IsPress(event.nKind))
                return false;
            // A click beside the field accepts, then takes effect once the
            // field is gone and its value set, before any input after it.
            End(true);
            InputQueue::Main().PutBack(event);
            return true;
        case Event::Type::kKey:
            if (event.nKind == 0)
                OnKey(event);
            return true;
        case Event::Type::kFocusOut:
            // The keyboard left the field (or a press outside every window
            // of ours took it away), or the editor's window lost it to
            // something else than the field.
            if (event.view == m_view || (event.view == m_owner.GetView() && !GetBackend().IsKeyView(m_view)))
                End(true);
            return false;
        case Event::Type::kUnmapped:
            if (event.view == m_owner.GetView())
                End(true);
            return false;
        case Event::Type::kDestroyed:
            if (event.view == m_owner.GetView() || event.view == m_view)
                End(false);
            return false;
        case Event::Type::kDisconnected:
            End(false);
            return false;
        default:
            return false;
        }
    }

    void OnViewClosing(ViewId view) override
    {
        if (!*m_pEnd && m_owner.IsEndedBy(view))
            End(false);
    }

    bool OwnsView(ViewId view) const override { return view != 0 && view == m_view; }

    ViewId m_view = 0;
    InlineTextField m_field;
    FieldPanel* m_pPanel = nullptr; // the host's Frame owns it

    int CaretX() const { return m_pPanel ? m_pPanel->ColumnOf(m_field.GetCaret()) : 0; }

private:
    bool IsOverField(const Event& event) const
    {
        const Rect& field = m_request.fieldRect;
        return event.x >= field.left && event.x <= field.right && event.y >= field.top && event.y <= field.bottom;
    }

    // The input that follows, in whatever batch it comes, takes effect
    // once the field is gone and its caller has acted on the answer.
    void End(bool bAccepted)
    {
        m_bAccepted = bAccepted;
        *m_pEnd = true;
        InputQueue::Main().HoldForNextPump();
    }

    void Changed()
    {
        m_pPanel->KeepCaretVisible();
        m_pPanel->Invalidate();
        m_pPanel->m_sigChanged();
    }

    void OnMouse(const Event& event)
    {
        if (event.nKind == 0 || event.nKind == 2) {
            // A second click of a series places the caret as the first did.
            m_field.SetCaret(m_pPanel->OffsetAt(event.x), (event.uFlags & kShiftFlag) != 0);
            m_bDragging = true;
            Changed();
        } else if (event.nKind == 6 && m_bDragging) {
            m_field.SetCaret(m_pPanel->OffsetAt(event.x), true);
            Changed();
        } else if (event.nKind == 1) {
            m_bDragging = false;
        }
    }

    void OnKey(const Event& event)
    {
        const uint32_t uKey = Keyboard::TranslateCharacter(event.uCharacter);
        switch (m_field.OnKeyDown(uKey, event.uCharacter, event.uFlags)) {
        case InlineTextField::Outcome::kAccepted: End(true); break;
        case InlineTextField::Outcome::kCancelled: End(false); break;
        case InlineTextField::Outcome::kEditing: Changed(); break;
        }
    }

    InlineEditRequest m_request;
    Canvas* m_pCanvas = nullptr;
    ModalOwner m_owner{nullptr};
    std::shared_ptr<bool> m_pEnd;
    std::unique_ptr<HostWindow> m_pHost;
    bool m_bAccepted = false;
    bool m_bDragging = false;
};

DrawnInlineEditorRunner& DrawnInlineEditorRunner::Get()
{
    static DrawnInlineEditorRunner s_runner;
    return s_runner;
}

bool DrawnInlineEditorRunner::Run(const InlineEditRequest& request, String& result)
{
    Session session(request);
    Session* pOuter = m_pSession;
    m_pSession = &session;
    const bool bAccepted = session.Run();
    m_pSession = pOuter;
    if (bAccepted)
        result = session.m_field.GetText();
    return bAccepted;
}

ViewId DrawnInlineEditorRunner::GetView() const
{
    return m_pSession ? m_pSession->m_view : 0;
}

const InlineTextField* DrawnInlineEditorRunner::GetField() const
{
    return m_pSession ? &m_pSession->m_field : nullptr;
}

int DrawnInlineEditorRunner::GetCaretX() const
{
    return m_pSession ? m_pSession->CaretX() : 0;
}

} // namespace Native
} // namespace UI
