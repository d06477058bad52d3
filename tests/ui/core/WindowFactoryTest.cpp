/*
 * Checks how a WindowFactory ties type names to window classes and how the Canvas behaves with no
 * creation hooks filled in. Registration is tested on a factory of its own, creation on the one
 * the fixture's Canvas holds, because making a window needs a Frame.
 */
#include "UITestSupport.h"

#include "ui/core/WindowCreationHooks.h"
#include "ui/core/WindowFactory.h"

namespace {

using UI::Window;
using UI::WindowFactory;
using UITest::FrameTest;

class WindowX : public Window {
public:
    using Window::Window;
};
class WindowY : public Window {
public:
    using Window::Window;
};
// Adds nothing to WindowX, so only its exact type can tell the two apart in the name lookup.
class DerivedX : public WindowX {
public:
    using WindowX::WindowX;
};

// Gives a WindowX whichever class it is registered for; the registration test never calls Create,
// so the result does not matter there.
WindowFactory::Creator MakeCreator()
{
    return [](UI::Frame* pFrame, Window* pParent, const String& name) { return new WindowX(pFrame, pParent, name); };
}

// "B" is refused because WindowX already has a name, and the second "A" because the name is taken.
// That WindowY then registers as "C" shows a refused attempt leaves no trace of the class.
TEST(WindowFactoryTest, ANameAndAClassAreRegisteredOnce)
{
    WindowFactory factory;
    EXPECT_TRUE(factory.Register<WindowX>("A", MakeCreator()));
    EXPECT_FALSE(factory.Register<WindowX>("B", MakeCreator()));
    EXPECT_FALSE(factory.Register<WindowY>("A", MakeCreator()));
    EXPECT_TRUE(factory.Register<WindowY>("C", MakeCreator()));
    EXPECT_TRUE(factory.IsRegistered("A"));
    EXPECT_FALSE(factory.IsRegistered("B"));
    EXPECT_EQ(factory.GetTypeNames(), (std::vector<String>{"A", "C"}));
}

TEST_F(FrameTest, FactoryNamesOnlyTheExactClassAndPassesItsArguments)
{
    WindowFactory& factory = m_canvas.GetWindowFactory();
    UI::Frame* pSeenFrame = nullptr;
    // Starts as a non-null marker, never dereferenced, so that finding null later proves the
    // creator was handed a null parent.
    Window* pSeenParent = reinterpret_cast<Window*>(1);
    String seenName;
    // Captures the test's locals by reference, so the creator may be called only while this body
    // runs, although the factory itself lives on in the Canvas.
    factory.Register<WindowX>("A", [&](UI::Frame* pFrame, Window* pParent, const String& name) {
        pSeenFrame = pFrame;
        pSeenParent = pParent;
        seenName = name;
        return new WindowX(pFrame, pParent, name);
    });
    Window* pMade = factory.Create("A", &GetFrame(), nullptr, "Made");
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pSeenFrame, &GetFrame());
    EXPECT_EQ(pSeenParent, nullptr);
    EXPECT_EQ(seenName, "Made");
    EXPECT_EQ(factory.GetTypeName(pMade).m_val, "A");
    EXPECT_EQ(factory.Create("Unknown", &GetFrame(), nullptr, "None"), nullptr);

    DerivedX derived(&GetFrame(), pMade, "Derived");
    EXPECT_FALSE(factory.GetTypeName(&derived).m_bValid);
    EXPECT_FALSE(factory.GetTypeName(nullptr).m_bValid);
}

// No hook is filled before GetFrame builds the Frame, so it has no focus indicator.
TEST_F(FrameTest, EmptyCreationHooksMakeNothing)
{
    const UI::WindowCreationHooks& hooks = m_canvas.GetCreationHooks();
    EXPECT_EQ(hooks.CreateFocusIndicator(&GetFrame(), nullptr), nullptr);
    EXPECT_EQ(hooks.CreateScrollBar(&GetFrame(), nullptr, "Bar", 1), nullptr);
    EXPECT_EQ(hooks.CreateComboPopup(nullptr, nullptr), nullptr);
    EXPECT_EQ(GetFrame().GetFocusIndicator(), nullptr);
    // Every focus-indicator operation does nothing without one.
    GetFrame().UpdateFocusIndicator(true);
    GetFrame().SetFocusIndicatorAutoHide(checked_value<int>());
}

} // namespace
