// The combo box and its popup over the headless window system: keys,
// opening geometry, the press-drag-release gesture, closing by the key
// status, the label and the popup's own keys.

#include "platform/RunLoop.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/core/ScrollView.h"
#include "ui/core/Text.h"
#include "ui/core/WindowCreationHooks.h"
#include "ui/lists/ComboBox.h"
#include "ui/lists/ComboBoxPopup.h"
#include "ui/native/AccessibilityServerRoot.h"
#include "ui/native/FrameView.h"
#include "ui/native/HostWindow.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace UI;
using namespace UI::Native;

// With three items these give a popup of 80 by 60, the size behind most of the positions below.
constexpr int kRowHeight = 20;
constexpr int kPopupWidth = 80;

// Rows of 20 pixels under the box; keeps its highlight.
class TestPopup : public ComboBoxPopup {
public:
    TestPopup(HostWindow* pHost, ComboBox* pBox) : ComboBoxPopup(pHost, pBox) {}

    Point GetPreferredSize() override
    {
        // Grows with the number of items and knows no limit: 20 items ask for 400 pixels. Limiting
        // what is shown is left to the scroll view around the popup.
        return Point(kPopupWidth, int(GetOwner()->GetItemCount()) * kRowHeight);
    }
    // Relative to the box's top left corner: for a box 20 high the list starts at its row 20,
    // directly under it.
    Point GetPopupOffset() override { return Point(0, GetOwner()->GetHeight()); }
    checked_value<unsigned> GetHighlightedIndex() override { return m_highlight; }
    void SetHighlightedIndex(const checked_value<unsigned>& index) override { m_highlight = index; }
    Rect GetItemRect(unsigned int uIndex) const override
    {
        // The right and bottom ends belong to the rectangle, so row 1 covers y 20 to 39 and
        // touches neither row 0 nor row 2.
        return Rect(0, kPopupWidth - 1, int(uIndex) * kRowHeight, int(uIndex + 1) * kRowHeight - 1);
    }
    checked_value<unsigned> HitTest(const Point& point) override
    {
        // A negative y must be refused before the division: -5 / 20 is 0 in C++ and would pass for
        // row 0.
        if (point.x < 0 || point.x >= kPopupWidth || point.y < 0)
            return checked_value<unsigned>();
        const unsigned uRow = unsigned(point.y / kRowHeight);
        // A point below the rows gives no index. With three items y 25 is row 1, while y 65 gives
        // 3 and so nothing.
        return uRow < GetOwner()->GetItemCount() ? checked_value<unsigned>(uRow) : checked_value<unsigned>();
    }
    void OnClose() override { ++m_nCloses; }

    checked_value<unsigned> m_highlight;
    // Shows that one closing calls OnClose once, even when several causes to close come together.
    int m_nCloses = 0;
};

// A plain function, since the canvas's creation hook holds a function pointer.
Window* MakeTestPopup(HostWindow* pHost, ComboBox* pBox)
{
    return new TestPopup(pHost, pBox);
}

