#include "ui/core/KeyCodes.h"

#include "ui/native/PlatformSupport.h"

namespace UI {
namespace Keyboard {

namespace {

struct CharacterKey {
    uint16_t uCharacter;
    uint32_t uKeyCode;
};

// Named keys and punctuation; letters, digits and function keys are ranges.
// Shifted and unshifted characters of one key share its code; the colon
// gives its key's code like every other shifted character.
const CharacterKey kCharacterKeys[] = {
    {3, 4096},      {9, 9},         {25, 9},        {13, 13},       {27, 27},       {32, 32},
    {127, 8},       {0xF700, 38},   {0xF701, 40},   {0xF702, 37},   {0xF703, 39},   {0xF728, 46},
    {0xF729, 36},   {0xF72B, 35},   {0xF72C, 33},   {0xF72D, 34},   {0xF746, 45},   {33, 49},
    {64, 50},       {35, 51},       {36, 52},       {37, 53},       {94, 54},       {38, 55},
    {42, 56},       {40, 57},       {41, 48},       {59, 186},      {58, 186},      {61, 187},
    {43, 187},      {44, 188},      {60, 188},      {45, 189},      {95, 189},      {46, 190},
    {62, 190},      {47, 191},      {63, 191},      {96, 192},      {126, 192},     {91, 219},
    {123, 219},     {92, 220},      {124, 220},     {93, 221},      {125, 221},     {39, 222},
    {34, 222},
};

// The character each code stands for, the unshifted one of its key.
const CharacterKey kKeyCharacters[] = {
    {127, 8},       {9, 9},         {13, 13},       {27, 27},       {32, 32},       {0xF72C, 33},
    {0xF72D, 34},   {0xF72B, 35},   {0xF729, 36},   {0xF702, 37},   {0xF700, 38},   {0xF703, 39},
    {0xF701, 40},   {0xF746, 45},   {0xF728, 46},   {59, 186},      {61, 187},      {44, 188},
    {45, 189},      {46, 190},      {47, 191},      {96, 192},      {91, 219},      {92, 220},
    {93, 221},      {39, 222},      {3, 4096},
};

} // namespace

uint32_t TranslateCharacter(uint16_t uCharacter)
{
    if (uCharacter >= 'A' && uCharacter <= 'Z')
        return uCharacter;
    if (uCharacter >= 'a' && uCharacter <= 'z')
        return uCharacter - 32u;
    if (uCharacter >= '0' && uCharacter <= '9')
        return uCharacter;
    if (uCharacter >= 0xF704 && uCharacter <= 0xF71B)
        return 112u + (uCharacter - 0xF704u);
    for (const CharacterKey& entry : kCharacterKeys) {
        if (entry.uCharacter == uCharacter)
            return entry.uKeyCode;
    }
    return 0;
}

uint16_t KeyCodeToCharacter(uint32_t uKeyCode)
{
    if ((uKeyCode >= '0' && uKeyCode <= '9') || (uKeyCode >= 'A' && uKeyCode <= 'Z'))
        return static_cast<uint16_t>(uKeyCode);
    if (uKeyCode >= 112 && uKeyCode <= 135)
        return static_cast<uint16_t>(0xF704u + (uKeyCode - 112u));
    for (const CharacterKey& entry : kKeyCharacters) {
        if (entry.uKeyCode == uKeyCode)
            return entry.uCharacter;
    }
    return 0;
}

bool IsControlDown()
{
    return Native::IsControlDown();
}

bool IsShiftDown()
{
    return Native::IsShiftDown();
}

bool IsAltDown()
{
    return Native::IsAltDown();
}

bool IsCommandDown()
{
    return Native::IsCommandDown();
}

bool IsCapsLockOn()
{
    return Native::IsCapsLockOn();
}

} // namespace Keyboard
} // namespace UI
