#include "platform/ui/X11KeySymbols.h"

#include <X11/keysym.h>

namespace UI {
namespace Native {

namespace {

struct KeySymCharacter {
    uint32_t uKeySym;
    uint16_t uCharacter;
};

// Keys without a character of their own. Backspace types DEL and the
// keypad's Enter the ETX of a Mac keyboard's Enter key, Shift+Tab the
// back-tab, Insert the Help unit that sits in its place there.
const KeySymCharacter kSpecialKeys[] = {
    {XK_BackSpace, 127},    {XK_Tab, 9},           {XK_ISO_Left_Tab, 25}, {XK_Return, 13},
    {XK_Escape, 27},        {XK_Delete, 0xF728},   {XK_Up, 0xF700},       {XK_Down, 0xF701},
    {XK_Left, 0xF702},      {XK_Right, 0xF703},    {XK_Insert, 0xF746},   {XK_Home, 0xF729},
    {XK_Begin, 0xF72A},     {XK_End, 0xF72B},      {XK_Prior, 0xF72C},    {XK_Next, 0xF72D},
    {XK_Print, 0xF72E},     {XK_Scroll_Lock, 0xF72F}, {XK_Pause, 0xF730}, {XK_Sys_Req, 0xF731},
    {XK_Break, 0xF732},     {XK_Menu, 0xF735},     {XK_Clear, 0xF739},    {XK_Select, 0xF741},
    {XK_Execute, 0xF742},   {XK_Undo, 0xF743},     {XK_Redo, 0xF744},     {XK_Find, 0xF745},
    {XK_Help, 0xF746},      {XK_Mode_switch, 0xF747},
    // The keypad, with and without Num Lock.
    {XK_KP_Enter, 3},       {XK_KP_Tab, 9},        {XK_KP_Space, 32},     {XK_KP_Equal, '='},
    {XK_KP_Multiply, '*'},  {XK_KP_Add, '+'},      {XK_KP_Separator, ','}, {XK_KP_Subtract, '-'},
    {XK_KP_Decimal, '.'},   {XK_KP_Divide, '/'},   {XK_KP_Up, 0xF700},    {XK_KP_Down, 0xF701},
    {XK_KP_Left, 0xF702},   {XK_KP_Right, 0xF703}, {XK_KP_Home, 0xF729},  {XK_KP_Begin, 0xF72A},
    {XK_KP_End, 0xF72B},    {XK_KP_Prior, 0xF72C}, {XK_KP_Next, 0xF72D},  {XK_KP_Insert, 0xF746},
    {XK_KP_Delete, 0xF728},
};

} // namespace

uint16_t CharacterForKeySym(uint32_t uKeySym)
{
    // Latin-1 keysyms are their characters.
    if ((uKeySym >= 0x20 && uKeySym <= 0x7E) || (uKeySym >= 0xA0 && uKeySym <= 0xFF))
        return static_cast<uint16_t>(uKeySym);
    // Unicode keysyms: 0x01000000 + the code point.
    if (uKeySym >= 0x01000100 && uKeySym <= 0x0100FFFF) {
        const uint32_t uCodePoint = uKeySym - 0x01000000u;
        // Surrogates and the private-use units of the function keys never
        // come from a character key.
        if ((uCodePoint >= 0xD800 && uCodePoint <= 0xDFFF) || (uCodePoint >= 0xF700 && uCodePoint <= 0xF8FF))
            return 0;
        return static_cast<uint16_t>(uCodePoint);
    }
    if (uKeySym >= XK_KP_0 && uKeySym <= XK_KP_9)
        return static_cast<uint16_t>('0' + (uKeySym - XK_KP_0));
    // F1 to F35 are consecutive keysyms, as are their units.
    if (uKeySym >= XK_F1 && uKeySym <= XK_F35)
        return static_cast<uint16_t>(0xF704u + (uKeySym - XK_F1));
    if (uKeySym >= XK_KP_F1 && uKeySym <= XK_KP_F4)
        return static_cast<uint16_t>(0xF704u + (uKeySym - XK_KP_F1));
    for (const KeySymCharacter& entry : kSpecialKeys)
        if (entry.uKeySym == uKeySym)
            return entry.uCharacter;
    return 0;
}

} // namespace Native
} // namespace UI
