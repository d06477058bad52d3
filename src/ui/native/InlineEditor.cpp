/*
 * Lets the user edit one line of text over a Frame and hands back the result if it was accepted.
 * RunInlineTextEditor packs a request, and the runner chosen by GetInlineEditorRunner answers it.
 * InlineTextField holds the editing state: UTF-8 text with a caret and an anchor as byte offsets,
 * the selection lying between them in either order. Both offsets have to stay on character starts,
 * which the boundary methods see to. InlineEditorScript is a runner that answers from a queue and
 * can play keys through the same field.
 */
#include "ui/native/InlineEditor.h"

#include "base/TextCodec.h"
#include "platform/Clipboard.h"
#include "platform/ui/Backend.h"
#include "ui/core/Canvas.h"
#include "ui/core/Frame.h"
#include "ui/graphics/Font.h"
#include "ui/native/DrawnInlineEditor.h"

#include <algorithm>

namespace UI {

namespace {

// Not owned. While it is null, GetInlineEditorRunner chooses by window system.
Native::InlineEditorRunner* g_pInstalledRunner = nullptr;

bool IsContinuation(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: in C3 A9 (é) only A9 matches.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The field's height: the default font's line with a margin, 22 without a
// font.
int FieldHeight(Frame* pFrame)
{
    Font* pFont = pFrame && pFrame->GetCanvas() ? pFrame->GetCanvas()->GetFont(checked_value<unsigned>(), false)
                                                : nullptr;
    // A font height of 14 gives 20.
    const int nHeight = pFont ? pFont->GetHeight() + 6 : 0;
    return nHeight > 0 ? nHeight : 22;
}

} // namespace

bool RunInlineEditor(Frame* pFrame, const Point& centre, String& text, const checked_value<int>& width,
                     const std::vector<char>& vCharacters, bool bFlag, int nAlignment)
{
    return Native::RunInlineTextEditor(pFrame, centre, text, width, vCharacters, bFlag, nAlignment);
}

namespace Native {

// Returns true only when the edit was accepted, even if the text came back unchanged; on false the
// caller's text is untouched.
bool RunInlineTextEditor(Frame* pFrame, const Point& centre, String& text, const checked_value<int>& width,
                         const std::vector<char>& vCharacters, bool, int nAlignment)
{
    InlineEditRequest request;
    request.pFrame = pFrame;
    request.centre = centre;
    request.sText = text;
    request.width = width;
    request.vCharacters = vCharacters;
    request.nAlignment = nAlignment;
    // A width that is not valid becomes 100 pixels.
    request.fieldRect = InlineTextField::FieldRect(centre, width.IsValid() ? width.Get() : 100, FieldHeight(pFrame));
    // Kept apart from text, so that nothing a runner writes before a cancel reaches the caller.
    String result;
    if (!GetInlineEditorRunner().Run(request, result))
        return false;
    text = result;
    return true;
}

InlineTextField::InlineTextField(const String& text)
{
    SetText(text);
}

// Goes through Insert, so control characters are dropped here too, and text that is not valid
// UTF-8 leaves the field empty. All of it ends up selected, so the first typed character replaces
// it.
void InlineTextField::SetText(const String& text)
{
    m_sText.clear();
    Insert(text.CString());
    SelectAll();
}

String InlineTextField::GetSelectedText() const
{
    // The caret may lie on either side of the anchor, depending on which way the selection was
    // extended.
    const size_t uStart = std::min(m_uCaret, m_uAnchor);
    return String(m_sText.substr(uStart, std::max(m_uCaret, m_uAnchor) - uStart).c_str());
}

void InlineTextField::SelectAll()
{
    m_uAnchor = 0;
    m_uCaret = m_sText.size();
}

// With nothing selected it erases zero bytes, so callers need not check first.
void InlineTextField::DeleteSelection()
{
    const size_t uStart = std::min(m_uCaret, m_uAnchor);
    m_sText.erase(uStart, std::max(m_uCaret, m_uAnchor) - uStart);
    m_uCaret = m_uAnchor = uStart;
}

// The way in for typed, pasted and initial text. Decoding comes before any change, so invalid
// UTF-8 leaves text and selection as they were.
void InlineTextField::Insert(const std::string& sUTF8)
{
    std::u32string decoded;
    if (!Util::TextCodec::DecodeUTF8(sUTF8.data(), sUTF8.size(), decoded))
        return;
    std::string sClean;
    for (char32_t c : decoded) {
        // Dropping control characters keeps the field to one line: "a", tab, "b", newline becomes
        // "ab".
        if (c >= 0x20 && c != 0x7F)
            Util::TextCodec::EncodeUTF8(c, sClean);
    }
    DeleteSelection();
    m_sText.insert(m_uCaret, sClean);
    // Counted in bytes, so inserting é moves the caret by 2.
    m_uCaret += sClean.size();
    m_uAnchor = m_uCaret;
}

// Steps over one code point. In "aé" (61 C3 A9), going back from 3 passes the continuation byte at
// 2 and stops at 1; NextBoundary goes from 1 to 3.
size_t InlineTextField::PreviousBoundary(size_t uPos) const
{
    if (uPos == 0)
        return 0;
    --uPos;
    while (uPos > 0 && IsContinuation(m_sText[uPos]))
        --uPos;
    return uPos;
}

size_t InlineTextField::NextBoundary(size_t uPos) const
{
    if (uPos >= m_sText.size())
        return m_sText.size();
    ++uPos;
    while (uPos < m_sText.size() && IsContinuation(m_sText[uPos]))
        ++uPos;
    return uPos;
}

void InlineTextField::Backspace()
{
    // Without a selection the character before the caret is selected and then deleted. At the
    // start of the text that selection is empty and nothing happens.
    if (!HasSelection())
        m_uAnchor = PreviousBoundary(m_uCaret);
    DeleteSelection();
}

void InlineTextField::DeleteForward()
{
    if (!HasSelection())
        m_uAnchor = NextBoundary(m_uCaret);
    DeleteSelection();
}

// Takes the offset as it is, so callers must pass a character start within the text. Leaving the
// anchor in place is what extends the selection.
void InlineTextField::MoveTo(size_t uPos, bool bExtend)
{
    m_uCaret = uPos;
    if (!bExtend)
        m_uAnchor = uPos;
}

void InlineTextField::MoveLeft(bool bExtend)
{
    // A selection collapses to its start.
    if (HasSelection() && !bExtend)
        MoveTo(std::min(m_uCaret, m_uAnchor), false);
    else
        MoveTo(PreviousBoundary(m_uCaret), bExtend);
}

void InlineTextField::MoveRight(bool bExtend)
{
    // The mirror of MoveLeft: a selection collapses to its end without moving further.
    if (HasSelection() && !bExtend)
        MoveTo(std::max(m_uCaret, m_uAnchor), false);
    else
        MoveTo(NextBoundary(m_uCaret), bExtend);
}

void InlineTextField::SetCaret(size_t uPos, bool bExtend)
{
    // Accepts any offset: one past the end is cut to the end, and one inside a character moves
    // back to its start, so 2 in "aé" becomes 1.
    uPos = std::min(uPos, m_sText.size());
    while (uPos > 0 && uPos < m_sText.size() && IsContinuation(m_sText[uPos]))
        --uPos;
    MoveTo(uPos, bExtend);
}

void InlineTextField::MoveHome(bool bExtend)
{
    MoveTo(0, bExtend);
}

void InlineTextField::MoveEnd(bool bExtend)
{
    MoveTo(m_sText.size(), bExtend);
}

void InlineTextField::Copy() const
{
    // Without a selection the clipboard keeps its content, and Cut then changes nothing either.
    if (!HasSelection())
        return;
    const String selected = GetSelectedText();
    const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(selected.CString());
    Platform::Clipboard::SetContent(
        {{Platform::Clipboard::kTextType, Platform::Clipboard::Bytes(pBytes, pBytes + selected.Length())}});
}

void InlineTextField::Cut()
{
    Copy();
    DeleteSelection();
}

void InlineTextField::Paste()
{
    Platform::Clipboard::Bytes bytes;
    // Insert filters the bytes, so pasted lines are joined without their breaks.
    if (Platform::Clipboard::GetData(Platform::Clipboard::kTextType, bytes))
        Insert(std::string(bytes.begin(), bytes.end()));
}

// The order of the tests matters: ending the edit comes first, whatever the modifiers, then
// command chords, then caret and delete keys, and only what is left can be text.
InlineTextField::Outcome InlineTextField::OnKeyDown(uint32_t uKey, uint16_t uCharacter, uint32_t uFlags)
{
    const bool bShift = (uFlags & kShift) != 0;
    if (uKey == 27)
        return Outcome::kCancelled;
    if (uKey == 13 || uKey == 4096 || uKey == 9)
        return Outcome::kAccepted;
    if (uFlags & kCommand) {
        switch (uKey) {
        case 'X': Cut(); break;
        case 'C': Copy(); break;
        case 'V': Paste(); break;
        case 'A': SelectAll(); break;
        default: break;
        }
        // A chord that is not listed ends here too, so its letter is not typed into the field.
        return Outcome::kEditing;
    }
    switch (uKey) {
    case 37: MoveLeft(bShift); return Outcome::kEditing;
    case 39: MoveRight(bShift); return Outcome::kEditing;
    case 36: MoveHome(bShift); return Outcome::kEditing;
    case 35: MoveEnd(bShift); return Outcome::kEditing;
    case 8: Backspace(); return Outcome::kEditing;
    case 46: DeleteForward(); return Outcome::kEditing;
    default: break;
    }
    // Printable characters; the function keys' private-use characters,
    // lone surrogates and the editor's Control chords (undo and redo among
    // them) are not text.
    if (!(uFlags & kControl) && uCharacter >= 0x20 && uCharacter != 0x7F &&
        !(uCharacter >= 0xD800 && uCharacter <= 0xDFFF) && !(uCharacter >= 0xF700 && uCharacter <= 0xF8FF)) {
        std::string sUTF8;
        // With surrogates excluded, the 16-bit value is a whole code point: 0xE9 becomes the two
        // bytes C3 A9.
        Util::TextCodec::EncodeUTF8(uCharacter, sUTF8);
        Insert(sUTF8);
    }
    return Outcome::kEditing;
}

Rect InlineTextField::FieldRect(const Point& centre, int nWidth, int nHeight)
{
    // The centre splits the height as a bottom-up layout does: the odd
    // pixel goes above.
    const int nLeft = centre.x - nWidth / 2;
    // With y 50 and height 21 the top is 50 + 10 - 21 = 39 and the bottom 59: 11 rows lie above
    // the centre line and 10 from it down.
    const int nTop = centre.y + nHeight / 2 - nHeight;
    return Rect(nLeft, nLeft + nWidth - 1, nTop, nTop + nHeight - 1);
}

// Returns the runner installed before, so the caller can put it back; null restores the choice by
// window system. The runner must outlive its installation.
InlineEditorRunner* SetInlineEditorRunner(InlineEditorRunner* pRunner)
{
    InlineEditorRunner* pPrevious = g_pInstalledRunner;
    g_pInstalledRunner = pRunner;
    return pPrevious;
}

InlineEditorRunner& GetInlineEditorRunner()
{
    if (g_pInstalledRunner)
        return *g_pInstalledRunner;
    // Only X11 gets the drawn editor; elsewhere the script answers, so a run there does not wait
    // for a user.
    if (GetBackend().GetWindowSystem() == kWindowSystemX11)
        return DrawnInlineEditorRunner::Get();
    return InlineEditorScript::Get();
}

InlineEditorScript& InlineEditorScript::Get()
{
    // One object for the whole program, so queued answers and recorded calls stay until Reset.
    static InlineEditorScript s_script;
    return s_script;
}

// The text is returned by Run as given, without the filtering of InlineTextField.
void InlineEditorScript::QueueAccept(const String& text)
{
    Answer answer;
    answer.kind = Answer::Kind::kAccept;
    answer.sText = text;
    m_answers.push_back(answer);
}

void InlineEditorScript::QueueCancel()
{
    // Relies on a default-constructed Answer being of the cancel kind.
    m_answers.push_back(Answer());
}

// The keys should include one that accepts or cancels, as running out of them counts as not
// accepted.
void InlineEditorScript::QueueKeys(const std::vector<Key>& vKeys)
{
    Answer answer;
    answer.kind = Answer::Kind::kKeys;
    answer.vKeys = vKeys;
    m_answers.push_back(answer);
}

void InlineEditorScript::Reset()
{
    m_answers.clear();
    m_vCalls.clear();
    m_uFailures = 0;
}

bool InlineEditorScript::Run(const InlineEditRequest& request, String& result)
{
    // Recorded before the answer is looked up, so a run without one is listed as well.
    m_vCalls.push_back(request);
    // A run nobody queued an answer for is counted as a failure and treated as a cancel.
    if (m_answers.empty()) {
        ++m_uFailures;
        return false;
    }
    // Copied, because pop_front destroys the queue's element while its keys are still to be
    // played.
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    switch (answer.kind) {
    case Answer::Kind::kAccept:
        result = answer.sText;
        return true;
    case Answer::Kind::kCancel:
        return false;
    case Answer::Kind::kKeys:
        break;
    }
    // The field starts with the whole text selected: typing x over "abc" and accepting gives "x".
    InlineTextField field(request.sText);
    for (const Key& key : answer.vKeys) {
        const InlineTextField::Outcome outcome = field.OnKeyDown(key.uKey, key.uCharacter, key.uFlags);
        if (outcome == InlineTextField::Outcome::kAccepted) {
            result = field.GetText();
            return true;
        }
        if (outcome == InlineTextField::Outcome::kCancelled)
            return false;
    }
    // The keys ran out while still editing; the result is not set and m_uFailures does not count
    // it.
    return false;
}

} // namespace Native
} // namespace UI