// An editor window at screen (100, 50), 400 × 300, holding a combo box at
// (20, 30) of the default 100 × 20 with three items and the canvas's popup.
class ComboBoxTest : public ::testing::Test {
protected:
    ComboBoxTest() : m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings())
    {
        // The unique_ptr handed over below owns the backend; this raw pointer is for the tests'
        // queries and is valid until the destructor sets the backend to null.
        m_pBackend = new HeadlessBackend();
        SetBackend(std::unique_ptr<Backend>(m_pBackend));
        // Set before the box is made, so that the box gets a TestPopup; the cast in Popup relies
        // on it.
        m_canvas.GetCreationHooks().m_pCreateComboPopup = &MakeTestPopup;
        m_pMain.reset(CreateHostWindow(&m_canvas, "Main", nullptr, nullptr));
        // Rect takes left, right, top, bottom with the ends included: 100 to 499 is 400 wide and
        // 50 to 349 is 300 high.
        m_pMain->Create(nullptr, nullptr, "Main", Rect(100, 499, 50, 349), false, true, HostWindowStyle(), false);
        m_pFrame = m_pMain->GetFrame();
        m_pRoot = new Window(m_pFrame, nullptr, "Root");
        m_pRoot->SetRect(0, 0, 400, 300);
        m_pBox = MakeBox("Shape", String());
        m_pBox->SetItems({"Low", "Band", "High"});
        // The three signals write into one log, so a comparison checks their order as well as
        // their number. They are connected after SetItems, which leaves the log empty at the
        // start.
        m_pBox->m_sigChanged.connect([this] { m_vLog.push_back("changed"); });
        m_pBox->m_sigIndexChanged.connect([this](unsigned u) { m_vLog.push_back("index " + std::to_string(u)); });
        m_pBox->m_sigAfterChange.connect([this] { m_vLog.push_back("after"); });
    }
    ~ComboBoxTest() override
    {
        // The window goes first, while its backend still exists. The run loop is reset last, so
        // that a close queued by these steps can't run in the next test. The canvas, a member
        // declared before the window, outlives it.
        m_pMain.reset();
        SetBackend(nullptr);
        Platform::RunLoop::Main().Reset();
    }

    ComboBox* MakeBox(const String& name, const String& label)
    {
        ComboBox* pBox = new ComboBox(m_pFrame, m_pRoot, name, label, nullptr, nullptr, checked_value<uint32_t>(), 0);
        pBox->SetRect(20, 30, 100, 20);
        return pBox;
    }
    TestPopup* Popup() { return static_cast<TestPopup*>(m_pBox->GetPopup()); }
    HostWindow* PopupHost() { return m_pBox->GetPopupHostWindow(); }
    ViewId PopupView()
    {
        // The native view exists only from opening until the queued close has run, so an id of 0
        // means that no popup window is left.
        void* pView = PopupHost()->GetNativeView();
        return pView ? static_cast<FrameView*>(pView)->GetViewId() : 0;
    }
    // Runs what the run loop has queued (the closes of native windows).
    void Pump() { Platform::RunLoop::Main().Pump(0); }

    // The full log of one choice by the user, in the order the box emits it.
    std::vector<std::string> Chose(unsigned u) const { return {"changed", "index " + std::to_string(u), "after"}; }

    HeadlessBackend* m_pBackend;
    Canvas m_canvas;
    std::unique_ptr<HostWindow> m_pMain;
    Frame* m_pFrame;
    Window* m_pRoot;
    ComboBox* m_pBox;
    std::vector<std::string> m_vLog;
};

TEST_F(ComboBoxTest, ArrowKeysWrapAndChooseWithThreeSignals)
{
    struct Case {
        checked_value<unsigned> selection;
        int nKey;
        unsigned uExpected;
    };
    // With items 0 to 2, keys 40 and 39 go forward and 38 and 37 back, round the ends: from 2
    // forward to 0, from 0 back to 2. Without a selection either direction starts at 0.
    const Case cases[] = {
        {checked_value<unsigned>(2u), 40, 0}, {checked_value<unsigned>(0u), 38, 2}, {checked_value<unsigned>(), 38, 0},
        {checked_value<unsigned>(), 40, 0},   {checked_value<unsigned>(1u), 39, 2}, {checked_value<unsigned>(1u), 37, 0},
    };
    for (const Case& c : cases) {
        m_pBox->SetSelection(c.selection);
        m_vLog.clear();
        EXPECT_TRUE(m_pBox->KeyDown(c.nKey, 0, false));
        EXPECT_EQ(checked_value<unsigned>(c.uExpected), m_pBox->GetSelection()) << c.nKey;
        EXPECT_EQ(Chose(c.uExpected), m_vLog) << c.nKey;
    }
    // A single item: nothing moves and nothing is emitted.
    m_pBox->SetItems({"Only"});
    m_pBox->SetSelection(checked_value<unsigned>(0u));
    m_vLog.clear();
    // The next item after 0 in a list of one is 0 again, so no choice is made, yet the key counts
    // as handled. Key 65 below is left for others.
    EXPECT_TRUE(m_pBox->KeyDown(40, 0, false));
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_FALSE(m_pBox->KeyDown(65, 0, false));
}

