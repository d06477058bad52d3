/*
 * Drives a Frame's design mode with synthetic mouse, key and idle events and checks the selection,
 * the readout text, window rectangles, painted pixels and saved pictures. The fixture swaps in a
 * fake platform, scripted dialogs and temporary preferences, and puts the previous platform and
 * runners back at the end. The Frame is built on first use, so a test sets the preference or the
 * size it needs before that, then calls Activate. Answers for dialogs must be queued before the
 * key that opens them. Rectangles are given as left, right, top, bottom with both ends included.
 */
#include "UITestSupport.h"

#include "../../support/ResourceOverrideFolder.h"
#include "../../support/TemporaryPreferences.h"
#include "base/ConfigFile.h"
#include "platform/Clipboard.h"
#include "ui/core/Design.h"
#include "ui/core/LayoutFile.h"
#include "ui/core/Box.h"
#include "ui/graphics/DIBits.h"
#include "ui/graphics/Images.h"
#include "ui/native/FileDialog.h"
#include "ui/native/InlineEditor.h"
#include "ui/native/MessageBox.h"

#include <fstream>
#include <sys/stat.h>
#include <iterator>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using UI::Design;
using UI::Point;
using UI::Rect;
using UI::Window;

// The fake platform with Option held on demand.
class DesignPlatform : public UITest::FakePlatform {
public:
    // These report what is held at the moment of the call, separately from the flags an event
    // carries. The tests set the two independently, and Option is given only through m_bAlt.
    bool IsAltDown() override { return m_bAlt; }
    bool IsShiftDown() override { return m_bShift; }
    bool IsControlDown() override { return m_bControl; }
    bool m_bAlt = false;
    bool m_bControl = false;
    bool m_bShift = false;
};

