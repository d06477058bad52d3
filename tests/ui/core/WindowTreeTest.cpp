/*
 * Exercises Window as a node in a tree: geometry, inherited alpha, invalidation, child order,
 * focus, cursors, metrics and properties, ending with the Cursor value type. Cases build small
 * trees on the fixture's Frame and look at the windows themselves or at what reached the fake host
 * and platform. Rectangles are given to SetRect as x, y, width and height but compared as left,
 * right, top, bottom with inclusive edges, so 0, 0, 10, 10 reads back as Rect(0, 9, 0, 9). Stack
 * windows are declared parent first, so children are destroyed before their parent.
 */
#include "UITestSupport.h"

#include "ui/core/TestAutomation.h"

#include <map>
#include <string>

namespace {

using UI::Point;
using UI::Rect;
using UI::Window;
using UITest::FrameTest;

// Counts its hooks.
class HookWindow : public Window {
public:
    using Window::Window;

    void OnRectChanged() override { ++m_nRectChanged; }
    void OnColorChanged(uint32_t) override { ++m_nColorChanged; }
    void OnChildRemoved(Window*) override { ++m_nChildRemoved; }
    void OnFocusGained() override { ++m_nFocusGained; }
    void OnFocusLost() override { ++m_nFocusLost; }
    // Claims the press by returning true, which lets the double-click test see both that it was
    // called and that its answer was passed on.
    bool LeftDown(const Point& point, unsigned) override
    {
        m_lastDown = point;
        return true;
    }

    int m_nRectChanged = 0;
    int m_nColorChanged = 0;
    int m_nChildRemoved = 0;
    int m_nFocusGained = 0;
    int m_nFocusLost = 0;
    // Starts off any point the tests press, so a recorded press cannot be confused with none.
    Point m_lastDown{-1, -1};
};

// Keeps integers and booleans by key and drops the other kinds. Reading a key through operator[]
// that was never written gives 0 or false.
class Reply : public TestAutomation::ReplyWriter {
public:
    void AddInteger(int32_t nValue, const String& key) override { m_ints[key.CString()] = nValue; }
    void AddBoolean(bool bValue, const String& key) override { m_bools[key.CString()] = bValue; }
    void AddUnsigned(uint32_t, const String&) override {}
    void AddFloat(float, const String&) override {}
    void AddText(const String&, const String&) override {}

    std::map<std::string, int32_t> m_ints;
    std::map<std::string, bool> m_bools;
};

// Answers each request for an argument with false, zero or empty text, for queries that need none.
class NoArguments : public TestAutomation::RequestReader {
public:
    bool GetBoolean(const String&) override { return false; }
    float GetFloat(const String&) override { return 0.0f; }
    String GetText(const String&) override { return String(""); }
};

using WindowTree = FrameTest;

TEST_F(WindowTree, EffectiveAlphaFollowsOwnAlphaAndGroupOpacity)
{
    struct Case {
        uint8_t uParentOpacity;
        uint8_t uChildAlpha;
        uint8_t uExpected;
    };
    // The expected values follow own alpha + group alpha - 255, held at 0 from below: 128 + 128 -
    // 255 = 1, 127 + 128 - 255 = 0 and 200 + 128 - 255 = 73. It is not a product, which would give
    // about 64 for the first case.
    const Case cases[] = {{128, 128, 1}, {128, 127, 0}, {128, 200, 73}, {255, 200, 200}, {0, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.uParentOpacity) << " " << int(c.uChildAlpha));
        Window parent(&GetFrame(), nullptr, "Parent");
        Window child(&GetFrame(), &parent, "Child");
        child.SetAlpha(c.uChildAlpha);
        parent.SetOpacity(c.uParentOpacity);
        EXPECT_EQ(parent.GetGroupAlpha(), c.uParentOpacity);
        EXPECT_EQ(child.GetEffectiveAlpha(), c.uExpected);
        // A child made later inherits the group alpha at once.
        Window late(&GetFrame(), &parent, "Late");
        late.SetAlpha(c.uChildAlpha);
        EXPECT_EQ(late.GetEffectiveAlpha(), c.uExpected);
    }
}

