/*
 * Drives the inline text edit on two levels: a text field fed single key presses, and
 * RunInlineEditor, which takes its keys from a script instead of a user. Each run of the editor
 * uses up one queued entry and is recorded as a call, also when the queue is empty. The text goes
 * in by reference and changes only when the run returns true. The script and the clipboard are
 * shared by the process, so the fixture clears them between tests.
 */
#include "ui/native/InlineEditor.h"

#include "platform/Clipboard.h"

#include <gtest/gtest.h>

namespace {

using UI::Native::InlineEditorScript;
using UI::Native::InlineTextField;
using Outcome = InlineTextField::Outcome;
using Key = InlineEditorScript::Key;

const uint32_t kCommand = InlineTextField::kCommand;
const uint32_t kControl = InlineTextField::kControl;
const uint32_t kShift = InlineTextField::kShift;

// Builds a key press from an ASCII character: the key code is that of the capital letter, the
// character stays as typed. 'z' gives code 90 and character 122, while '9' gives 57 for both.
Key Char(char c)
{
    const uint32_t uKey = (c >= 'a' && c <= 'z') ? uint32_t(c - 'a' + 'A') : uint32_t(c);
    return Key{uKey, static_cast<uint16_t>(c), 0};
}

class InlineEditorTest : public ::testing::Test {
protected:
    InlineEditorTest() { script.Reset(); }
    ~InlineEditorTest() override
    {
        script.Reset();
        // The clipboard test leaves text behind that a later test could paste.
        Platform::Clipboard::SetContent({});
    }
    InlineEditorScript& script = InlineEditorScript::Get();
};

TEST_F(InlineEditorTest, EscapeLeavesTheTextWhateverWasTyped)
{
    String text("1.5");
    // Escape ends the run, so the 'x' behind it is never typed; it does not spill into the next
    // run either, which yields exactly "42".
    script.QueueKeys({Char('9'), Char('9'), Key{27, 27, 0}, Char('x')});
    EXPECT_FALSE(UI::RunInlineEditor(nullptr, UI::Point(50, 10), text, checked_value<int>(), {}, false, 1));
    EXPECT_EQ(String("1.5"), text);

    // The opening selection is replaced by typing; Return accepts.
    script.QueueKeys({Char('4'), Char('2'), Key{13, 13, 0}});
    EXPECT_TRUE(UI::RunInlineEditor(nullptr, UI::Point(50, 10), text, checked_value<int>(), {}, false, 1));
    EXPECT_EQ(String("42"), text);

    // Keys that never end the edit cancel it, as an empty queue does.
    script.QueueKeys({Char('7')});
    EXPECT_FALSE(UI::RunInlineEditor(nullptr, UI::Point(), text, 60, {}, false, 0));
    EXPECT_FALSE(UI::RunInlineEditor(nullptr, UI::Point(), text, 60, {}, false, 0));
    EXPECT_EQ(String("42"), text);
    EXPECT_EQ(1u, script.GetFailureCount());
    // The cancelled runs are recorded too, each with the text it opened with.
    ASSERT_EQ(4u, script.GetCalls().size());
    EXPECT_EQ(String("1.5"), script.GetCalls()[0].sText);
    EXPECT_EQ(1, script.GetCalls()[0].nAlignment);
}

TEST_F(InlineEditorTest, FieldIsCentredOnThePoint)
{
    // Without a width the field is 100 wide; a height of 22 puts its top
    // 11 above the point.
    EXPECT_EQ(UI::Rect(0, 99, -1, 20), InlineTextField::FieldRect(UI::Point(50, 10), 100, 22));
    // An odd size is split differently in the two directions: 5 to the left of the point, 6 above
    // it. The edges are inclusive, so 45 to 55 is 11 wide.
    EXPECT_EQ(UI::Rect(45, 55, 4, 14), InlineTextField::FieldRect(UI::Point(50, 10), 11, 11));
    String text("a");
    // QueueAccept answers the run with a finished text, without going through keys.
    script.QueueAccept("b");
    EXPECT_TRUE(UI::RunInlineEditor(nullptr, UI::Point(50, 10), text, checked_value<int>(), {}, false, 0));
    EXPECT_EQ(String("b"), text);
    EXPECT_EQ(UI::Rect(0, 99, -1, 20), script.GetCalls()[0].fieldRect);
}

TEST_F(InlineEditorTest, EditingKeysAndUTF8)
{
    InlineTextField field("h\xC3\xA9llo"); // "héllo"
    EXPECT_EQ(Outcome::kEditing, field.OnKeyDown(39, 0xF703, 0)); // right: to the end
    // The caret counts bytes, not characters: five letters, one of them two bytes long, make 6.
    EXPECT_EQ(6u, field.GetCaret());
    field.OnKeyDown(36, 0xF729, 0); // home
    field.OnKeyDown(39, 0xF703, 0);
    field.OnKeyDown(39, 0xF703, kShift); // selects the two-byte é
    EXPECT_EQ(String("\xC3\xA9"), field.GetSelectedText());
    // The character replaces the selection as three bytes of UTF-8.
    field.OnKeyDown(0, 0x20AC, 0); // the euro sign replaces it
    EXPECT_EQ(String("h\xE2\x82\xACllo"), field.GetText());
    // The first backspace removes the whole euro sign, the second the h, which leaves the caret at
    // 0.
    field.OnKeyDown(8, 8, 0);
    field.OnKeyDown(8, 8, 0);
    EXPECT_EQ(String("llo"), field.GetText());
    field.OnKeyDown(46, 0xF728, 0);
    EXPECT_EQ(String("lo"), field.GetText());
    field.OnKeyDown(0, 0xF704, 0); // F1 types nothing
    // Control characters are dropped and the rest goes in at the caret, so "ab" lands before "lo".
    field.Insert("a\nb\x01");
    EXPECT_EQ(String("ablo"), field.GetText());
    // \xC3 needs a continuation byte and '(' is none; the insertion is refused as a whole,
    // including its valid start.
    field.Insert("bad \xC3(");
    EXPECT_EQ(String("ablo"), field.GetText());
    EXPECT_EQ(Outcome::kAccepted, field.OnKeyDown(4096, 3, 0));
    EXPECT_EQ(Outcome::kAccepted, field.OnKeyDown(9, 9, 0));
}

TEST_F(InlineEditorTest, CommandKeysUseTheClipboard)
{
    InlineTextField field("gain");
    // A new field has its whole text selected, so this copies "gain" without selecting first.
    EXPECT_EQ(Outcome::kEditing, field.OnKeyDown('C', 'c', kCommand));
    field.OnKeyDown(35, 0xF72B, 0); // end
    field.OnKeyDown('V', 'v', kCommand);
    EXPECT_EQ(String("gaingain"), field.GetText());
    field.OnKeyDown('A', 'a', kCommand);
    field.OnKeyDown('X', 'x', kCommand);
    EXPECT_EQ(String(""), field.GetText());
    // Any other Command key does nothing, also no typing.
    EXPECT_EQ(Outcome::kEditing, field.OnKeyDown('Q', 'q', kCommand));
    EXPECT_EQ(String(""), field.GetText());
    // Pasting gives the doubled text, which shows that the cut replaced the earlier "gain" on the
    // clipboard.
    field.OnKeyDown('V', 'v', kCommand);
    EXPECT_EQ(String("gaingain"), field.GetText());
}

TEST_F(InlineEditorTest, ChordsWithControlOrCommandTypeNothing)
{
    // The editor's undo and redo (Super+Z and Super+Y under X11 give
    // Control) pressed in the field, then a digit and Return.
    const struct {
        const char* pName;
        uint32_t uFlags;
    } kChords[] = {{"Control", kControl}, {"Control+Shift", kControl | kShift}, {"Command", kCommand},
                   {"Command+Control", kCommand | kControl}};
    for (const auto& chord : kChords) {
        SCOPED_TRACE(chord.pName);
        String text("10");
        // The chords must also leave the opening selection alone: only then does '4' replace "10".
        // A chord that typed would leave its letter in the text, and one that dropped the
        // selection would leave the old digits.
        script.QueueKeys({Key{'Z', 'z', chord.uFlags}, Key{'Y', 'y', chord.uFlags}, Char('4'), Key{13, 13, 0}});
        EXPECT_TRUE(UI::RunInlineEditor(nullptr, UI::Point(50, 10), text, checked_value<int>(), {}, false, 1));
        EXPECT_EQ(String("4"), text);
    }
}

} // namespace