// A null parent makes a top-level window. With a parent, the rectangle is relative to it: a child
// at (5, 5) in a panel at (10, 10) is hit at (15, 15) in the Frame.
Window* MakeWindow(UI::Frame* pFrame, Window* pParent, const char* pName, const Rect& rect, int nLayoutMode = 0)
{
    Window* pWindow = new Window(pFrame, pParent, pName);
    pWindow->SetLayoutMode(nLayoutMode);
    // SetRect takes an origin and a size while Rect holds inclusive edges, so Rect(5, 24, 5, 14)
    // becomes SetRect(5, 5, 20, 10).
    pWindow->SetRect(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
    return pWindow;
}

// A 200 x 100 Frame whose design mode is enabled by the preference and
// switched on by Caps Lock.
class DesignTest : public ::testing::Test {
protected:
    // Initialisers run in the order the members are declared: the temporary preferences are in
    // place before the body writes to them, and m_platform is constructed before its address is
    // handed out.
    DesignTest()
        : m_preferences("design-test"),
          m_pPreviousPlatform(UI::Native::SetPlatformSupport(&m_platform)),
          m_canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", UI::Canvas::StringWidthCacheSettings())
    {
        // Must come before the first GetFrame call, because a Frame takes this setting at creation
        // and ignores later changes.
        Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
        // The scripts are shared objects that outlive a test, so each is reset before it is
        // installed; otherwise answers and recorded calls from an earlier test would show up here.
        UI::Native::InlineEditorScript::Get().Reset();
        m_pPreviousEditor = UI::Native::SetInlineEditorRunner(&UI::Native::InlineEditorScript::Get());
        UI::Native::AlertScript::Get().Reset();
        m_pPreviousAlerts = UI::Native::SetAlertRunner(&UI::Native::AlertScript::Get());
        UI::Native::FileDialog::Script::Get().Reset();
        m_pPreviousFileDialogs = UI::Native::FileDialog::SetRunner(&UI::Native::FileDialog::Script::Get());
    }
    ~DesignTest() override
    {
        // The Frame goes first, while the fake platform and the scripted runners are still
        // installed. Left to the member destructors, it would be torn down after the previous ones
        // had been put back.
        m_pFrame.reset();
        UI::Native::SetInlineEditorRunner(m_pPreviousEditor);
        UI::Native::SetAlertRunner(m_pPreviousAlerts);
        UI::Native::FileDialog::SetRunner(m_pPreviousFileDialogs);
        UI::Native::SetPlatformSupport(m_pPreviousPlatform);
    }

    // The rectangle counts only in the call that creates the Frame; later calls return the
    // existing one whatever they pass. A test that needs another size must therefore ask for it
    // before Activate, Mouse or Key, which all come through here.
    UI::Frame& GetFrame(const Rect& rect = Rect(0, 199, 0, 99))
    {
        if (!m_pFrame) {
            // The drawing surface gets the Frame's size before it is attached, so PixelAt can
            // address the whole Frame, for example 200 x 100 by default.
            m_dc.Resize(Point(rect.GetWidth(), rect.GetHeight()));
            m_pFrame.reset(new UI::Frame(&m_canvas, nullptr, nullptr, Point(), "Test Frame", rect));
            m_pFrame->SetHostWindow(&m_host);
            m_pFrame->AttachNativeView(&m_nativeView, &m_dc);
            m_pFrame->SetPaintingEnabled(true);
        }
        return *m_pFrame;
    }
    Design& GetDesign() { return GetFrame().GetDesign(); }

    // Caps Lock is only noticed when the Frame idles, so setting the flag alone does nothing. The
    // assertion inside returns from this helper, not from the calling test, which runs on with the
    // failure recorded.
    void Activate()
    {
        m_platform.m_bCapsLock = true;
        GetFrame().OnIdle();
        ASSERT_TRUE(GetDesign().IsActive());
    }
    // Coordinates are the Frame's. Kind 0 presses, 1 releases, 2 is a double click and 6 moves. In
    // the flags 0x08 is Control, 0x10 Shift and 0x20 Command.
    void Mouse(int nKind, int x, int y, uint32_t uFlags = 0)
    {
        GetFrame().OnMouseEvent(nKind, Point(x, y), uFlags, 0);
    }
    // Press and release at one point, so no drag is left open. Tests that need the capture or a
    // drag send the press through Mouse instead.
    void Click(int x, int y, uint32_t uFlags = 0)
    {
        Mouse(0, x, y, uFlags);
        Mouse(1, x, y, uFlags);
    }
    // The flags belong to the event itself and leave m_platform untouched; a chord with Option
    // needs m_bAlt set around the call.
    bool Key(int nKey, uint32_t uFlags = 0, bool bRepeat = false)
    {
        return GetFrame().OnKeyEvent(0, nKey, 0, uFlags, bRepeat);
    }
    std::string Readout() { return GetDesign().GetReadoutText().CString(); }
    // Reads a copy of what was last painted, so Paint must run first. The top byte is forced to
    // 0xFF so that colours compare equal whatever alpha the surface holds. The stride counts
    // pixels, not bytes, and the coordinates are not checked.
    uint32_t PixelAt(int x, int y)
    {
        const boost::shared_ptr<UI::DIBits> pBits = m_dc.GetBitsCopy();
        return pBits->m_pBits[size_t(y) * size_t(pBits->m_nStride) + size_t(x)] | 0xFF000000u;
    }

    TemporaryPreferences m_preferences;
    DesignPlatform m_platform;
    // Initialised by the call that installs m_platform, so it has to stay declared after it.
    UI::Native::PlatformSupportFactoryImpl* m_pPreviousPlatform;
    UI::Native::InlineEditorRunner* m_pPreviousEditor = nullptr;
    UI::Native::AlertRunner* m_pPreviousAlerts = nullptr;
    UI::Native::FileDialog::Runner* m_pPreviousFileDialogs = nullptr;
    UI::Canvas m_canvas;
    UITest::FakeHostWindow m_host;
    int m_nativeView = 0;
    UI::MemoryDrawContext m_dc{"Test Context"};
    // Declared last because it holds pointers to the canvas, the host window, the native view and
    // the drawing context above, which must all outlive it.
    std::unique_ptr<UI::Frame> m_pFrame;
};

TEST_F(DesignTest, CapsLockSwitchesItOnlyWhenThePreferenceWasOnAtCreation)
{
    // Overrides the fixture's setting while no Frame exists yet; the GetFrame call below then
    // creates one with design mode disabled.
    Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", false);
    m_platform.m_bCapsLock = true;
    GetFrame().OnIdle();
    EXPECT_FALSE(GetDesign().IsActive());
    // Forcing does not get round the preference either: with Caps Lock on and an explicit Update,
    // the mode stays off.
    GetDesign().SetForceEnabled(true);
    GetDesign().Update();
    EXPECT_FALSE(GetDesign().IsActive());
    // Writing the preference later changes nothing for this Frame.
    Util::ConfigFile("com.halvorn").SetBool("RuntimeDesignEnable", true);
    GetFrame().OnIdle();
    EXPECT_FALSE(GetDesign().IsActive());
}

TEST_F(DesignTest, ActiveStateOwnsTheReadoutAndClearsTheSelectionWhenItEnds)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(10, 109, 10, 59));
    GetFrame().OnIdle();
    EXPECT_FALSE(GetDesign().IsActive());
    // The proxy exists even while the mode is off and sits at index 0 of the top-level windows,
    // although the panel is one too. Code that walks the top-level windows has to expect it.
    EXPECT_EQ(GetFrame().GetTopLevelWindow(0), GetDesign().GetMouseProxy());
    EXPECT_EQ(std::string(GetDesign().GetMouseProxy()->GetName().CString()), "Runtime Design Mouse Proxy Window");
    Activate();
    ASSERT_NE(GetDesign().GetReadoutHost(), nullptr);
    EXPECT_EQ(Readout(), "no objects selected");
    // The readout's own Frame never edits itself.
    EXPECT_TRUE(GetDesign().GetReadoutHost()->GetFrame()->IsDesignModeSuppressed());

    // Pressed without a release on purpose: the proxy still holds the capture when Caps Lock goes
    // off, so the checks below show that ending the mode also ends an open drag.
    Mouse(0, 20, 20);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pPanel});
    EXPECT_EQ(GetFrame().GetCaptureWindow(), GetDesign().GetMouseProxy());
    m_platform.m_bCapsLock = false;
    GetFrame().OnIdle();
    EXPECT_FALSE(GetDesign().IsActive());
    EXPECT_TRUE(GetDesign().GetSelection().empty());
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);
    EXPECT_EQ(GetDesign().GetReadoutHost(), nullptr);
}