TEST_F(WindowTree, MovingInvalidatesOneUnionOrTwoRectangles)
{
    struct Case {
        int x;
        std::vector<Rect> vExpected;
    };
    // Moved by 5, the old 0 to 9 and the new 5 to 14 overlap and are sent as one rectangle 0 to
    // 14. Moved by 100 they are apart and go out separately, the old one first.
    const Case cases[] = {{5, {Rect(0, 14, 0, 9)}}, {100, {Rect(0, 9, 0, 9), Rect(100, 109, 0, 9)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        HookWindow w(&GetFrame(), nullptr, "W");
        w.SetRect(0, 0, 10, 10);
        // Drops whatever the setup invalidated, so only the move below is counted.
        ClearHost();
        w.SetRect(c.x, 0, 10, 10);
        EXPECT_EQ(m_host.m_vInvalidated, c.vExpected);
        EXPECT_EQ(w.GetFrameRect(), Rect(c.x, c.x + 9, 0, 9));
        // The same rectangle again calls no hook and invalidates nothing.
        const int nHooks = w.m_nRectChanged;
        ClearHost();
        w.SetRect(c.x, 0, 10, 10);
        EXPECT_EQ(w.m_nRectChanged, nHooks);
        EXPECT_TRUE(m_host.m_vInvalidated.empty());
    }
}

TEST_F(WindowTree, OriginsFollowTheParentAndLockedSizesStay)
{
    Window parent(&GetFrame(), nullptr, "Parent");
    parent.SetRect(10, 20, 100, 100);
    Window child(&GetFrame(), &parent, "Child");
    child.SetRect(5, 6, 30, 40);
    // The parent's 10, 20 plus the child's own 5, 6. When the parent goes to 0, 0 the child's own
    // position stays and its place in the Frame follows.
    EXPECT_EQ(child.GetOrigin(), Point(15, 26));
    parent.SetRect(0, 0, 100, 100);
    EXPECT_EQ(child.GetFrameRect(), Rect(5, 34, 6, 45));
    child.SetRectInFrame(50, 50, 30, 40);
    EXPECT_EQ(child.GetRect(), Rect(50, 79, 50, 89));

    // SetWidth locks the width: the next SetRect has its 500 ignored while its height of 7 is
    // taken. Only another SetWidth changes it.
    child.SetWidth(20);
    child.SetRect(0, 0, 500, 7);
    EXPECT_EQ(child.GetWidth(), 20);
    EXPECT_EQ(child.GetHeight(), 7);
    child.SetWidth(60);
    EXPECT_EQ(child.GetWidth(), 60);

    // A child outside its parent is visible only inside the parent.
    child.SetRect(90, 90, 30, 30);
    // The width is still locked at 60, so the child spans 90 to 149 across and 90 to 119 down; the
    // parent ends at 99 both ways.
    EXPECT_EQ(child.GetVisibleRectInFrame(), Rect(90, 99, 90, 99));
}

TEST_F(WindowTree, InvalidationWaitsForHiddenAncestors)
{
    Window parent(&GetFrame(), nullptr, "Parent");
    parent.SetRect(0, 0, 50, 50);
    parent.Hide();
    Window child(&GetFrame(), &parent, "Child");
    child.SetRect(10, 10, 10, 10);
    ClearHost();
    child.Invalidate();
    // IsVisible reports the window's own flag, so it stays true under a hidden parent even though
    // nothing reaches the host.
    EXPECT_TRUE(child.IsVisible());
    EXPECT_TRUE(m_host.m_vInvalidated.empty());
    // The last argument pushes the request through despite the hidden parent. The rectangle is in
    // window coordinates, so 0 to 4 becomes 10 to 14 in the Frame.
    child.Invalidate(checked_value<Rect>(Rect(0, 4, 0, 4)), false, true);
    EXPECT_EQ(m_host.m_vInvalidated, std::vector<Rect>{Rect(10, 14, 10, 14)});
    ClearHost();
    parent.Show();
    child.Invalidate(checked_value<Rect>(Rect(5, 20, 5, 20)), false, false);
    // Window coordinates are clipped to the window.
    EXPECT_EQ(m_host.m_vInvalidated.back(), Rect(15, 19, 15, 19));
}

TEST_F(WindowTree, ColourAlwaysCarriesFullAlpha)
{
    HookWindow w(&GetFrame(), nullptr, "W");
    w.SetColor(0x00123456);
    EXPECT_EQ(w.GetColor(), 0xFF123456u);
    w.SetColor(0x80123456);
    // The second colour differs from the first only in its alpha, which is replaced by FF, so it
    // equals the stored one and the hook is not called again.
    EXPECT_EQ(w.m_nColorChanged, 1);
}

TEST_F(WindowTree, ChildrenByNameAndOrder)
{
    HookWindow parent(&GetFrame(), nullptr, "Parent");
    Window* pFirst = new Window(&GetFrame(), &parent, "Twin");
    Window* pSecond = new Window(&GetFrame(), &parent, "Twin");
    Window* pOther = new Window(&GetFrame(), &parent, "Other");
    EXPECT_EQ(parent.FindChild("Twin"), pFirst);
    EXPECT_EQ(parent.FindChild("twin"), nullptr);
    // Removing either namesake erases the name's entry.
    delete pSecond;
    // The first twin is still a child, as the count of 2 below shows, but can no longer be found
    // by name.
    EXPECT_EQ(parent.FindChild("Twin"), nullptr);
    EXPECT_EQ(parent.m_nChildRemoved, 1);
    EXPECT_EQ(parent.GetChildCount(), 2u);

    Window outsider(&GetFrame(), nullptr, "Outsider");
    // A window that is not a sibling is no usable reference, so this acts as a plain move to the
    // front. Index 0 is the back: the order goes from Twin, Other to Other, Twin.
    pFirst->BringToFront(&outsider);
    EXPECT_EQ(parent.GetChild(1), pFirst);
    pFirst->SendToBack(nullptr);
    EXPECT_EQ(parent.GetChild(0), pFirst);
    pFirst->BringToFront(nullptr);
    // With a sibling given, the window lands directly in front of it, so the order becomes Twin,
    // Other again.
    pOther->BringToFront(pFirst);
    EXPECT_EQ(parent.GetChild(1), pOther);
    pFirst->SendToBack(pOther);
    EXPECT_EQ(parent.GetChild(0), pFirst);
    EXPECT_EQ(parent.GetChild(5), nullptr);
    EXPECT_TRUE(parent.IsAncestorOf(pFirst, false));
    EXPECT_TRUE(pFirst->IsDescendantOf(&parent, false));
    EXPECT_FALSE(parent.IsAncestorOf(&parent, false));
    EXPECT_TRUE(parent.IsAncestorOf(&parent, true));
}

TEST_F(WindowTree, DestroyingAParentKeepsChildrenThatAreNotDeletedWithIt)
{
    Window* pParent = new Window(&GetFrame(), nullptr, "Parent");
    pParent->SetRect(10, 10, 50, 50);
    Window* pKept = new Window(&GetFrame(), pParent, "Kept");
    pKept->SetRect(5, 5, 10, 10);
    // Has to be set before the parent is deleted. The kept child then becomes a top-level window
    // that the test must delete itself.
    pKept->SetDeleteWithParent(false);
    new Window(&GetFrame(), pParent, "Gone");
    delete pParent;
    ASSERT_EQ(GetFrame().FindTopLevelWindow("Kept"), pKept);
    EXPECT_EQ(GetFrame().FindTopLevelWindow("Parent"), nullptr);
    EXPECT_EQ(pKept->GetParent(), nullptr);
    // The child's own coordinates are kept rather than its place on screen: its origin was 15, 15
    // under the parent at 10, 10 and is now 5, 5.
    EXPECT_EQ(pKept->GetRect(), Rect(5, 14, 5, 14));
    EXPECT_EQ(pKept->GetOrigin(), Point(5, 5));
    delete pKept;
    // The layout editor's hidden mouse proxy stays.
    EXPECT_EQ(GetFrame().GetTopLevelWindowCount(), 1u);
}

TEST_F(WindowTree, ReparentingRefusesLoopsAndResetsInheritedAlpha)
{
    Window root(&GetFrame(), nullptr, "Root");
    root.SetOpacity(128);
    Window* pChild = new Window(&GetFrame(), &root, "Child");
    Window* pGrandChild = new Window(&GetFrame(), pChild, "GrandChild");
    // Hanging a window below its own descendant would make a loop, so the call leaves the tree as
    // it was. The same holds for root below, which stays top-level.
    pChild->SetParent(pGrandChild, nullptr);
    EXPECT_EQ(pChild->GetParent(), &root);
    root.SetParent(pChild, nullptr);
    EXPECT_EQ(root.GetParent(), nullptr);

    // Its own alpha is 255, so the root's opacity of 128 comes through unchanged. Detaching must
    // reset the whole subtree, grandchild included, and joining root again must apply 128 to both;
    // the top-level name lookup follows each move.
    EXPECT_EQ(pChild->GetEffectiveAlpha(), 128);
    pChild->SetParent(nullptr, nullptr);
    EXPECT_EQ(pChild->GetEffectiveAlpha(), 255);
    EXPECT_EQ(pGrandChild->GetEffectiveAlpha(), 255);
    EXPECT_EQ(GetFrame().FindTopLevelWindow("Child"), pChild);
    pChild->SetParent(&root, nullptr);
    EXPECT_EQ(GetFrame().FindTopLevelWindow("Child"), nullptr);
    EXPECT_EQ(pGrandChild->GetEffectiveAlpha(), 128);
}

// Hiding the parent takes the focus from a child inside it, while disabling the parent does not.
TEST_F(WindowTree, HidingAnAncestorOfTheFocusDropsItAndDisablingKeepsIt)
{
    HookWindow parent(&GetFrame(), nullptr, "Parent");
    HookWindow child(&GetFrame(), &parent, "Child");
    child.Focus();
    ASSERT_EQ(GetFrame().GetFocus(), &child);
    EXPECT_TRUE(parent.HasFocusWithin());
    EXPECT_EQ(child.m_nFocusGained, 1);
    parent.SetEnabled(false);
    EXPECT_EQ(GetFrame().GetFocus(), &child);
    parent.Hide();
    EXPECT_EQ(GetFrame().GetFocus(), nullptr);
    EXPECT_FALSE(parent.HasFocusWithin());
    EXPECT_EQ(child.m_nFocusLost, 1);

    // Own flags decide whether Focus asks the Frame.
    child.Focus();
    EXPECT_EQ(GetFrame().GetFocus(), &child);
    child.SetEnabled(false);
    EXPECT_EQ(GetFrame().GetFocus(), nullptr);
    child.Focus();
    EXPECT_EQ(GetFrame().GetFocus(), nullptr);
}

TEST_F(WindowTree, MetricsGrowAndNotifyOnRequest)
{
    Window w(&GetFrame(), nullptr, "W");
    // Naming index 2 makes room for indexes 0 to 2, and without a default the value is 0. Setting
    // index 4 later grows the list again, while reading a name past the end gives an empty string.
    w.SetMetricName(2, "Gap", checked_value<int>());
    EXPECT_EQ(w.GetMetricCount(), 3u);
    EXPECT_EQ(w.GetMetric(2), 0);
    w.SetMetricName(1, "Size", checked_value<int>(7));
    w.SetMetric(4, 9, false);
    EXPECT_EQ(w.GetMetric(1), 7);
    EXPECT_EQ(w.GetMetric(4), 9);
    EXPECT_EQ(w.GetMetricName(2), String("Gap"));
    EXPECT_EQ(w.GetMetricName(9), String(""));
}

TEST_F(WindowTree, CaptionTextSetsOnlyADeclaredStringProperty)
{
    Window w(&GetFrame(), nullptr, "W");
    // The property has not been declared yet, and setting the text must not create it.
    w.SetCaptionText("Ignored");
    EXPECT_FALSE(w.GetProperty<String>("Caption Text").IsValid());
    w.AddProperty<String>("Caption Text", String("Old"));
    int nNotified = 0;
    // The signal belongs to the property, so it can be connected only after AddProperty.
    w.FindProperty("Caption Text")->m_pSigChanged->connect([&nNotified] { ++nNotified; });
    w.SetCaptionText("New");
    EXPECT_EQ(w.GetProperty<String>("Caption Text").Get(), String("New"));
    EXPECT_EQ(nNotified, 1);
}

TEST_F(WindowTree, PaletteLookupsGoToTheCanvas)
{
    Window w(&GetFrame(), nullptr, "W");
    m_canvas.SetPaletteColor("Back", 0xFF102030);
    EXPECT_EQ(w.GetPaletteColor("Back"), checked_value<uint32_t>(0xFF102030));
    EXPECT_FALSE(w.GetPaletteMetric("Missing").IsValid());
}

TEST_F(WindowTree, AutomationInfoReportsScreenPosition)
{
    m_platform.m_frameScreen = Point(100, 200);
    Window parent(&GetFrame(), nullptr, "Parent");
    parent.SetRect(4, 5, 100, 100);
    Window w(&GetFrame(), &parent, "W");
    w.SetRect(6, 15, 30, 40);
    NoArguments none;
    Reply reply;
    ASSERT_TRUE(w.GetAutomationInfo("Info", none, reply));
    // Frame position, parent offset and own offset add up: 100 + 4 + 6 = 110 across and 200 + 5 +
    // 15 = 220 down. GetScreenPos reports the same point under shorter keys, and an unknown query
    // returns false.
    EXPECT_EQ(reply.m_ints["screen-x"], 110);
    EXPECT_EQ(reply.m_ints["screen-y"], 220);
    EXPECT_EQ(reply.m_ints["width"], 30);
    EXPECT_EQ(reply.m_ints["height"], 40);
    EXPECT_TRUE(reply.m_bools["visible"]);
    EXPECT_TRUE(reply.m_bools["enabled"]);
    EXPECT_FALSE(reply.m_bools["focused"]);
    Reply position;
    ASSERT_TRUE(w.GetAutomationInfo("GetScreenPos", none, position));
    EXPECT_EQ(position.m_ints["x"], 110);
    EXPECT_EQ(position.m_ints["y"], 220);
    EXPECT_FALSE(w.GetAutomationInfo("Other", none, position));
}

TEST_F(WindowTree, DoubleClickDefaultsToThePress)
{
    HookWindow w(&GetFrame(), nullptr, "W");
    EXPECT_TRUE(w.LeftDblClk(Point(3, 4), 0));
    EXPECT_EQ(w.m_lastDown, Point(3, 4));
    // HookWindow overrides only the left press, so the right double-click ends in the default
    // answer of false.
    EXPECT_FALSE(w.RightDblClk(Point(3, 4), 0));
}

TEST_F(WindowTree, CursorsAreStoredAndShownOnlyUnderTheMouse)
{
    Window w(&GetFrame(), nullptr, "W");
    w.SetRect(0, 0, 10, 10);
    m_platform.m_frameScreen = Point(100, 100);
    m_platform.m_mouseScreen = Point(150, 150);
    // The window covers 100 to 109 on screen and the mouse is at 150, so even a forced change is
    // stored without being shown.
    w.SetCursor(UI::Cursor(5, 0), true);
    EXPECT_TRUE(w.HasOwnCursor());
    EXPECT_EQ(w.GetCursor(), UI::Cursor(5, 0));
    EXPECT_TRUE(m_platform.m_vCursors.empty());
    m_platform.m_mouseScreen = Point(105, 105);
    // With the mouse inside, the first call differs from the stored cursor and is shown, the
    // second is the same and is skipped, the third is forced. ResetCursor then shows the default,
    // which makes three records.
    w.SetCursor(UI::Cursor(7, 0), false);
    w.SetCursor(UI::Cursor(7, 0), false);
    w.SetCursor(UI::Cursor(7, 0), true);
    w.ResetCursor();
    EXPECT_FALSE(w.HasOwnCursor());
    EXPECT_EQ(w.GetCursor(), UI::Cursor());
    // An unchanged cursor is shown again only when forced.
    EXPECT_EQ(m_platform.m_vCursors, (std::vector<UI::Cursor>{UI::Cursor(7, 0), UI::Cursor(7, 0), UI::Cursor()}));
}

TEST(Cursor, FallbacksAndEquality)
{
    struct Case {
        int nType, nVariant, nExpectedType, nShapeType;
    };
    // Columns are type, variant, expected type and shape type. Type and shape can differ: 15 with
    // variant 7 stays type 15 but takes shape 17. An unsupported type, or 19 with variant 5, falls
    // back to type 0, yet the variant is kept as given.
    const Case cases[] = {{0, 0, 0, 0},   {1, 0, 1, 1},   {14, 1, 14, 14}, {15, 7, 15, 17}, {16, -1, 16, 17},
                          {19, 2, 19, 19}, {19, 5, 0, 0}, {20, 3, 0, 0},   {21, 0, 0, 0},   {22, 0, 0, 0},
                          {-3, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nType << "/" << c.nVariant);
        const UI::Cursor cursor(c.nType, c.nVariant);
        EXPECT_EQ(cursor.GetType(), c.nExpectedType);
        EXPECT_EQ(cursor.GetVariant(), c.nVariant);
        EXPECT_EQ(cursor.GetShapeType(), c.nShapeType);
    }
    EXPECT_NE(UI::Cursor(0, 0), UI::Cursor(1, 0));
    // Equality takes in the variant as well as the type.
    EXPECT_NE(UI::Cursor(14, 1), UI::Cursor(14, 2));
    EXPECT_EQ(UI::Cursor(14, 1), UI::Cursor(14, 1));
    EXPECT_EQ(UI::Cursor(), UI::Cursor(0, 0));
}

} // namespace
