/*
 * Checks the mapping between characters and key codes in both directions, and the queries for
 * modifier keys. Two tables pin single pairs, and a sweep then sends the character of each code
 * back through TranslateCharacter and expects the same code. The modifier test installs a
 * HeadlessBackend whose state it sets by hand, and restores the earlier platform support when
 * done.
 */
#include "ui/core/KeyCodes.h"

#include "platform/ui/Backend.h"
#include "platform/ui/HeadlessBackend.h"
#include "ui/native/PlatformSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using UI::Keyboard::KeyCodeToCharacter;
using UI::Keyboard::TranslateCharacter;

// Used in both directions: the character is the input of the first table and the expected result
// of the second. A 0 in the result means there is no counterpart.
struct CharacterCase {
    uint16_t uCharacter;
    uint32_t uKeyCode;
};

TEST(KeyCodes, CharactersTranslateToTheirKeys)
{
    // Several characters may share a key: 97 and 65 both give 65, 43 and 61 both give 187. Shifted
    // digits give the digit's key, so 33 ('!') becomes 49 ('1').
    const CharacterCase cases[] = {
        {97, 65},      {65, 65},      {122, 90},     {90, 90},      {48, 48},      {57, 57},
        {127, 8},      {0xF728, 46},  {0xF704, 112}, {0xF71B, 135}, {0xF71C, 0},   {0xF6FF, 0},
        {25, 9},       {9, 9},        {3, 4096},     {13, 13},      {27, 27},      {32, 32},
        {43, 187},     {61, 187},     {34, 222},     {39, 222},     {59, 186},     {58, 186},
        {33, 49},      {41, 48},      {40, 57},      {126, 192},    {124, 220},    {0xF746, 45},
        {0xF72A, 0},   {0, 0},        {1, 0},        {10, 0},       {0x00E9, 0},   {0x20AC, 0},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.uCharacter);
        EXPECT_EQ(TranslateCharacter(c.uCharacter), c.uKeyCode);
    }
}

TEST(KeyCodes, KeyCodesGiveTheUnshiftedCharacter)
{
    // A shared key gives back one fixed character: 187 gives 61 and not 43, while letters come
    // back as capitals. Codes 136, 4097 and 58 lie just past mapped ones and give 0.
    const CharacterCase cases[] = {
        {127, 8},  {0xF72C, 33}, {0xF701, 40}, {0xF704, 112}, {0xF71B, 135}, {61, 187},
        {39, 222}, {3, 4096},    {65, 65},     {48, 48},      {0, 0},        {0, 136},
        {0, 97},   {0, 111},     {0, 4097},    {0, 58},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.uKeyCode);
        EXPECT_EQ(KeyCodeToCharacter(c.uKeyCode), c.uCharacter);
    }
}

TEST(KeyCodes, EveryCodeWithACharacterMapsBackToItself)
{
    int nMapped = 0;
    for (uint32_t uKeyCode = 0; uKeyCode <= 0x10000; ++uKeyCode) {
        const uint16_t uCharacter = KeyCodeToCharacter(uKeyCode);
        if (uCharacter == 0)
            continue;
        // Counted because codes without a character are skipped above; a mapping that gave 0 for
        // everything would otherwise pass.
        ++nMapped;
        EXPECT_EQ(TranslateCharacter(uCharacter), uKeyCode) << "code " << uKeyCode;
    }
    // 27 named keys and punctuation, 10 digits, 26 letters, 24 function keys.
    EXPECT_EQ(nMapped, 87);
}

// The queries read the window system's modifier state: Super is Control,
// Control is Command, Alt is Option.
TEST(KeyCodes, ModifierQueriesReadTheWindowSystem)
{
    using namespace UI::Native;
    UI::Native::PlatformSupportFactoryImpl* pPrevious = SetPlatformSupport(nullptr);
    // The raw pointer is kept because the unique_ptr passes ownership on; it is used only until
    // SetBackend(nullptr) below.
    HeadlessBackend* pBackend = new HeadlessBackend();
    SetBackend(std::unique_ptr<Backend>(pBackend));
    struct ModifierCase {
        uint32_t uState;
        bool bControl, bShift, bAlt, bCommand, bCapsLock;
    };
    // Other bits must not disturb the result: the row with kModButton1 reports just Control and
    // Alt.
    const ModifierCase cases[] = {
        {0, false, false, false, false, false},
        {kModSuper, true, false, false, false, false},
        {kModShift, false, true, false, false, false},
        {kModAlt, false, false, true, false, false},
        {kModControl, false, false, false, true, false},
        {kModCapsLock, false, false, false, false, true},
        {kModControl | kModShift, false, true, false, true, false},
        {kModSuper | kModAlt | kModButton1, true, false, true, false, false},
        {kModShift | kModControl | kModAlt | kModSuper | kModCapsLock, true, true, true, true, true},
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.uState);
        pBackend->SetModifierState(c.uState);
        EXPECT_EQ(UI::Keyboard::IsControlDown(), c.bControl);
        EXPECT_EQ(UI::Keyboard::IsShiftDown(), c.bShift);
        EXPECT_EQ(UI::Keyboard::IsAltDown(), c.bAlt);
        EXPECT_EQ(UI::Keyboard::IsCommandDown(), c.bCommand);
        EXPECT_EQ(UI::Keyboard::IsCapsLockOn(), c.bCapsLock);
    }
    SetBackend(nullptr);
    // The support is process-wide state, so later tests need the earlier one back.
    SetPlatformSupport(pPrevious);
}

} // namespace