TEST_F(DesignTest, WhileActiveNoWindowSeesMouseOrKeysButOptionSpacePassesOn)
{
    MakeWindow(&GetFrame(), nullptr, "Panel", Rect(10, 109, 10, 59));
    Activate();
    // The handlers are called directly because their result is the point: true means the event was
    // consumed and goes no further.
    EXPECT_TRUE(GetFrame().GetDesign().OnMouseEvent(0, Point(20, 20), 0, 0));
    EXPECT_TRUE(GetFrame().GetDesign().OnKeyEvent(0, 'Q', 0, 0, false));
    // With Option held, keys 32 and 115 come back as not handled, which leaves them to the rest of
    // the program.
    m_platform.m_bAlt = true;
    EXPECT_FALSE(GetFrame().GetDesign().OnKeyEvent(0, 32, 0, 0, false));
    EXPECT_FALSE(GetFrame().GetDesign().OnKeyEvent(0, 115, 0, 0, false));
}

TEST_F(DesignTest, ReadoutNamesTheSelectionAndTheUnionRelativeToACommonParent)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(10, 109, 10, 69));
    MakeWindow(&GetFrame(), pPanel, "A", Rect(5, 24, 5, 14), 1);
    MakeWindow(&GetFrame(), pPanel, "B", Rect(40, 59, 30, 39), 1);
    Window* pOther = MakeWindow(&GetFrame(), nullptr, "Other", Rect(150, 179, 10, 29), 1);
    Activate();
    // A lies at 15..34 x 15..24 in the Frame, yet the readout gives its position inside the panel.
    Click(20, 20);
    EXPECT_EQ(Readout(), "Name: A: [5,5 20x10]");
    // B joins with Shift. In the panel the union runs from 5 to 59 and from 5 to 39, hence 55 x 35
    // at (5, 5).
    Click(55, 45, 0x10);
    EXPECT_EQ(Readout(), "2 objects [5,5 55x35]");
    // Other is not in the panel, so the union falls back to Frame coordinates: A starts at x = 15,
    // Other ends at 179 and starts at y = 10, B ends at 49. That gives 165 x 40 at (15, 10).
    Click(160, 20, 0x10);
    EXPECT_EQ(Readout(), "3 objects [15,10 165x40]");
    // Command-click takes a window out again.
    Click(160, 20, 0x20);
    EXPECT_EQ(GetDesign().GetSelection().size(), 2u);
    (void)pOther;
}

TEST_F(DesignTest, AClickOnNothingClearsTheSelectionAndAShiftOrCommandClickOnNothingKeepsIt)
{
    // Nothing is selectable right of the panel: the point hits no window.
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(10, 109, 10, 69));
    Window* pA = MakeWindow(&GetFrame(), pPanel, "A", Rect(5, 24, 5, 14), 1);
    Activate();
    Click(20, 20);
    ASSERT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pA});
    // Shift, Command and both together. The press must also leave the capture alone, or moving on
    // from empty space would drag the selection that was kept.
    for (const uint32_t uFlags : {0x10u, 0x20u, 0x30u}) {
        Mouse(0, 150, 80, uFlags);
        EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pA}) << uFlags;
        EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr) << uFlags;
        Mouse(1, 150, 80, uFlags);
    }
    // A Shift-click with nothing selected and the overlay drawn over it.
    Click(150, 80);
    EXPECT_TRUE(GetDesign().GetSelection().empty());
    Click(150, 80, 0x10);
    EXPECT_TRUE(GetDesign().GetSelection().empty());
    // Painting has to cope with an empty selection, for which there is no union rectangle to
    // outline.
    GetFrame().Paint(false);
    EXPECT_EQ(Readout(), "no objects selected");
    // No other way in takes a missing window either.
    GetDesign().SelectWindow(nullptr);
    EXPECT_TRUE(GetDesign().GetSelection().empty());
}

TEST_F(DesignTest, OverlayFramesTheSelectionInRedWithEightHandles)
{
    MakeWindow(&GetFrame(), nullptr, "Box", Rect(50, 89, 20, 49), 1);
    // A black background keeps red unique to the overlay, so a red pixel can only be an outline or
    // a handle.
    GetFrame().SetBackgroundColor(0xFF000000u);
    Activate();
    Click(60, 30);
    GetFrame().Paint(false);
    // The outline is the window grown by one pixel: 49..90 x 19..50.
    struct Case {
        int x, y;
        bool bRed;
    } cases[] = {
        {49, 19, true},  {90, 50, true},  {53, 23, true},  {54, 24, false}, // corner square 49..53
        {68, 19, true},  {72, 23, true},  {67, 23, false}, {73, 23, false}, // top middle: centre 70
        {49, 33, true},  {53, 37, true},  {53, 32, false}, {60, 30, false}, // left middle: centre 35
        {70, 50, true},  {70, 45, false},
    };
    // Handles are 5 x 5 squares lying within the outline's bounds: the top middle one covers
    // 68..72 x 19..23, so 72 is red and 73 is not at y = 23.
    for (const Case& c : cases)
        EXPECT_EQ(PixelAt(c.x, c.y) == 0xFFFF0000u, c.bRed) << c.x << "," << c.y;
    // Backslash hides the outlines.
    Key(220);
    GetFrame().Paint(false);
    EXPECT_NE(PixelAt(49, 19), 0xFFFF0000u);
}

