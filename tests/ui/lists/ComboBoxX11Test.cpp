// A combo box in an editor window embedded in a wrapper's X11 window, under
// a virtual X server: a press opens the list in an override-redirect popup
// where the box computed it, showing what the headless popup shows; a click
// on a row chooses it, and a press outside the list, or on the box, closes
// it without a choice. The open list takes the arrows, Return and Escape.

#include "ui/widgets/XEditorTest.h"
#include "XWindowFacts.h"

#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/graphics/DrawContext.h"
#include "ui/lists/ComboBox.h"
#include "ui/lists/ComboBoxPopup.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindowBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using UI::Point;
using UI::Rect;

constexpr int kWidth = 240;
constexpr int kHeight = 100;
constexpr int kWrapperX = 120;
constexpr int kWrapperY = 90;
constexpr int kBoxLeft = 30;
constexpr int kBoxTop = 20;
constexpr int kBoxWidth = 100;
constexpr int kBoxHeight = 20;
constexpr int kRowHeight = 20;
constexpr int kPopupWidth = 80;
const uint32_t kRowColors[] = {0xFFC03020u, 0xFF20A040u, 0xFF3050D0u};

// Rows of 20 pixels in colours of their own, under the box.
class PaintedPopup : public UI::ComboBoxPopup {
public:
    PaintedPopup(UI::Native::HostWindow* pHost, UI::ComboBox* pBox) : ComboBoxPopup(pHost, pBox) {}

    void Paint(UI::DrawContext& dc) override
    {
        for (unsigned u = 0; u < GetOwner()->GetItemCount() && u < 3; ++u)
            dc.FillRect(GetItemRect(u), 1, kRowColors[u], 255);
        // A mark in each row, so that the read-back cannot match by a
        // plain fill alone.
        for (unsigned u = 0; u < GetOwner()->GetItemCount(); ++u)
            dc.FillRect(Rect(4 + int(u) * 6, 9 + int(u) * 6, int(u) * kRowHeight + 4, int(u) * kRowHeight + 9), 1,
                        0xFFFFFFFFu, 255);
    }
    Point GetPreferredSize() override { return Point(kPopupWidth, int(GetOwner()->GetItemCount()) * kRowHeight); }
    Point GetPopupOffset() override { return Point(0, GetOwner()->GetHeight()); }
    Rect GetItemRect(unsigned int uIndex) const override
    {
        return Rect(0, kPopupWidth - 1, int(uIndex) * kRowHeight, int(uIndex + 1) * kRowHeight - 1);
    }
    checked_value<unsigned> HitTest(const Point& point) override
    {
        if (point.x < 0 || point.x >= kPopupWidth || point.y < 0)
            return checked_value<unsigned>();
        const unsigned uRow = unsigned(point.y / kRowHeight);
        return uRow < GetOwner()->GetItemCount() ? checked_value<unsigned>(uRow) : checked_value<unsigned>();
    }
    checked_value<unsigned> GetHighlightedIndex() override { return m_highlighted; }
    void SetHighlightedIndex(const checked_value<unsigned>& index) override { m_highlighted = index; }

private:
    checked_value<unsigned> m_highlighted;
};

UI::Window* MakePaintedPopup(UI::Native::HostWindow* pHost, UI::ComboBox* pBox)
{
    return new PaintedPopup(pHost, pBox);
}

class ComboBoxX11Test : public XEditorTest {
protected:
    ComboBoxX11Test() : XEditorTest(kWrapperX, kWrapperY, kWidth, kHeight)
    {
        m_canvas.GetCreationHooks().m_pCreateComboPopup = &MakePaintedPopup;
    }
    // The box logs into m_vLog: closed while it lives.
    ~ComboBoxX11Test() override { m_pHost.reset(); }