TEST_F(ComboBoxTest, SelectionFromCodeEmitsNothingAndRefusesOutOfRange)
{
    m_pBox->SetSelection(checked_value<unsigned>(1u));
    // The last valid index of three items is 2. The refused call keeps the old selection instead
    // of clearing it.
    m_pBox->SetSelection(checked_value<unsigned>(3u));
    EXPECT_EQ(checked_value<unsigned>(1u), m_pBox->GetSelection());
    EXPECT_EQ(String("Band"), m_pBox->GetText());
    EXPECT_TRUE(m_vLog.empty());

    m_pBox->SetNoSelectionText("Choose");
    // New items drop the selection, as the old index could mean another item; the box then shows
    // the text for no selection.
    m_pBox->SetItems({"A", "B"});
    EXPECT_FALSE(m_pBox->GetSelection().m_bValid);
    EXPECT_EQ(String("Choose"), m_pBox->GetText());
    // Takes away the text for no selection along with the items.
    m_pBox->Clear();
    EXPECT_EQ(String(), m_pBox->GetNoSelectionText());
}

// A root that writes down the windows it is told changed their values.
class ValueRecordingRoot : public AccessibilityServerRootModel {
public:
    using AccessibilityServerRootModel::AccessibilityServerRootModel;
    void OnWindowValueChanged(Window* pWindow) override { m_vChanged.push_back(pWindow); }

    std::vector<const Window*> m_vChanged;
};