TEST_F(DesignTest, HandleBandsFollowTheirOrderAndTheLocks)
{
    // The rectangle is 40 x 20, and each edge has a band five pixels deep: 10..14 on the left,
    // 45..49 on the right, 10..14 at the top and 25..29 at the bottom. Anything between them moves
    // the window.
    const Rect r(10, 49, 10, 29);
    struct Case {
        Point p;
        bool bWidthLocked, bHeightLocked;
        int nHandle;
    } cases[] = {
        {{10, 10}, false, false, Design::kTopLeft},   {{12, 29}, false, false, Design::kBottomLeft},
        {{49, 29}, false, false, Design::kBottomRight}, {{45, 14}, false, false, Design::kTopRight},
        {{10, 20}, false, false, Design::kLeft},      {{49, 20}, false, false, Design::kRight},
        {{30, 10}, false, false, Design::kTop},       {{30, 29}, false, false, Design::kBottom},
        {{30, 20}, false, false, Design::kMove},      {{10, 20}, true, false, Design::kMove},
        {{49, 29}, true, false, Design::kBottomRight}, {{49, 20}, true, false, Design::kMove},
        {{49, 29}, true, true, Design::kMove},
        {{30, 10}, false, true, Design::kMove},
    };
    // A lock removes the side handles of its own direction, and the point then counts as a move. A
    // corner survives one lock, since it can still change the other dimension, and gives way only
    // when both are locked.
    for (const Case& c : cases)
        EXPECT_EQ(Design::HitTestHandle(c.p, r, c.bWidthLocked, c.bHeightLocked), c.nHandle)
            << c.p.x << "," << c.p.y;
    // A window narrower than ten pixels: left wins over right.
    EXPECT_EQ(Design::HitTestHandle(Point(14, 20), Rect(10, 17, 10, 29), false, false), Design::kLeft);
}

TEST_F(DesignTest, DragsStopAtTheParentUnlessOptionIsHeld)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(10, 109, 10, 69));
    Window* pChild = MakeWindow(&GetFrame(), pPanel, "Child", Rect(10, 29, 10, 29), 1);
    Activate();
    // The child covers 20..39 in the Frame, so (30, 30) is clear of the handle bands and starts a
    // move.
    Mouse(0, 30, 30);
    // The pointer asks for 170 pixels to the right, but the panel is 100 wide and the child 20, so
    // the left edge stops at 80.
    Mouse(6, 200, 30);
    EXPECT_EQ(pChild->GetRect(), Rect(80, 99, 10, 29));
    Mouse(6, -100, -100);
    EXPECT_EQ(pChild->GetRect(), Rect(0, 19, 0, 19));
    // Option is read during the drag, not just at the press: the same pointer position now gives a
    // different rectangle.
    m_platform.m_bAlt = true;
    Mouse(6, -100, -100);
    // Up to the Frame's own edges: the parent sits at (10, 10).
    EXPECT_EQ(pChild->GetRect(), Rect(-10, 9, -10, 9));
    m_platform.m_bAlt = false;
    Mouse(1, -100, -100);
    EXPECT_EQ(GetFrame().GetCaptureWindow(), nullptr);

    // The bottom-right handle of a width-locked window changes its height only.
    pChild->SetRect(10, 10, 20, 20);
    pChild->SetWidth(20);
    // The child's bottom-right pixel is (39, 39) in the Frame. The drag of (10, 5) adds 5 to the
    // height, making the bottom 34, and the 10 across are dropped.
    Mouse(0, 39, 39);
    Mouse(6, 49, 44);
    Mouse(1, 49, 44);
    EXPECT_EQ(pChild->GetRect(), Rect(10, 29, 10, 34));
}

TEST_F(DesignTest, SpacingSharesTheRemainderOnlyWithoutShift)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 99));
    // Widths 10, 10 and 10 over 0..36: 7 free pixels.
    Window* pA = MakeWindow(&GetFrame(), pPanel, "A", Rect(0, 9, 0, 9), 1);
    Window* pB = MakeWindow(&GetFrame(), pPanel, "B", Rect(12, 21, 20, 29), 1);
    Window* pC = MakeWindow(&GetFrame(), pPanel, "C", Rect(27, 36, 40, 49), 1);
    Activate();
    // Two gaps share 7 pixels. Without Shift they become 4 and 3, which puts B at 10 + 4 = 14 and
    // leaves C at 27. With Shift both are 3, so B lands at 13 and C is pulled in to 26.
    for (const auto& [bShift, nB, nC] : {std::tuple<bool, int, int>{false, 14, 27}, {true, 13, 26}}) {
        // The previous pass has moved these two, so both start again from the same layout.
        pB->SetRect(12, 20, 10, 10);
        pC->SetRect(27, 40, 10, 10);
        Click(5, 5);
        Click(15, 25, 0x10);
        Click(30, 45, 0x10);
        // Option is released before the second key: the command waits for its direction as a plain
        // H or V.
        m_platform.m_bAlt = true;
        Key('S', bShift ? 0x10 : 0);
        m_platform.m_bAlt = false;
        EXPECT_EQ(Readout(), "Space (H)orizontally, (V)ertically?");
        Key('H');
        EXPECT_EQ(pA->GetRect().left, 0);
        EXPECT_EQ(pB->GetRect().left, nB) << bShift;
        EXPECT_EQ(pC->GetRect().left, nC) << bShift;
        EXPECT_EQ(pB->GetRect().top, 20);
    }
    // Aligning also takes two keys. A second key it does not know is reported in the readout, and
    // the command can then be started again.
    Key('A');
    Key('X');
    EXPECT_EQ(Readout(), "Unknown key");
    Key('A', 0x10);
    Key('R');
    EXPECT_EQ(Readout(), "Aligned right");
    // The Shift pass left C at 26..35, the rightmost of the three, so 35 is the edge the others
    // move to.
    EXPECT_EQ(pA->GetFrameRect().right, 35);
    EXPECT_EQ(pB->GetFrameRect().right, 35);
    // After these keys fewer than two windows are selected, and A answers with the message at once
    // instead of asking for a direction.
    Key(27);
    Key('D', 0x20);
    Key('A');
    EXPECT_EQ(Readout(), "Must select 2 or more objects");
}