    // The editor window as a child of pParent, with the box and its three
    // items.
    void OpenWindow(void* pParent)
    {
        UI::Frame* pFrame = NewHost("Combo Window");
        pFrame->SetBackgroundColor(checked_value<uint32_t>(0xFF203040u));
        m_pBox = new UI::ComboBox(pFrame, nullptr, "Shape", String(), nullptr, nullptr, checked_value<uint32_t>(), 0);
        m_pBox->SetRect(kBoxLeft, kBoxTop, kBoxWidth, kBoxHeight);
        m_pBox->SetItems({"Low", "Band", "High"});
        m_pBox->m_sigChanged.connect([this] { m_vLog.push_back("changed"); });
        m_pBox->m_sigIndexChanged.connect([this](unsigned u) { m_vLog.push_back("index " + std::to_string(u)); });
        m_pBox->m_sigAfterChange.connect([this] { m_vLog.push_back("after"); });
        ShowHost(pParent, "Combo");
    }

    UI::Native::ViewId PopupView() const
    {
        void* pView = m_pBox ? m_pBox->GetPopupHostWindow()->GetNativeView() : nullptr;
        return pView ? static_cast<UI::Native::FrameView*>(pView)->GetViewId() : 0;
    }
    XWindowFacts PopupFacts() const { return ReadXWindowFacts(s_pServer->GetDisplayName(), PopupView()); }
    bool PopupShown() const { return PopupView() != 0 && PopupFacts().bViewable; }

    // A click at a point of the screen.
    void ClickAt(int x, int y)
    {
        m_user.MoveTo(x, y);
        m_user.Button(1, true);
        m_user.Button(1, false);
    }

    static std::vector<std::string> Chose(unsigned u) { return {"changed", "index " + std::to_string(u), "after"}; }

    UI::ComboBox* m_pBox = nullptr;
    std::vector<std::string> m_vLog;
};

TEST_F(ComboBoxX11Test, PressOpensThePopupWhereComputedAndAClickOnARowChoosesIt)
{
    // The headless picture of the open list first.
    UI::Native::HeadlessBackend* pHeadless = InstallHeadless();
    OpenWindow(HeadlessParent());
    Settle();
    UI::Native::RawButton press;
    press.view = m_pHost->GetViewId();
    press.x = kBoxLeft + 10;
    press.y = kBoxTop + 10;
    pHeadless->InjectButton(press);
    UI::Native::RawButton release = press;
    release.bPress = false;
    release.uState = UI::Native::kModButton1;
    pHeadless->InjectButton(release);
    Settle();
    ASSERT_NE(PopupView(), 0u);
    const std::vector<uint32_t> vHeadless = pHeadless->Snapshot(PopupView());
    ASSERT_EQ(size_t(kPopupWidth) * size_t(3 * kRowHeight), vHeadless.size());
    m_pHost.reset();
    m_pBox = nullptr;
    m_vLog.clear();

    ASSERT_NO_FATAL_FAILURE(InstallX11());
    OpenWindow(Wrapper());
    ASSERT_NE(m_pHost->GetViewId(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));

    // Under the box, on the screen: the wrapper's place plus the box's.
    const int nBoxX = kWrapperX + kBoxLeft;
    const int nBoxY = kWrapperY + kBoxTop;
    ClickAt(nBoxX + 10, nBoxY + 10);
    ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << "no popup mapped";
    const XWindowFacts facts = PopupFacts();
    EXPECT_TRUE(facts.bOverrideRedirect);
    EXPECT_EQ(nBoxX, facts.x);
    EXPECT_EQ(nBoxY + kBoxHeight, facts.y);
    EXPECT_EQ(kPopupWidth, facts.nWidth);
    EXPECT_EQ(3 * kRowHeight, facts.nHeight);
    EXPECT_EQ(Rect(nBoxX, nBoxX + kPopupWidth - 1, nBoxY + kBoxHeight, nBoxY + kBoxHeight + 3 * kRowHeight - 1),
              m_pBox->GetPopupHostWindow()->GetScreenRect());
    std::vector<uint32_t> vX11;
    EXPECT_TRUE(PumpUntil([&] {
        vX11 = m_user.ReadBack(PopupView(), kPopupWidth, 3 * kRowHeight);
        if (vX11.size() != vHeadless.size())
            return false;
        for (size_t u = 0; u < vX11.size(); ++u)
            if (vX11[u] != (vHeadless[u] & 0xFFFFFFu))
                return false;
        return true;
    })) << "the server's popup differs from the headless one";
    EXPECT_TRUE(m_vLog.empty());

    // Row 1: the three signals, and the popup leaves the screen.
    ClickAt(nBoxX + 40, nBoxY + kBoxHeight + kRowHeight + 10);
    ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); })) << "the popup stayed";
    EXPECT_EQ(Chose(1), m_vLog);
    EXPECT_EQ(checked_value<unsigned>(1u), m_pBox->GetSelection());
    m_vLog.clear();

    // A press outside every window of ours closes it without a choice...
    ClickAt(nBoxX + 60, nBoxY + 5);
    ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << "no popup the second time";
    Settle();
    ClickAt(20, 20);
    ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); })) << "a press outside left the popup open";
    EXPECT_TRUE(m_vLog.empty());

    // ... and a press on the box itself takes the key status from the list
    // and leaves it closed.
    ClickAt(nBoxX + 20, nBoxY + 15);
    ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << "no popup the third time";
    Settle();
    ClickAt(nBoxX + 80, nBoxY + 5);
    ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); })) << "a press on the box left the popup open";
    Settle();
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(m_pBox->GetPopup()->IsOpen());
    EXPECT_TRUE(m_vLog.empty());
}