// A choice made by the user, set from code (an undo, a preset, automation
// reach the box so) or a new list of items is told to the Frame's root as a
// change of the box's value, once; what changes nothing tells nothing.
TEST_F(ComboBoxTest, EveryChangeOfTheChoiceOrTheItemsTellsTheRoot)
{
    auto pOwned = std::make_unique<ValueRecordingRoot>(m_pFrame);
    // Taken before the move below, after which the Frame owns the root and pOwned is empty.
    ValueRecordingRoot& root = *pOwned;
    m_pFrame->SetAccessibilityServer(std::move(pOwned));
    // The cases run in this order on the same box and build on each other: the second is a repeat
    // only because the first chose 1, and the key then moves on from 1 to 2.
    const struct {
        const char* pWhat;
        std::function<void()> change;
        size_t uTold;
    } cases[] = {
        {"a choice from code", [this] { m_pBox->SetSelection(checked_value<unsigned>(1u)); }, 1},
        {"the same choice", [this] { m_pBox->SetSelection(checked_value<unsigned>(1u)); }, 0},
        {"an item beyond the list", [this] { m_pBox->SetSelection(checked_value<unsigned>(3u)); }, 0},
        {"a key", [this] { m_pBox->KeyDown(40, 0, false); }, 1},
        {"new items", [this] { m_pBox->SetItems({"A", "B"}); }, 1},
        {"one more item", [this] { m_pBox->AddItem("C"); }, 1},
        {"no items", [this] { m_pBox->Clear(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pWhat);
        root.m_vChanged.clear();
        c.change();
        // The expected vector holds the box uTold times, so both the number of reports and the
        // window they name are checked.
        EXPECT_EQ(root.m_vChanged, std::vector<const Window*>(c.uTold, m_pBox));
    }
}

TEST_F(ComboBoxTest, ChoiceFromASignalHandlerIsIgnored)
{
    bool bAnswer = false;
    // Runs in the middle of the choice made below. The text matches High whatever the case, so the
    // answer is true, but index 1 must stay. Were the inner choice carried out, it would emit
    // m_sigChanged again and enter this handler once more.
    m_pBox->m_sigChanged.connect([&] { bAnswer = m_pBox->SelectItemContaining("hig"); });
    EXPECT_TRUE(m_pBox->SelectItemContaining("BAND"));
    EXPECT_TRUE(bAnswer);
    EXPECT_EQ(checked_value<unsigned>(1u), m_pBox->GetSelection());
    EXPECT_EQ(Chose(1), m_vLog);
    EXPECT_FALSE(m_pBox->SelectItemContaining("none"));
}

TEST_F(ComboBoxTest, KeypadEnterOpensAndReturnDoesNot)
{
    EXPECT_FALSE(m_pBox->KeyDown(13, 0, false));
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_TRUE(m_pBox->KeyDown(4096, 0, false));
    EXPECT_TRUE(Popup()->IsOpen());
    // Opening by key starts no press and no capture; otherwise the next mouse release would be
    // taken for the end of a drag.
    EXPECT_FALSE(m_pBox->GetPressPoint().m_bValid);
    EXPECT_EQ(nullptr, m_pFrame->GetCaptureWindow());
    // The popup has a Frame of its own in its host window, so its focus is asked for there and not
    // in the editor's Frame.
    EXPECT_EQ(Popup(), PopupHost()->GetFrame()->GetFocus());
}

TEST_F(ComboBoxTest, TallListShowsAtMostMaxHeightBelowTheBox)
{
    std::vector<String> vItems;
    for (int i = 0; i < 20; ++i)
        vItems.push_back(String("Item %1").Arg(i));
    m_pBox->SetItems(vItems);
    m_pBox->SetSelection(checked_value<unsigned>(4u));
    m_pBox->OpenPopup(Point(5, 5), false);

    // The popup keeps its full height of 20 * 20 = 400 and the scroll view shows 150 of it, so
    // rows further down are reached by scrolling.
    EXPECT_EQ(400, Popup()->GetHeight());
    EXPECT_EQ(150, m_pBox->GetPopupScrollView()->GetHeight());
    EXPECT_EQ(Point(kPopupWidth, 400), m_pBox->GetPopupScrollView()->GetContentSize());
    // Opening carries the box's selection over to the highlight.
    EXPECT_EQ(checked_value<unsigned>(4u), Popup()->m_highlight);
    const HeadlessBackend::ViewRecord* pRecord = m_pBackend->GetView(PopupView());
    ASSERT_NE(nullptr, pRecord);
    EXPECT_EQ(ViewKind::kPopup, pRecord->options.kind);
    EXPECT_EQ("Shape Popup", pRecord->sTitle);
    EXPECT_TRUE(pRecord->bVisible);
    // The window's place on the screen, plus the box's place in the window, plus the popup's
    // offset of 0, 20: the list starts at 120, 100.
    const ViewRect expected{100 + 20, 50 + 30 + 20, kPopupWidth, 150};
    EXPECT_EQ(expected, pRecord->rect);
}

TEST_F(ComboBoxTest, ListAtTheDisplaysBottomOpensAboveTheBox)
{
    // The box's bottom edge at screen y 849: 60 rows more would pass 900.
    m_pBox->SetRect(20, 780, 100, 20);
    // SetRect takes left, top, width and height, unlike the Rect constructor. The editor is made
    // taller so that the box at y 780 still lies inside it.
    m_pMain->SetRect(100, 50, 400, 900);
    m_pBox->OpenPopup(Point(0, 0), false);
    const ViewRect rect = m_pBackend->GetView(PopupView())->rect;
    // The list is moved up by its own height of 60 and not just pushed back onto the display: it
    // covers 770 to 829 and the box begins at 830.
    EXPECT_EQ(50 + 780 - 60, rect.y);
    EXPECT_EQ(60, rect.height);
}

TEST_F(ComboBoxTest, ReleaseChoosesOnlyAfterADragOfThreePixelsIntoTheList)
{
    // Press on the box's last row, 2 pixels down into the list, release:
    // the list stays open for a click.
    EXPECT_TRUE(m_pBox->LeftDown(Point(10, 19), 0));
    ASSERT_TRUE(Popup()->IsOpen());
    EXPECT_EQ(m_pBox, m_pFrame->GetCaptureWindow());
    // From y 19 to 21 is 2 pixels. The point is already over row 0 of the list (21 - 20 = 1), so
    // only the short distance keeps the release from choosing.
    m_pBox->Move(Point(10, 21), 0);
    EXPECT_TRUE(m_pBox->LeftUp(Point(10, 21), 0));
    EXPECT_TRUE(Popup()->IsOpen());
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_EQ(nullptr, m_pFrame->GetCaptureWindow());
    // A click on row 1 of the popup chooses it.
    EXPECT_TRUE(Popup()->LeftDown(Point(10, 25), 0));
    EXPECT_EQ(Chose(1), m_vLog);
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_EQ(m_pBox, m_pFrame->GetFocus());
    // Closing is in two steps: the popup counts as closed at once, while the native window goes
    // when the run loop gets to it.
    Pump();
    EXPECT_EQ(0u, PopupView());

    // Again, 3 pixels: the release over row 0 chooses it.
    m_vLog.clear();
    m_pBox->LeftDown(Point(10, 19), 0);
    ASSERT_TRUE(Popup()->IsOpen());
    // Now 3 pixels from the press, which makes it a drag; 22 - 20 = 2 lies in row 0.
    m_pBox->Move(Point(10, 22), 0);
    m_pBox->LeftUp(Point(10, 22), 0);
    EXPECT_EQ(Chose(0), m_vLog);
    EXPECT_FALSE(Popup()->IsOpen());

    // After such a drag a release below every row closes without a choice.
    Pump();
    m_vLog.clear();
    m_pBox->LeftDown(Point(10, 19), 0);
    m_pBox->Move(Point(10, 22), 0);
    // y 80 in the box is 60 in the list, one past the last row, which ends at 59.
    m_pBox->LeftUp(Point(10, 19 + 3 * kRowHeight + 1), 0);
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_FALSE(Popup()->IsOpen());
}

TEST_F(ComboBoxTest, PressThatTakesTheKeyStatusLeavesTheListClosed)
{
    // A press and release without movement leave the list open, as the starting point for what
    // follows.
    m_pBox->LeftDown(Point(10, 10), 0);
    m_pBox->LeftUp(Point(10, 10), 0);
    ASSERT_TRUE(Popup()->IsOpen());
    const ViewId first = PopupView();
    EXPECT_TRUE(m_pBackend->IsKeyView(first));

    // The user presses on the box: first the list loses the key status.
    m_pBackend->InjectResignKey(first);
    m_pBackend->DispatchPendingEvents();
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_TRUE(PopupHost()->IsClosing());
    m_pBox->LeftDown(Point(10, 10), 0);
    EXPECT_FALSE(Popup()->IsOpen());
    // The loss of the key status has closed the popup; the press after it adds no second closing.
    EXPECT_EQ(1, Popup()->m_nCloses);

    // Once closed, a press opens a new popup window.
    Pump();
    EXPECT_EQ(0u, PopupView());
    m_pBox->LeftDown(Point(10, 10), 0);
    EXPECT_TRUE(Popup()->IsOpen());
    EXPECT_NE(0u, PopupView());
    // The host window makes a new native view for each opening, so an id kept from before must not
    // be used again.
    EXPECT_NE(first, PopupView());
    EXPECT_EQ("Shape Popup", m_pBackend->GetView(PopupView())->sTitle);
    // A press on the box while open closes it without reopening.
    m_pBox->LeftUp(Point(10, 10), 0);
    m_pBox->LeftDown(Point(10, 10), 0);
    EXPECT_FALSE(Popup()->IsOpen());
}

TEST_F(ComboBoxTest, OptionClickTakesTheFocusButDoesNotOpen)
{
    int nAlt = 0;
    m_pBox->m_sigAltClicked.connect([&] { ++nAlt; });
    // The box asks the backend for this modifier: the flags passed to LeftDown are 0. It is
    // cleared right after the press, so that nothing later sees it.
    m_pBackend->SetModifierState(kModAlt);
    EXPECT_TRUE(m_pBox->LeftDown(Point(10, 10), 0));
    m_pBackend->SetModifierState(0);
    EXPECT_EQ(1, nAlt);
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_EQ(m_pBox, m_pFrame->GetFocus());
}

TEST_F(ComboBoxTest, PopupKeysMoveTheHighlightAndReturnChooses)
{
    m_pBox->SetSelection(checked_value<unsigned>(2u));
    m_pBox->KeyDown(4096, 0, false);
    int nHighlight = 0;
    // Connected after the opening, so that only changes made by the keys are counted.
    Popup()->m_sigHighlightChanged.connect([&] { ++nHighlight; });
    // From row 2 the highlight wraps to row 0. The box keeps its selection until the choice is
    // confirmed, and no signal of the box is sent.
    EXPECT_TRUE(Popup()->KeyDown(40, 0, false));
    EXPECT_EQ(checked_value<unsigned>(0u), Popup()->m_highlight);
    EXPECT_EQ(1, nHighlight);
    EXPECT_EQ(checked_value<unsigned>(2u), m_pBox->GetSelection());
    Popup()->KeyDown(40, 0, false);
    EXPECT_TRUE(m_vLog.empty());

    bool bShownWhileEmitting = false;
    // The choice is announced while the list is still open, and the list closes after the last
    // signal. A handler may therefore find the popup open.
    m_pBox->m_sigAfterChange.connect([&] { bShownWhileEmitting = Popup()->IsOpen(); });
    EXPECT_TRUE(Popup()->KeyDown(13, 0, false));
    EXPECT_EQ(Chose(1), m_vLog);
    EXPECT_TRUE(bShownWhileEmitting);
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_EQ(m_pBox, m_pFrame->GetFocus());

    // No highlight: Up highlights row 0.
    Pump();
    m_pBox->SetSelection(checked_value<unsigned>());
    m_pBox->KeyDown(4096, 0, false);
    Popup()->KeyDown(38, 0, false);
    EXPECT_EQ(checked_value<unsigned>(0u), Popup()->m_highlight);
}

// A screen reader follows the keys in the open list: each opening (the
// list's Frame keeps its focus from the time before) and each row the keys
// reach tell the list's accessibility root of the focus.
TEST_F(ComboBoxTest, TheOpenListTellsAScreenReaderOfEachRowTheKeysReach)
{
    // Twice, because the first opening gives the popup the focus for good: the second changes no
    // focus inside the Frame and still has to be told.
    for (int nOpening = 1; nOpening <= 2; ++nOpening) {
        SCOPED_TRACE(nOpening);
        PopupHost()->GetFrame()->GetAccessibilityServer();
        // Made anew for each opening and before it, so that the records hold this opening alone.
        AccessibleNotificationRecorder recorder;
        // Counts focus notices for the popup itself; other kinds and other windows are passed
        // over.
        const auto told = [&] {
            return std::count_if(recorder.GetRecords().begin(), recorder.GetRecords().end(), [this](const auto& r) {
                return r.kind == AccessibleNotification::FocusedElementChanged && r.pWindow == Popup();
            });
        };
        m_pBox->KeyDown(4096, 0, false);
        const auto nOpened = told();
        // How often the opening tells the focus is left open, at least once will do. The key after
        // it must add exactly one.
        EXPECT_GE(nOpened, 1);
        Popup()->KeyDown(40, 0, false);
        EXPECT_EQ(nOpened + 1, told());
        // Closed and pumped, so that the next round opens a new window.
        Popup()->KeyDown(27, 0, false);
        Pump();
    }
}

TEST_F(ComboBoxTest, EscapeAndAPressBelowTheRowsCloseWithoutAChoice)
{
    m_pBox->KeyDown(4096, 0, false);
    EXPECT_TRUE(Popup()->KeyDown(27, 0, false));
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_EQ(1, Popup()->m_nCloses);
    // Closing a closed popup does nothing.
    Popup()->Close();
    // OnClose must not run a second time for a list that is no longer open.
    EXPECT_EQ(1, Popup()->m_nCloses);

    Pump();
    m_pBox->KeyDown(4096, 0, false);
    // y 65 would be row 3 of three, so HitTest finds nothing and the press closes the list instead
    // of choosing.
    Popup()->LeftDown(Point(10, 3 * kRowHeight + 5), 0);
    EXPECT_FALSE(Popup()->IsOpen());
    EXPECT_TRUE(m_vLog.empty());
    EXPECT_FALSE(m_pBox->GetSelection().m_bValid);
}

TEST_F(ComboBoxTest, ClosingTheEditorClosesTheList)
{
    m_pBox->KeyDown(4096, 0, false);
    ASSERT_TRUE(Popup()->IsOpen());
    // Fetched before the editor is destroyed, so that the check after it doesn't have to go
    // through the box.
    TestPopup* pPopup = Popup();
    m_pMain->Destroy();
    EXPECT_FALSE(pPopup->IsOpen());
}

TEST_F(ComboBoxTest, LabelSitsLeftOfTheBoxCentredVertically)
{
    ComboBox* pBox = MakeBox("Mode", "Mode");
    Text* pLabel = pBox->GetLabel();
    ASSERT_NE(nullptr, pLabel);
    EXPECT_EQ(String("Mode Label Text"), pLabel->GetName());
    EXPECT_EQ(m_pRoot, pLabel->GetParent());
    EXPECT_EQ(pBox, pLabel->GetToolTipSource());
    // With automatic sizing off the label stays 40 by 12, whatever the font, and the positions
    // below are exact.
    pLabel->SetAutoSize(false);
    pLabel->SetSize(40, 12);
    pBox->SetRect(100, 50, 100, 20);
    // The label ends 3 pixels before the box: 100 - 40 - 3 = 57. Its top is 50 + (20 - 12) / 2 =
    // 54.
    EXPECT_EQ(57, pLabel->GetRect().left);
    EXPECT_EQ(54, pLabel->GetRect().top);
    // Moves the label at once, without a new SetRect: 100 - 40 - 10 = 50.
    pBox->SetLabelSpacing(10);
    EXPECT_EQ(50, pLabel->GetRect().left);
    EXPECT_EQ(String("Mode"), pBox->GetLabelText());
    EXPECT_EQ(40, pBox->GetLabelWidth());
    // The label is a sibling of the box under the root, so hiding the box doesn't cover it by
    // itself; the box has to pass the change on.
    pBox->Hide();
    EXPECT_FALSE(pLabel->IsVisible());
    pBox->Show();
    EXPECT_TRUE(pLabel->IsVisible());

    // The fixture's box was made without a label text and has no label window, so each question
    // about it must cope with null.
    EXPECT_EQ(nullptr, m_pBox->GetLabel());
    EXPECT_EQ(String(), m_pBox->GetLabelText());
    EXPECT_EQ(0, m_pBox->GetLabelWidth());
}

TEST_F(ComboBoxTest, BoxAndLabelGoInEitherOrder)
{
    // The box first: the label forgets it as its tool-tip source.
    ComboBox* pBox = MakeBox("First", "Label");
    Text* pLabel = pBox->GetLabel();
    // The label belongs to the root and survives the box, so its pointer back to the box has to be
    // cleared.
    delete pBox;
    EXPECT_EQ(nullptr, pLabel->GetToolTipSource());
    delete pLabel;

    // The label first: the box never touches it again.
    pBox = MakeBox("Second", "Label");
    delete pBox->GetLabel();
    EXPECT_EQ(nullptr, pBox->GetLabel());
    // Moving, hiding and showing each act on the label when there is one; here they run after its
    // deletion.
    pBox->SetRect(50, 50, 100, 20);
    pBox->Hide();
    pBox->Show();
    EXPECT_EQ(String(), pBox->GetLabelText());
    delete pBox;
}

TEST_F(ComboBoxTest, WithoutAPopupAPressOnlyTakesTheFocus)
{
    // Unlike in MakeBox the last argument is 1, and this box comes without a popup.
    ComboBox* pBox =
        new ComboBox(m_pFrame, m_pRoot, "Bare", String(), nullptr, nullptr, checked_value<uint32_t>(), 1);
    pBox->SetItems({"A"});
    EXPECT_TRUE(pBox->LeftDown(Point(5, 5), 0));
    EXPECT_EQ(pBox, m_pFrame->GetFocus());
    // The key counts as handled although there is nothing to open, and no native window is made
    // for an empty host.
    EXPECT_TRUE(pBox->KeyDown(4096, 0, false));
    pBox->Press();
    EXPECT_EQ(nullptr, pBox->GetPopupHostWindow()->GetNativeView());
    // Installed later, it opens.
    TestPopup* pPopup = new TestPopup(pBox->GetPopupHostWindow(), pBox);
    pBox->SetPopup(pPopup);
    pBox->Press();
    EXPECT_TRUE(pPopup->IsOpen());
    // The name comes from the box, as TestPopup passes none of its own.
    EXPECT_EQ(String("Bare Popup"), pPopup->GetName());
}

} // namespace