TEST_F(DesignTest, FindMatchesLettersInOrderIgnoringCaseAndSpaces)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 99));
    MakeWindow(&GetFrame(), pPanel, "Slider 1", Rect(0, 9, 0, 9), 1);
    Window* pGroup = MakeWindow(&GetFrame(), pPanel, "Slider Group 2", Rect(20, 29, 0, 9), 1);
    Window* pGap = MakeWindow(&GetFrame(), pPanel, "slgp", Rect(40, 49, 0, 9), 1);
    Activate();
    // The space is ignored and the letters need not be adjacent: s, l, g, p are found in that
    // order in "Slider Group 2". "Slider 1" has no g, so it is passed over.
    UI::Native::InlineEditorScript::Get().QueueAccept("sl gp");
    Key('F');
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pGroup});
    // Without Control, F asks again.
    UI::Native::InlineEditorScript::Get().QueueAccept("slgp");
    // The same letters fit both windows. Searching again moves on from the selected match instead
    // of finding it once more.
    Key('F');
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pGap});
    UI::Native::InlineEditorScript::Get().QueueAccept("slgp");
    Key('F', 0x10);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pGroup});
    // Cancelling the prompt leaves the selection as it was, and the Control+F below still finds
    // the earlier search text.
    UI::Native::InlineEditorScript::Get().QueueCancel();
    Key('F');
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pGroup});
    // Control+F finds the last search again without asking, by the flags of
    // its own event: the chord may be let go of before it is read.
    m_platform.m_bControl = false;
    Key('F', 0x08);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pGap});
    EXPECT_EQ(UI::Native::InlineEditorScript::Get().GetFailureCount(), 0u);
}

TEST_F(DesignTest, DestroyedWindowsLeaveEveryListAndCreatedOnesAreDeleted)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 99));
    Window* pA = MakeWindow(&GetFrame(), pPanel, "A", Rect(0, 9, 0, 9), 1);
    Window* pB = MakeWindow(&GetFrame(), pPanel, "B", Rect(20, 29, 0, 9), 1);
    Activate();
    Click(5, 5);
    Click(25, 5, 0x10);
    // Pressing on B while both are selected opens a drag, so A is deleted while the drag may still
    // refer to it. The move and release that follow would touch freed memory if it did.
    Mouse(0, 25, 5);
    delete pA;
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pB});
    Mouse(6, 30, 10);
    Mouse(1, 30, 10);
    // Keys that step through and move windows come next, to show that their lists have no trace of
    // A left.
    Key(9);
    Key(39);
    Key(40, 0x08);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pB});
    // The last selected window is gone now. The same keys must start from an empty selection and
    // end on the top-level window at index 0.
    delete pB;
    Key(9);
    Key(39);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{GetFrame().GetTopLevelWindow(0)});

    // Delete removes windows created by type and selects their parent.
    Window* pMade = MakeWindow(&GetFrame(), pPanel, "Made", Rect(0, 9, 0, 9), 5);
    Window* pInner = MakeWindow(&GetFrame(), pMade, "Inner", Rect(0, 4, 0, 4), 5);
    // The inner window goes with its parent, and the parent's parent takes
    // their place once.
    GetDesign().SelectWindow(pInner);
    // The point lies outside Inner, which covers 0..4, but inside Made, so the selection holds a
    // window and its own parent.
    Click(7, 7, 0x10);
    ASSERT_EQ(GetDesign().GetSelection(), (std::vector<Window*>{pInner, pMade}));
    // Deleting Made destroys Inner too, so Inner must not be deleted a second time. Both pointers
    // dangle from here on.
    Key(46);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pPanel});
    EXPECT_EQ(pPanel->FindChild("Made"), nullptr);
    // The panel was made with layout mode 0, not 5 like the two above, so the same key leaves it
    // in place and selected.
    Key(46);
    EXPECT_EQ(GetDesign().GetSelection(), std::vector<Window*>{pPanel});
}

