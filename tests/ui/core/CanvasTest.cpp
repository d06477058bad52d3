/*
 * Checks how a canvas works with the objects around it: the application and its code token, the
 * palette, fonts, frames, the paint stack and the property types. The CanvasTest cases use the
 * FrameTest fixture, whose m_canvas is there from the start while the first GetFrame call brings a
 * frame into being, so the place of that call matters. Frames enter themselves in the canvas's
 * list and leave it when destroyed. Inner blocks end an object's life at a chosen point, so that
 * what it leaves behind can be checked.
 */
#include "UITestSupport.h"

#include "base/PropertyTypeRegistry.h"
#include "ui/core/Application.h"
#include "ui/core/CanvasUICodeToken.h"
#include "ui/core/Palette.h"

#include <boost/any.hpp>

namespace {

using UI::Canvas;
using UI::Point;
using UI::Rect;
using UITest::FrameTest;

class CountingToken : public UI::CanvasUICodeToken {
public:
    Atomic::CriticalSection* GetLock() override { return nullptr; }
    int m_nEntered = 0;
    int m_nLeft = 0;

protected:
    void OnEnterUI() override { ++m_nEntered; }
    void OnLeaveUI() override { ++m_nLeft; }
};

// The nesting goes 1, 2, 1, 0: the enter hook runs on the step from 0 to 1 and the leave hook on
// the step back to 0, so an inner pair changes neither count.
TEST(CanvasUICodeToken, OnlyTheOutermostBracketReachesTheHooks)
{
    CountingToken token;
    token.Enter();
    token.Enter();
    EXPECT_EQ(token.m_nEntered, 1);
    token.Leave();
    EXPECT_EQ(token.m_nLeft, 0);
    token.Leave();
    EXPECT_EQ(token.m_nLeft, 1);
    token.Enter();
    token.Leave();
    EXPECT_EQ(token.m_nEntered, 2);
    EXPECT_EQ(token.m_nLeft, 2);
}

TEST(Application, QuitRequestsHonourAVetoOnce)
{
    UI::Application application;
    EXPECT_TRUE(application.RequestQuit());
    bool bVeto = true;
    // The handler vetoes by setting a flag on the application while RequestQuit runs. The last
    // request succeeds with the handler still connected, so a veto must not carry over from one
    // request to the next.
    application.m_sigQuitRequested.connect([&] {
        if (bVeto)
            application.m_bQuitVetoed = true;
    });
    EXPECT_FALSE(application.RequestQuit());
    bVeto = false;
    EXPECT_TRUE(application.RequestQuit());
}

TEST(Application, ANewCanvasTakesTheApplicationsToken)
{
    UI::Application application;
    application.m_pCodeToken = std::make_shared<CountingToken>();
    // The instance pointer refers to an object on this stack, so it has to be cleared before the
    // test returns.
    UI::Application::SetInstance(&application);
    {
        Canvas canvas("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings());
        EXPECT_EQ(canvas.GetCodeToken(), application.m_pCodeToken);
        // One reference is the application's and one the canvas's: the canvas shares the token and
        // keeps it alive.
        EXPECT_EQ(application.m_pCodeToken.use_count(), 2);
    }
    UI::Application::SetInstance(nullptr);
    Canvas plain("Test", 1, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings());
    EXPECT_FALSE(plain.GetCodeToken());
}

using CanvasTest = FrameTest;

TEST_F(CanvasTest, KeyValuesKeepTheirFirstValueAndReachEveryFrame)
{
    m_canvas.SetValueForKey("Key", 1);
    m_canvas.SetValueForKey("Key", 2);
    // any_cast throws unless the stored type is exactly int, which the literal 1 gives.
    EXPECT_EQ(boost::any_cast<int>(GetFrame().ValueForKey("Key")), 1);
    EXPECT_TRUE(m_canvas.ValueForKey("Never").empty());
}

TEST_F(CanvasTest, PaletteForwardsAndRemovesInvalidFlagsAndMetrics)
{
    m_canvas.SetPaletteFlag("Flag", checked_value<bool>(true));
    m_canvas.SetPaletteMetric("B Metric", checked_value<int>(3));
    m_canvas.SetPaletteMetric("A Metric", checked_value<int>(4));
    m_canvas.SetPaletteAlpha("Alpha", 7);
    EXPECT_EQ(m_canvas.GetPaletteFlag("Flag"), checked_value<bool>(true));
    EXPECT_EQ(m_canvas.GetPaletteAlpha("Alpha"), checked_value<uint8_t>(7));
    // The names are appended to what the vector already holds and come sorted: B Metric was set
    // first but follows A Metric.
    std::vector<String> vNames{"Kept"};
    m_canvas.GetPaletteMetricNames(vNames);
    EXPECT_EQ(vNames, (std::vector<String>{"Kept", "A Metric", "B Metric"}));
    // Storing an invalid value takes the entry out, and a later read gives an invalid value with
    // m_val at false.
    m_canvas.SetPaletteFlag("Flag", checked_value<bool>());
    EXPECT_FALSE(m_canvas.GetPaletteFlag("Flag").IsValid());
    EXPECT_EQ(m_canvas.GetPaletteFlag("Flag").m_val, false);

    // With no palette at all, a write is dropped and a read gives an invalid value.
    m_canvas.SetPalette(nullptr);
    m_canvas.SetPaletteColor("Colour", 0xFF000000);
    EXPECT_FALSE(m_canvas.GetPaletteColor("Colour").IsValid());
    m_canvas.SetPalette(new UI::Palette);
    EXPECT_FALSE(m_canvas.GetPaletteMetric("A Metric").IsValid());
}

TEST_F(CanvasTest, FramesListThemselvesAndClearTheMainAndKeyFrames)
{
    GetFrame();
    {
        UI::Frame second(&m_canvas, nullptr, nullptr, Point(), "Second", Rect(0, 9, 0, 9));
        m_canvas.m_pMainFrame = &second;
        m_canvas.m_pKeyFrame = &second;
        // Frames are listed in the order they were built, so GetFrame has to come before the
        // second one.
        EXPECT_EQ(m_canvas.GetFrames(), (std::vector<UI::Frame*>{m_pFrame.get(), &second}));
    }
    // The end of the block destroyed second. The canvas has to drop both pointers along with the
    // list entry, or it would go on pointing at a dead frame.
    EXPECT_EQ(m_canvas.GetFrames(), std::vector<UI::Frame*>{m_pFrame.get()});
    EXPECT_EQ(m_canvas.m_pMainFrame, nullptr);
    EXPECT_EQ(m_canvas.m_pKeyFrame, nullptr);
}

TEST_F(CanvasTest, TheFirstFrameInstallsOneSharedDefaultFont)
{
    EXPECT_EQ(m_canvas.GetFont(checked_value<unsigned>(), false), nullptr);
    GetFrame();
    UI::Font* pFont = m_canvas.GetFont(checked_value<unsigned>(0u), true);
    ASSERT_NE(pFont, nullptr);
    // One font object answers for slots 0 and 2, while slot 3 stays empty; a further frame must
    // neither fill that slot nor replace the font.
    EXPECT_EQ(m_canvas.GetFont(checked_value<unsigned>(2u), true), pFont);
    EXPECT_EQ(m_canvas.GetFont(checked_value<unsigned>(3u), true), nullptr);
    UI::Frame second(&m_canvas, nullptr, nullptr, Point(), "Second", Rect(0, 9, 0, 9));
    EXPECT_EQ(m_canvas.GetFont(checked_value<unsigned>(3u), true), nullptr);
    EXPECT_EQ(m_canvas.GetFont(checked_value<unsigned>(0u), true), pFont);
}

TEST_F(CanvasTest, InputGuardSparesOneFrameAndRestoresOnlyWhatItSwitchedOff)
{
    // The address of nView just serves as a non-null view; nothing here reads through it.
    int nView = 0;
    UI::Frame refusing(&m_canvas, &nView, nullptr, Point(), "Refusing", Rect(0, 9, 0, 9));
    refusing.SetInputEnabled(false);
    UI::Frame viewless(&m_canvas, nullptr, nullptr, Point(), "Viewless", Rect(0, 9, 0, 9));
    // Built on the heap so that it can be deleted while the guard still lives; the guard's end
    // must then leave it alone.
    UI::Frame* pDoomed = new UI::Frame(&m_canvas, &nView, nullptr, Point(), "Doomed", Rect(0, 9, 0, 9));
    {
        // The guard switches off frames that have a view, apart from the one it is given, so
        // viewless stays on. It found refusing already off and therefore must not switch it on at
        // the end.
        Canvas::InputGuard guard(&m_canvas, &GetFrame());
        EXPECT_TRUE(GetFrame().IsInputEnabled());
        EXPECT_TRUE(viewless.IsInputEnabled());
        EXPECT_FALSE(pDoomed->IsInputEnabled());
        delete pDoomed;
    }
    EXPECT_FALSE(refusing.IsInputEnabled());
    {
        Canvas::InputGuard guard(&m_canvas, &refusing);
        EXPECT_FALSE(GetFrame().IsInputEnabled());
    }
    EXPECT_TRUE(GetFrame().IsInputEnabled());
}

TEST_F(CanvasTest, PaintStackPopsOnlyItsLastWindow)
{
    UI::Window a(&GetFrame(), nullptr, "A");
    UI::Window b(&GetFrame(), nullptr, "B");
    m_canvas.PushPaintingWindow(&a);
    m_canvas.PushPaintingWindow(&b);
    // a lies under b, so this pop does nothing.
    m_canvas.PopPaintingWindow(&a);
    EXPECT_EQ(m_canvas.GetPaintingWindow(), &b);
    m_canvas.PopPaintingWindow(&b);
    EXPECT_EQ(m_canvas.GetPaintingWindow(), &a);
    m_canvas.PopPaintingWindow(&a);
    EXPECT_EQ(m_canvas.GetPaintingWindow(), nullptr);
}

TEST_F(CanvasTest, SettingsAndPropertyTypes)
{
    Canvas cached("Test", 2, 0, std::shared_ptr<void>(), "UI/Layout", Canvas::StringWidthCacheSettings("/tmp/x/"));
    EXPECT_TRUE(cached.IsStringWidthCacheOn());
    EXPECT_EQ(cached.GetStringWidthCacheSettings().m_cacheFolder.Get(), String("/tmp/x/"));
    EXPECT_FALSE(m_canvas.IsStringWidthCacheOn());
    EXPECT_EQ(m_canvas.GetLayoutFolder(), String("UI/Layout"));
    // The six converters are registered: a second "Bool" is refused.
    EXPECT_FALSE(m_canvas.GetPropertyTypes().Register<bool>(
        "Bool", [](const String&) { return checked_value<bool>(); }, [](const bool&) { return String(); }));
}

TEST(ManualClock, StartsNearTheWrapAndGivesTheSystemClockBack)
{
    {
        UITest::ManualClock clock(UITest::ManualClock::NearWrap(10));
        // Ten milliseconds before the wrap is 2^32 - 10 = 0xFFFFFFF6. Fifteen later the counter
        // has passed 0 and reads 5, yet the unsigned difference of the two readings is still 15.
        EXPECT_EQ(clock.Now32(), 0xFFFFFFF6u);
        clock.Advance(15);
        EXPECT_EQ(clock.Now32(), 5u);
        EXPECT_EQ(uint32_t(clock.Now32() - 0xFFFFFFF6u), 15u);
    }
    // The end of the block gave up manual time; otherwise later tests would run on a clock that
    // nobody advances.
    EXPECT_FALSE(Platform::Clock::IsManual());
}

} // namespace
