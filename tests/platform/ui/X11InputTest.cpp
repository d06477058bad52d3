/*
 * Checks the X11 input translation in two steps: keysyms become 16-bit characters, and raw button,
 * motion and key records become framework events. Most checks are tables of input and expected
 * output, walked in a loop with the failing row named by a trace. The tests fill the raw records
 * themselves and open no display. A translator remembers earlier presses, so the order of the
 * calls on one instance decides the expected click kinds.
 */
#include "platform/ui/InputTranslator.h"
#include "platform/ui/X11KeySymbols.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace UI {
namespace Native {
namespace {

// A result of 0 means the key gives no character, as for modifiers and dead keys. Function keys
// run without gaps from 0xF704, so F24 is 0xF704 + 23 = 0xF71B. Keypad arrows and Delete share the
// units of the main keys, but keypad Enter gives 3 where Return gives 13.
TEST(X11KeySymbolsTest, KeySymsGiveTheUnitsOfTheKeyTables)
{
    struct Case {
        uint32_t uKeySym;
        uint16_t uCharacter;
    };
    const Case cases[] = {
        {XK_Left, 0xF702},      {XK_Right, 0xF703},   {XK_Up, 0xF700},         {XK_Down, 0xF701},
        {XK_Delete, 0xF728},    {XK_BackSpace, 127},  {XK_KP_Enter, 3},        {XK_Return, 13},
        {XK_Tab, 9},            {XK_ISO_Left_Tab, 25}, {XK_Escape, 27},        {XK_space, 32},
        {XK_F1, 0xF704},        {XK_F12, 0xF70F},     {XK_F24, 0xF71B},        {XK_F35, 0xF726},
        {XK_Home, 0xF729},      {XK_End, 0xF72B},     {XK_Prior, 0xF72C},      {XK_Next, 0xF72D},
        {XK_Insert, 0xF746},    {XK_KP_Delete, 0xF728}, {XK_KP_Left, 0xF702},  {XK_KP_5, '5'},
        {XK_KP_Add, '+'},       {XK_a, 'a'},          {XK_A, 'A'},             {XK_colon, ':'},
        {XK_udiaeresis, 0xFC},  {0x010020AC, 0x20AC}, // the euro sign as a Unicode keysym
        {XK_Shift_L, 0},        {XK_Control_L, 0},    {XK_Super_L, 0},         {XK_dead_acute, 0},
        {0x0101F600, 0},        // outside the Basic Multilingual Plane
        {0x0100F702, 0},        // a private-use unit typed as a character is no arrow key
        {0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uKeySym);
        EXPECT_EQ(CharacterForKeySym(c.uKeySym), c.uCharacter);
    }
}

TEST(InputTranslatorTest, ModifiersMapToTheFrameworkFlags)
{
    struct Case {
        uint32_t uState;
        uint32_t uFlags;
    };
    // Flags combine by OR: 0x10 | 0x20 | 0x08 = 0x38. Alt and Caps Lock add nothing, alone or with
    // others.
    const Case cases[] = {
        {0, 0},           {kModShift, 0x10}, {kModControl, 0x20}, {kModSuper, 0x08},
        {kModAlt, 0},     {kModCapsLock, 0}, {kModShift | kModControl | kModSuper | kModAlt, 0x38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uState);
        EXPECT_EQ(InputTranslator::FlagsForState(c.uState), c.uFlags);
    }
}

TEST(InputTranslatorTest, ButtonsWheelAndClickSeries)
{
    // One raw button record and the event expected from it. When bEvent is false, the fields after
    // it are not compared.
    struct Step {
        unsigned uButton;
        bool bPress;
        int x;
        uint32_t uTimeMs;
        bool bEvent;
        int nKind;
        uint32_t uFlags;
        int nWheel;
    };
    // Times start near the 32-bit wrap of the server's clock.
    const uint32_t t = 0xFFFFFF00u;
    // Rows build on each other, so inserting or moving one changes the kinds expected later. The
    // clock reaches 0 at t + 256, so the press at t + 300 carries time 44; only unsigned 32-bit
    // subtraction still gives 300 ms since the first press.
    const Step steps[] = {
        {1, true, 10, t, true, 0, 0, 0},
        {1, false, 10, t + 50, true, 1, 0, 0},
        {1, true, 12, t + 300, true, 2, 0, 0},       // within 400 ms and 4 px: double
        {1, false, 12, t + 320, true, 1, 0, 0},
        {1, true, 12, t + 600, true, 0, 0, 0},       // third: single again
        {1, true, 12, t + 900, true, 2, 0, 0},       // fourth: double, across the wrap
        {1, true, 12, t + 1301, true, 0, 0, 0},      // 401 ms later: a new series
        {1, true, 17, t + 1400, true, 0, 0, 0},      // 5 px away: a new series
        {3, true, 17, t + 1450, true, 3, 0x04, 0},   // another button: a new series
        {3, true, 17, t + 1500, true, 5, 0x04, 0},
        {3, false, 17, t + 1510, true, 4, 0x04, 0},
        {2, true, 17, t + 1600, false, 0, 0, 0},     // the middle button is no framework event
        {4, true, 17, t + 1700, true, 7, 0, 120},
        {4, false, 17, t + 1710, false, 0, 0, 0},
        {5, true, 17, t + 1720, true, 7, 0, -120},
        {6, true, 17, t + 1730, true, 7, 0, 120},
        {7, true, 17, t + 1740, true, 7, 0, -120},
    };
    InputTranslator translator;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        RawButton raw;
        raw.view = 7;
        raw.uButton = step.uButton;
        raw.bPress = step.bPress;
        raw.x = step.x;
        raw.y = 5;
        raw.uTimeMs = step.uTimeMs;
        // A fresh event for each step keeps values of the previous step from satisfying a check.
        Event event;
        // Stops the test on a mismatch, since the later rows rely on the click state left by this
        // one.
        ASSERT_EQ(translator.Translate(raw, event), step.bEvent);
        if (!step.bEvent)
            continue;
        EXPECT_EQ(event.type, Event::Type::kMouse);
        EXPECT_EQ(event.view, 7u);
        EXPECT_EQ(event.nKind, step.nKind);
        EXPECT_EQ(event.uFlags, step.uFlags);
        EXPECT_EQ(event.nWheel, step.nWheel);
        EXPECT_EQ(event.x, step.x);
        EXPECT_EQ(event.y, 5);
    }
}

TEST(InputTranslatorTest, ClickSeriesIsPerView)
{
    InputTranslator translator;
    RawButton raw;
    raw.view = 1;
    Event event;
    translator.Translate(raw, event);
    raw.view = 2;
    raw.uTimeMs = 10;
    translator.Translate(raw, event);
    EXPECT_EQ(event.nKind, 0);
    // Without this reset, the next press, 10 ms later in the same view, would count as a double
    // click.
    translator.ResetClicks();
    raw.uTimeMs = 20;
    translator.Translate(raw, event);
    EXPECT_EQ(event.nKind, 0);
}

TEST(InputTranslatorTest, DragsCarryTheirButtonsAndKeysTheirRepeat)
{
    InputTranslator translator;
    RawMotion motion;
    // Button 3 held gives 0x04 and Shift 0x10, together 0x14.
    motion.uState = kModButton3 | kModShift;
    Event event;
    ASSERT_TRUE(translator.Translate(motion, event));
    EXPECT_EQ(event.nKind, 6);
    EXPECT_EQ(event.uFlags, 0x14u);
    motion.uState = kModButton1 | kModButton2;
    translator.Translate(motion, event);
    EXPECT_EQ(event.uFlags, 0x02u);

    RawKey key;
    key.uCharacter = 0xF702;
    key.uState = kModControl;
    key.bRepeat = true;
    ASSERT_TRUE(translator.Translate(key, event));
    EXPECT_EQ(event.type, Event::Type::kKey);
    EXPECT_EQ(event.nKind, 0);
    EXPECT_EQ(event.uCharacter, 0xF702);
    EXPECT_EQ(event.uFlags, 0x20u);
    EXPECT_TRUE(event.bRepeat);
    // The raw record still has bRepeat set, and the reused event still holds true from the press,
    // so a release must clear the flag itself.
    key.bPress = false;
    translator.Translate(key, event);
    EXPECT_EQ(event.nKind, 1);
    EXPECT_FALSE(event.bRepeat);
}

} // namespace
} // namespace Native
} // namespace UI