TEST_F(DesignTest, SavedLayoutIsWrittenToTheOverrideFolderAndLoadsBack)
{
    Window* pPanel = MakeWindow(&GetFrame(), nullptr, "Panel", Rect(0, 199, 0, 99));
    pPanel->SetLayoutName("DesignTestPanel");
    Window* pA = MakeWindow(&GetFrame(), pPanel, "A", Rect(0, 9, 0, 9), 1);
    GetFrame().SetClientWindow(pPanel);
    Activate();
    Click(5, 5);
    // With Shift the arrow moves A by ten pixels, from 0..9 to 10..19, which is the position the
    // saved layout must bring back.
    Key(39, 0x10);
    Key('S', 0x10);
    EXPECT_EQ(Readout(), "SaveLayout failed: no resource folder");
    {
        // The override folder lasts only for this block, and the save needs it in place: the same
        // key failed just above without it.
        ResourceOverrideFolder folder("design-layout");
        std::filesystem::create_directories(folder.GetPath() / "UI" / "Layout");
        Key('S', 0x10);
        EXPECT_EQ(Readout(), "Saved layout to DesignTestPanel.layout");
        EXPECT_TRUE(std::filesystem::exists(folder.GetPath() / "UI" / "Layout" / "DesignTestPanel.layout"));
        // Moves and shrinks A after saving, so that the check below can pass only if loading
        // really restores the rectangle.
        pA->SetRect(50, 50, 5, 5);
        Key('L', 0x20);
        EXPECT_EQ(Readout(), "Loaded layout from DesignTestPanel.layout");
        EXPECT_EQ(pA->GetRect(), Rect(10, 19, 0, 9));
    }
    // Nothing may have been written relative to the working directory, where a save that missed
    // the override folder could end up.
    EXPECT_FALSE(std::filesystem::exists("UI/Layout/DesignTestPanel.layout"));
}

