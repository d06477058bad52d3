#include "ui/native/ModalInput.h"

#include "ui/native/AccessibleTestSupport.h"

#include <functional>

namespace {

using namespace AccessTest;
using Native::InputRefusal;

// A drawn provider's loop: its own views are those it says it owns.
class TestFilter : public Native::ModalEventFilter {
public:
    explicit TestFilter(bool bOwns) : m_bOwns(bOwns) {}
    void OnViewClosing(Native::ViewId) override {}
    bool FilterEvent(const Native::Event&) override { return false; }
    bool OwnsView(Native::ViewId) const override { return m_bOwns; }

    bool m_bOwns;
};

// What the user's input reaches, as a screen reader asks before it acts:
// nothing on a window that is not shown (a closed tool window, a panel not
// shown) or a disabled one, nothing beside what holds the input, and a
// modal session's own windows all the same. The reason is kept for the
// refusal.
TEST_F(AccessibleTest, TheInputReachesOnlyAShownEnabledWindowNotHeldElsewhere)
{
    Panel tool(GetFrame(), nullptr, "Tool", Rect(0, 199, 0, 199));
    TestButton clear(GetFrame(), &tool, "Clear Button");
    Panel other(GetFrame(), nullptr, "Other", Rect(200, 299, 0, 99));
    struct Case {
        const char* pWhat;
        std::function<void()> change;
        std::function<void()> undo;
        InputRefusal want;
    };
    std::unique_ptr<TestFilter> pFilter;
    const Case cases[] = {
        {"as it is", [] {}, [] {}, InputRefusal::kNone},
        {"hidden", [&] { clear.Hide(); }, [&] { clear.Show(); }, InputRefusal::kNotShown},
        {"its window closed", [&] { tool.Hide(); }, [&] { tool.Show(); }, InputRefusal::kNotShown},
        {"disabled", [&] { tool.SetEnabled(false); }, [&] { tool.SetEnabled(true); }, InputRefusal::kDisabled},
        {"hidden and disabled", [&] { tool.Hide(); clear.SetEnabled(false); },
         [&] { tool.Show(); clear.SetEnabled(true); }, InputRefusal::kNotShown},
        {"its Frame's input off", [&] { GetFrame()->SetInputEnabled(false); },
         [&] { GetFrame()->SetInputEnabled(true); }, InputRefusal::kHeld},
        {"the mouse held beside it", [&] { GetFrame()->SetMouseCapture(&other); },
         [&] { GetFrame()->ReleaseMouseCapture(); }, InputRefusal::kHeld},
        {"the mouse held by it", [&] { GetFrame()->SetMouseCapture(&clear); },
         [&] { GetFrame()->ReleaseMouseCapture(); }, InputRefusal::kNone},
        {"a session on another view", [&] { pFilter.reset(new TestFilter(false)); }, [&] { pFilter.reset(); },
         InputRefusal::kHeld},
        {"a session on its own view", [&] { pFilter.reset(new TestFilter(true)); }, [&] { pFilter.reset(); },
         InputRefusal::kNone},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(Native::GetInputRefusal(&clear), c.want) << c.pWhat;
        c.undo();
        EXPECT_EQ(Native::GetInputRefusal(&clear), InputRefusal::kNone) << "after " << c.pWhat;
    }
    EXPECT_EQ(Native::GetInputRefusal(nullptr), InputRefusal::kNotShown);
}

// A list's rows scroll out of sight (hidden, as a scroll view hides what
// it does not show) and stay reachable while the list is shown: a press on
// one scrolls it into sight.
TEST_F(AccessibleTest, AListsRowsAreShownWhileTheListIs)
{
    Panel tool(GetFrame(), nullptr, "Tool", Rect(0, 199, 0, 199));
    TestListBox list(GetFrame(), &tool, "Steps ListBox", Rect(0, 99, 0, 19), {"First", "Second", "Third"});
    list.m_vItems[2]->Hide();
    EXPECT_TRUE(Native::IsShownToUser(list.m_vItems[2]));
    EXPECT_EQ(Native::GetInputRefusal(list.m_vItems[2]), InputRefusal::kNone);
    tool.Hide();
    for (const Window* pWindow : {static_cast<const Window*>(&list), static_cast<const Window*>(list.m_vItems[0]),
                                  static_cast<const Window*>(list.m_vItems[2])})
        EXPECT_EQ(Native::GetInputRefusal(pWindow), InputRefusal::kNotShown) << pWindow->GetName().CString();
}

} // namespace
