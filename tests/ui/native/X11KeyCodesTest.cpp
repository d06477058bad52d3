/*
 * Runs a table of X11 keysyms through Native::CharacterForKeySym, hands each result to
 * Keyboard::TranslateCharacter and compares the key code that comes out of the two steps.
 */
#include "platform/ui/X11KeySymbols.h"
#include "ui/core/KeyCodes.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace UI {
namespace {

// An X11 key reaches the Frame as the key code its keysym's unit gives.
TEST(X11KeyCodesTest, KeySymsGiveTheFrameworksKeyCodes)
{
    struct Case {
        uint32_t uKeySym;
        uint32_t uKeyCode;
    };
    // A code of 0 means no key: XK_F24 gives 135 but XK_F25 none, nor does XK_Shift_L. XK_KP_Enter
    // stays apart from XK_Return, while XK_plus and XK_equal meet in 187.
    const Case cases[] = {
        {XK_Left, 37},      {XK_Delete, 46},   {XK_BackSpace, 8},  {XK_KP_Enter, 4096}, {XK_Return, 13},
        {XK_Up, 38},        {XK_Right, 39},    {XK_Down, 40},      {XK_Home, 36},       {XK_End, 35},
        {XK_Prior, 33},     {XK_Next, 34},     {XK_Insert, 45},    {XK_Escape, 27},     {XK_Tab, 9},
        {XK_ISO_Left_Tab, 9}, {XK_space, 32},  {XK_F1, 112},       {XK_F24, 135},       {XK_F25, 0},
        {XK_a, 65},         {XK_A, 65},        {XK_7, 55},         {XK_KP_7, 55},       {XK_plus, 187},
        {XK_equal, 187},    {XK_colon, 186},   {XK_quotedbl, 222}, {XK_KP_Delete, 46},  {XK_Shift_L, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uKeySym);
        EXPECT_EQ(Keyboard::TranslateCharacter(Native::CharacterForKeySym(c.uKeySym)), c.uKeyCode);
    }
}

} // namespace
} // namespace UI