TEST_F(DesignTest, TrimRectangleIsDrawnClippedAndKeptForScreenshots)
{
    Activate();
    m_platform.m_bAlt = true;
    Key(119);
    m_platform.m_bAlt = false;
    EXPECT_EQ(Readout(), "ScreenShot trim mode: [entire frame]");
    EXPECT_EQ(GetDesign().GetScreenshotRect(), Rect(0, 199, 0, 99));
    // The drag goes up and beyond the right edge. The corners are put in order and clipped to the
    // Frame, so x runs 150..199 and y 20..60, which is 50 x 41 with both ends included.
    Mouse(0, 150, 60);
    Mouse(6, 300, 20);
    Mouse(1, 300, 20);
    EXPECT_EQ(Readout(), "ScreenShot trim mode: [150,20 50x41]");
    // The same chord leaves trim mode again, and the rectangle stays in force for screenshots.
    m_platform.m_bAlt = true;
    Key(119);
    m_platform.m_bAlt = false;
    EXPECT_EQ(GetDesign().GetScreenshotRect(), Rect(150, 199, 20, 60));
    // A double click in trim mode with no rectangle yet gives 100 x 100.
    Design& design = GetDesign();
    m_platform.m_bAlt = true;
    Key(119);
    m_platform.m_bAlt = false;
    // With a rectangle already drawn, a double click switches to the entire frame and a second one
    // brings the same rectangle back, whatever point was clicked.
    Mouse(2, 10, 10);
    EXPECT_TRUE(design.IsEntireFrame());
    Mouse(2, 10, 10);
    EXPECT_EQ(design.GetTrimRect(), Rect(150, 199, 20, 60));
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Callers check both the pointer and its m_pBits before reading pixels, so a missing or broken
// file fails the test instead of crashing it.
UI::DIBits::Ptr ReadPNG(const std::filesystem::path& path)
{
    const std::vector<unsigned char> vData = ReadFile(path);
    return UI::DecodePNG(static_cast<uint32_t>(vData.size()), vData.data(), 0.0f);
}

// Unlike PixelAt this leaves the top byte alone, so comparisons with 0xFF... colours cover it as
// well. The coordinates are not checked against the size.
uint32_t Pixel(const UI::DIBits& bits, int x, int y)
{
    return bits.m_pBits[size_t(y) * size_t(bits.m_nStride) + size_t(x)];
}

TEST_F(DesignTest, FileScreenshotIsTheFrameWithoutTheOverlayOrTheTrimmedPartOfIt)
{
    // First use of the Frame in this test, so this is where its size of 977 x 626 is fixed.
    GetFrame(Rect(0, 976, 0, 625)).SetBackgroundColor(0xFF102030u);
    new UI::Box(&GetFrame(), nullptr, "Box", false, 1, checked_value<uint32_t>(0xFF804020u),
                checked_value<Rect>(Rect(10, 109, 20, 69)));
    Activate();
    Click(50, 40);
    GetFrame().Paint(false);
    // Pixel (9, 19) lies just outside the box, on its outline. Finding red here first gives
    // meaning to the check that the saved picture has the background colour there.
    ASSERT_EQ(PixelAt(9, 19), 0xFFFF0000u);
    const std::filesystem::path folder = m_preferences.GetRoot();
    // The path has no extension; .png is added on saving. The later shot.jpg shows that another
    // extension is kept and the result is shot.jpg.png.
    UI::Native::FileDialog::Script::Get().QueuePaths({String((folder / "shot").c_str())});
    m_platform.m_bShift = true;
    Key(119, 0x10);
    m_platform.m_bShift = false;
    EXPECT_EQ(Readout(), "Saved screenshot to file");
    const UI::DIBits::Ptr pWhole = ReadPNG(folder / "shot.png");
    ASSERT_TRUE(pWhole && pWhole->m_pBits);
    EXPECT_EQ(pWhole->m_nWidth, 977);
    EXPECT_EQ(pWhole->m_nHeight, 626);
    EXPECT_EQ(Pixel(*pWhole, 9, 19), 0xFF102030u);
    EXPECT_EQ(Pixel(*pWhole, 10, 20), 0xFF804020u);
    // Design mode was off for the capture and came back without a selection.
    EXPECT_TRUE(GetDesign().IsActive());
    EXPECT_TRUE(GetDesign().GetSelection().empty());
    // Only the header, the data and the end chunk.
    const std::vector<unsigned char> vData = ReadFile(folder / "shot.png");
    const std::string sData(vData.begin(), vData.end());
    for (const char* pChunk : {"sRGB", "gAMA", "tEXt", "pHYs"})
        EXPECT_EQ(sData.find(pChunk), std::string::npos) << pChunk;
    Util::ConfigFile preferences("com.halvorn");
    // Only the file name is remembered, without its folder.
    EXPECT_EQ(std::string(preferences.GetString("LastScreenShotFilename", String()).CString()), "shot.png");

    // The trim rectangle 10..109 x 20..69, drawn in trim mode.
    m_platform.m_bAlt = true;
    Key(119);
    m_platform.m_bAlt = false;
    // Both ends count, so this drag gives 100 x 50. The rectangle matches the box exactly, which
    // is why the picture's pixel (0, 0) has the box's colour.
    Mouse(0, 10, 20);
    Mouse(6, 109, 69);
    Mouse(1, 109, 69);
    UI::Native::FileDialog::Script::Get().QueuePaths({String((folder / "shot.jpg").c_str())});
    m_platform.m_bShift = true;
    Key(119, 0x10);
    m_platform.m_bShift = false;
    const UI::DIBits::Ptr pTrimmed = ReadPNG(folder / "shot.jpg.png");
    ASSERT_TRUE(pTrimmed && pTrimmed->m_pBits);
    EXPECT_EQ(pTrimmed->m_nWidth, 100);
    EXPECT_EQ(pTrimmed->m_nHeight, 50);
    EXPECT_EQ(Pixel(*pTrimmed, 0, 0), 0xFF804020u);
    EXPECT_EQ(pTrimmed->m_bAlpha, false);

    // An existing file is overwritten only after a yes.
    const auto before = std::filesystem::last_write_time(folder / "shot.png");
    // Once .png is added this names the first picture again. The single recorded call also shows
    // that the two earlier saves, to new names, asked nothing.
    UI::Native::FileDialog::Script::Get().QueuePaths({String((folder / "shot").c_str())});
    UI::Native::AlertScript::Get().QueueButton("No");
    m_platform.m_bShift = true;
    Key(119, 0x10);
    m_platform.m_bShift = false;
    ASSERT_EQ(UI::Native::AlertScript::Get().GetCalls().size(), 1u);
    EXPECT_EQ(std::string(UI::Native::AlertScript::Get().GetCalls()[0].sMessage.CString()),
              "The file shot.png already exists, are you sure you want to overwrite it?");
    EXPECT_EQ(std::filesystem::last_write_time(folder / "shot.png"), before);
    // The refused save must not change the remembered name either, so it is still that of the
    // trimmed picture.
    EXPECT_EQ(std::string(preferences.GetString("LastScreenShotFilename", String()).CString()), "shot.jpg.png");
}

// The picture goes through a temporary file of its own: a user's file and a
// link under a name a fixed choice would take stay as they were; a fifo
// that nothing reads is refused at once and stays a fifo.
TEST_F(DesignTest, FileScreenshotLeavesTheUsersFilesAndAFifoAsTheyWere)
{
    GetFrame(Rect(0, 99, 0, 49)).SetBackgroundColor(0xFF102030u);
    Activate();
    const std::filesystem::path folder = m_preferences.GetRoot();
    // Each stream is a temporary that closes at the end of its statement, so the contents are on
    // disk before any screenshot is taken.
    std::ofstream(folder / "shot.png.part") << "mine";
    std::ofstream(folder / "victim.txt") << "kept";
    // Writing through this link would replace the text in victim.txt, so that file is checked
    // afterwards as well as the link itself.
    std::filesystem::create_symlink("victim.txt", folder / "linked.png.part");
    // Opening a fifo for writing normally blocks until someone reads it, so an attempt to write it
    // like a plain file would hang the test here.
    ASSERT_EQ(mkfifo((folder / "pipe.png").c_str(), 0600), 0);
    // The answer is queued before the key, and Shift is released again so that the next call
    // starts from a clean state.
    const auto shoot = [this](const std::filesystem::path& path) {
        UI::Native::FileDialog::Script::Get().QueuePaths({String(path.c_str())});
        m_platform.m_bShift = true;
        Key(119, 0x10);
        m_platform.m_bShift = false;
    };
    for (const char* pName : {"shot.png", "linked.png"}) {
        shoot(folder / pName);
        const UI::DIBits::Ptr pShot = ReadPNG(folder / pName);
        ASSERT_TRUE(pShot && pShot->m_pBits) << pName;
        EXPECT_EQ(pShot->m_nWidth, 100);
    }
    const auto text = [](const std::filesystem::path& path) {
        const std::vector<unsigned char> vData = ReadFile(path);
        return std::string(vData.begin(), vData.end());
    };
    EXPECT_EQ(text(folder / "shot.png.part"), "mine");
    EXPECT_EQ(text(folder / "victim.txt"), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "linked.png.part"));

    // Two answers are needed in this order: the first agrees to overwrite the existing name, the
    // second dismisses the message about the failed write.
    UI::Native::AlertScript::Get().QueueButton("Yes");
    UI::Native::AlertScript::Get().QueueButton("OK");
    shoot(folder / "pipe.png");
    // symlink_status looks at the entry itself without following a link, so a fifo replaced by a
    // link or by a plain file would be noticed.
    EXPECT_EQ(std::filesystem::symlink_status(folder / "pipe.png").type(), std::filesystem::file_type::fifo);
    const std::vector<UI::Native::AlertRequest>& vCalls = UI::Native::AlertScript::Get().GetCalls();
    // Exactly two calls, both from the fifo: the saves to shot.png and linked.png went to new
    // names and raised no alert.
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(std::string(vCalls[1].sMessage.CString()), "Writing to PNG " + (folder / "pipe.png").string() + " failed.");
    // Neither the successful saves nor the refused one may leave a temporary file behind.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

TEST_F(DesignTest, ClipboardScreenshotIsAPNGOfTheFrameWithoutTheOverlay)
{
    GetFrame(Rect(0, 976, 0, 625)).SetBackgroundColor(0xFF102030u);
    new UI::Box(&GetFrame(), nullptr, "Box", false, 1, checked_value<uint32_t>(0xFF804020u),
                checked_value<Rect>(Rect(10, 109, 20, 69)));
    Activate();
    Click(50, 40);
    // Text is put there first so that the test can tell replacing the clipboard's content from
    // adding a picture to it.
    Platform::Clipboard::SetContent({{Platform::Clipboard::kTextType, {'x'}}});
    m_platform.m_bControl = true;
    Key(119, 0x08);
    m_platform.m_bControl = false;
    EXPECT_EQ(Readout(), "Saved screenshot to clipboard");
    EXPECT_TRUE(UI::Native::AlertScript::Get().GetCalls().empty());
    // The picture is the clipboard's only content.
    Platform::Clipboard::Bytes vPNG;
    EXPECT_FALSE(Platform::Clipboard::GetData(Platform::Clipboard::kTextType, vPNG));
    ASSERT_TRUE(Platform::Clipboard::GetData(Platform::Clipboard::kPNGType, vPNG));
    const UI::DIBits::Ptr pShot = UI::DecodePNG(static_cast<uint32_t>(vPNG.size()), vPNG.data(), 0.0f);
    ASSERT_TRUE(pShot && pShot->m_pBits);
    EXPECT_EQ(pShot->m_nWidth, 977);
    EXPECT_EQ(pShot->m_nHeight, 626);
    // This point was on the selection's red outline, so the background colour shows that the
    // overlay was left out here too.
    EXPECT_EQ(Pixel(*pShot, 9, 19), 0xFF102030u);
    EXPECT_EQ(Pixel(*pShot, 10, 20), 0xFF804020u);
    // Clears the picture so that it does not remain on the clipboard for later tests.
    Platform::Clipboard::SetContent({});
}

TEST_F(DesignTest, ScreenshotKeyTakesTheModifiersOfItsOwnEvent)
{
    // What the key's event says counts, not what is held when it is read:
    // a quick chord is let go of by then, and a modifier pressed later was
    // not part of it.
    const struct {
        const char* pName;
        uint32_t uFlags;
        // These two are what the platform reports while the key is handled, and they may
        // contradict uFlags.
        bool bControlHeldLater;
        bool bShiftHeldLater;
        // Null where the readout is not checked; the clipboard check still applies to that case.
        const char* pReadout;
    } kCases[] = {
        {"Control+F8 let go at once", 0x08, false, false, "Saved screenshot to clipboard"},
        {"Shift+F8 let go at once", 0x10, false, false, "Saved screenshot to file"},
        {"F8, Control pressed after it", 0, true, false, nullptr},
        {"Control+F8, Shift pressed after it", 0x08, false, true, "Saved screenshot to clipboard"},
    };
    GetFrame(Rect(0, 976, 0, 625));
    Activate();
    const std::filesystem::path folder = m_preferences.GetRoot();
    for (const auto& entry : kCases) {
        SCOPED_TRACE(entry.pName);
        Platform::Clipboard::SetContent({});
        // Cases that go to the clipboard leave their queued path unused, so the script is emptied
        // before the next path is queued.
        UI::Native::FileDialog::Script::Get().Reset();
        UI::Native::FileDialog::Script::Get().QueuePaths({String((folder / "quick").c_str())});
        m_platform.m_bControl = entry.bControlHeldLater;
        m_platform.m_bShift = entry.bShiftHeldLater;
        Key(119, entry.uFlags);
        m_platform.m_bControl = false;
        m_platform.m_bShift = false;
        if (entry.pReadout) {
            EXPECT_EQ(Readout(), entry.pReadout);
        }
        Platform::Clipboard::Bytes vPNG;
        // A picture must be on the clipboard exactly when the event itself carried Control. For F8
        // with Control pressed later the result must be false, although the platform reports
        // Control as held.
        EXPECT_EQ(Platform::Clipboard::GetData(Platform::Clipboard::kPNGType, vPNG), entry.uFlags == 0x08);
    }
    Platform::Clipboard::SetContent({});
}

} // namespace
