#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace UI {

class Frame;

// The one-line text entry that edit fields, typed slider values and the
// design tools open in place: modal, centred on a point of a Frame. True
// when the edit was accepted (the text then holds the result), false when
// cancelled (the text is untouched). An unset width means 100. The
// character list and the flag are not used. Alignment: 0 left, 1 centred,
// 2 right. UI thread only.
bool RunInlineEditor(Frame* pFrame, const Point& centre, String& text, const checked_value<int>& width,
                     const std::vector<char>& vCharacters, bool bFlag, int nAlignment);

namespace Native {

bool RunInlineTextEditor(Frame* pFrame, const Point& centre, String& text, const checked_value<int>& width,
                         const std::vector<char>& vCharacters, bool bFlag, int nAlignment);

// The text, caret and selection of the one-line field, and what keys do to
// them. Text is UTF-8; the caret and the selection's anchor are byte
// offsets on character boundaries. Cut, copy and paste use the process's
// clipboard.
class InlineTextField {
public:
    enum class Outcome { kEditing, kAccepted, kCancelled };

    // Framework modifier bits of key events.
    static constexpr uint32_t kControl = 0x08;
    static constexpr uint32_t kShift = 0x10;
    static constexpr uint32_t kCommand = 0x20;

    explicit InlineTextField(const String& text = String());

    // Replaces the text and selects all of it, as the field opens.
    void SetText(const String& text);
    String GetText() const { return String(m_sText.c_str()); }
    size_t GetCaret() const { return m_uCaret; }
    size_t GetAnchor() const { return m_uAnchor; }
    bool HasSelection() const { return m_uCaret != m_uAnchor; }
    String GetSelectedText() const;

    void SelectAll();
    // Puts the caret at the character boundary at or before the byte
    // offset (the end past it), keeping the anchor when extending.
    void SetCaret(size_t uPos, bool bExtend);
    // Replaces the selection; line breaks, other control characters and
    // malformed UTF-8 are left out.
    void Insert(const std::string& sUTF8);
    void Backspace();
    void DeleteForward();
    void MoveLeft(bool bExtend);
    void MoveRight(bool bExtend);
    void MoveHome(bool bExtend);
    void MoveEnd(bool bExtend);
    void Cut();
    void Copy() const;
    void Paste();

    // A key-down: the key code of the framework, its UTF-16 character (0 for
    // none) and the modifier bits. Escape cancels; Return, keypad Enter and
    // Tab accept; Command with X, C, V or A cuts, copies, pastes or selects
    // all, and no other Command key does anything.
    Outcome OnKeyDown(uint32_t uKey, uint16_t uCharacter, uint32_t uFlags);

    // The field's rectangle in Frame coordinates: centred on the point at
    // the width, at the height.
    static Rect FieldRect(const Point& centre, int nWidth, int nHeight);

private:
    size_t PreviousBoundary(size_t uPos) const;
    size_t NextBoundary(size_t uPos) const;
    void DeleteSelection();
    void MoveTo(size_t uPos, bool bExtend);

    std::string m_sText;
    size_t m_uCaret = 0;
    size_t m_uAnchor = 0;
};

// One inline edit as the window system is asked to run it. The width and
// the character list are the caller's, kept so that script runs record them.
struct InlineEditRequest {
    Frame* pFrame = nullptr;
    Point centre;
    String sText;
    checked_value<int> width;
    std::vector<char> vCharacters;
    Rect fieldRect;
    int nAlignment = 0;
};

// Runs the field and waits: the framework's drawn field on X11, a script
// queue in headless runs. True with the new text when accepted.
class InlineEditorRunner {
public:
    virtual ~InlineEditorRunner() = default;
    virtual bool Run(const InlineEditRequest& request, String& result) = 0;
};

// Installs the runner (not owned; null goes back to the window system's
// own). Answers the previous one.
InlineEditorRunner* SetInlineEditorRunner(InlineEditorRunner* pRunner);
InlineEditorRunner& GetInlineEditorRunner();

// Headless inline edits: each takes the next scripted answer (a text to
// accept, a cancel, or key strokes typed into the field until one of them
// ends the edit) and records the request. An empty queue, or keys that do
// not end the edit, cancel; an empty queue also counts a failure.
class InlineEditorScript : public InlineEditorRunner {
public:
    struct Key {
        uint32_t uKey = 0;
        uint16_t uCharacter = 0;
        uint32_t uFlags = 0;
    };

    static InlineEditorScript& Get();

    void QueueAccept(const String& text);
    void QueueCancel();
    void QueueKeys(const std::vector<Key>& vKeys);

    const std::vector<InlineEditRequest>& GetCalls() const { return m_vCalls; }
    unsigned GetFailureCount() const { return m_uFailures; }
    void Reset();

    bool Run(const InlineEditRequest& request, String& result) override;

private:
    struct Answer {
        enum class Kind { kAccept, kCancel, kKeys } kind = Kind::kCancel;
        String sText;
        std::vector<Key> vKeys;
    };

    std::deque<Answer> m_answers;
    std::vector<InlineEditRequest> m_vCalls;
    unsigned m_uFailures = 0;
};

} // namespace Native
} // namespace UI