// The open list takes the keys through the server as it does headless:
// Down moves the highlight and Return chooses it, Escape closes without a
// choice; once with the wrapper's window holding the keyboard (as a window
// manager gives it) and once with the keys following the pointer.
TEST_F(ComboBoxX11Test, TheOpenListTakesDownReturnAndEscape)
{
    ASSERT_NO_FATAL_FAILURE(InstallX11());
    OpenWindow(Wrapper());
    ASSERT_TRUE(PumpUntil([&] { return !m_user.ReadBack(m_pHost->GetViewId(), kWidth, kHeight).empty(); }));
    m_pBox->SetSelection(checked_value<unsigned>(0u));
    const int nBoxX = kWrapperX + kBoxLeft;
    const int nBoxY = kWrapperY + kBoxTop;
    for (const bool bWrapperFocus : {true, false}) {
        SCOPED_TRACE(bWrapperFocus ? "the wrapper's window has the keyboard" : "the keys follow the pointer");
        if (bWrapperFocus)
            m_user.SetFocus(m_user.GetWrapper());
        else
            m_user.SetFocusToPointerRoot();
        const unsigned uFrom = m_pBox->GetSelection().m_val;
        ClickAt(nBoxX + 10, nBoxY + 10);
        ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << "no popup mapped";
        Settle();
        m_user.Key("Down");
        ASSERT_TRUE(PumpUntil([&] {
            const checked_value<unsigned> row = m_pBox->GetPopup()->GetHighlightedIndex();
            return row.m_bValid && row.m_val == (uFrom + 1) % 3;
        })) << "Down did not move the highlight";
        m_user.Key("Return");
        ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); })) << "Return left the popup open";
        EXPECT_EQ(Chose((uFrom + 1) % 3), m_vLog);
        m_vLog.clear();

        ClickAt(nBoxX + 10, nBoxY + 10);
        ASSERT_TRUE(PumpUntil([&] { return PopupShown(); })) << "no popup the second time";
        Settle();
        m_user.Key("Escape");
        ASSERT_TRUE(PumpUntil([&] { return !PopupShown(); })) << "Escape left the popup open";
        EXPECT_TRUE(m_vLog.empty());
        EXPECT_EQ(checked_value<unsigned>((uFrom + 1) % 3), m_pBox->GetSelection());
    }
}

} // namespace
