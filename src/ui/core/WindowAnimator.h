#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "ui/core/Rect.h"

#include <cstdint>
#include <functional>
#include <map>

namespace UI {

class Frame;
class Text;
class Window;

// Timed animations of a Frame's windows: alpha fades, rectangle moves, a
// caption typing itself in and a float value for widgets' own effects. The
// Frame steps it at the start of every idle tick. Animations have small ids,
// may share a tag for cancelling, may wait for another to end ("after") and
// may run a completion when they end. With animations switched off every
// unforced animation jumps to its end at once. Times compare as elapsed 32-bit
// milliseconds, so animations run across the clock's wrap. UI thread only.
class WindowAnimator {
public:
    // Run once when an animation ends; an empty function is no completion.
    typedef std::function<void()> Completion;

    explicit WindowAnimator(Frame* pFrame);
    WindowAnimator(const WindowAnimator&) = delete;
    WindowAnimator& operator=(const WindowAnimator&) = delete;

    // Every starter answers the new id, or 0 when the animation finished at
    // once (duration 0, or animations off without force).
    unsigned AnimateAlpha(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                          const checked_value<uint8_t>& from, const checked_value<uint8_t>& to,
                          const checked_value<unsigned>& after = checked_value<unsigned>(),
                          const Completion& completion = Completion(), bool bForce = false, bool bGroup = false);
    unsigned AnimateRect(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration, const Rect& from,
                         const Rect& to, const checked_value<unsigned>& after = checked_value<unsigned>(),
                         const Completion& completion = Completion(), bool bForce = false);
    unsigned AnimateAlphaAndRect(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                 const checked_value<uint8_t>& fromAlpha, const checked_value<uint8_t>& toAlpha,
                                 const Rect& fromRect, const Rect& toRect,
                                 const checked_value<unsigned>& after = checked_value<unsigned>(),
                                 const Completion& completion = Completion(), bool bForce = false);
    unsigned AnimateAlphaAndText(const checked_value<unsigned>& tag, Text* pText, int32_t nDuration,
                                 const checked_value<uint8_t>& fromAlpha, const checked_value<uint8_t>& toAlpha,
                                 const String& fromText, const String& toText,
                                 const checked_value<unsigned>& after = checked_value<unsigned>(),
                                 const Completion& completion = Completion(), bool bForce = false);
    // Drives the window's m_fAnimationValue and calls OnAnimationValueChanged.
    unsigned AnimateValue(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration, float fFrom,
                          float fTo, const checked_value<unsigned>& after = checked_value<unsigned>(),
                          const Completion& completion = Completion(), bool bForce = false);
    unsigned FadeIn(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                    const checked_value<unsigned>& after = checked_value<unsigned>(),
                    const Completion& completion = Completion(), bool bForce = false, bool bGroup = false);
    unsigned FadeOut(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                     const checked_value<unsigned>& after = checked_value<unsigned>(),
                     const Completion& completion = Completion(), bool bForce = false, bool bGroup = false);

    // Runs the completion and drops the animation, leaving its window at the
    // last stepped values. Animations waiting for it are cancelled with
    // bCancelDependents, else they start with the next tick.
    void EndAnimation(unsigned uId, bool bCancelDependents);
    // Equal tags: both invalid, or both valid and equal. No completion runs.
    void CancelAnimationsWithTag(const checked_value<unsigned>& tag);
    // Drops the window's animations (with bDescendants also those of windows
    // under it) and, recursively, those waiting for them, without completions.
    void CancelAnimationsOfWindow(const Window* pWindow, bool bDescendants = false);

    // One step of every running animation; ends those whose time is over.
    void Tick();

    void SetEnabled(bool bEnabled) { m_bAnimationsOn = bEnabled; }
    bool IsEnabled() const { return m_bAnimationsOn; }
    void SetAnimatedFocus(bool bAnimated) { m_bAnimatedFocus = bAnimated; }
    bool IsAnimatedFocus() const { return m_bAnimatedFocus; }

    bool HasAnimation(unsigned uId) const { return m_animations.count(uId) != 0; }
    size_t GetAnimationCount() const { return m_animations.size(); }
    Frame* GetFrame() const { return m_pFrame; }

private:
    struct Record {
        checked_value<unsigned> m_tag;
        checked_value<unsigned> m_after;
        uint32_t m_uStart = 0;
        int32_t m_nDuration = 1;
        Window* m_pWindow = nullptr;
        bool m_bAlpha = false;
        bool m_bRect = false;
        bool m_bText = false;
        bool m_bValue = false;
        bool m_bGroup = false;
        checked_value<uint8_t> m_fromAlpha;
        checked_value<uint8_t> m_toAlpha;
        Rect m_fromRect;
        Rect m_toRect;
        String m_fromText;
        String m_toText;
        float m_fFromValue = 0.0f;
        float m_fToValue = 0.0f;
        Completion m_completion;
        // Tells a record from a later one that reused its id.
        uint64_t m_uSerial = 0;
    };

    // The fields every kind of animation sets.
    static Record MakeRecord(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                             const checked_value<unsigned>& after, const Completion& completion);
    unsigned Start(Record& record, bool bForce);
    // Applies the start (t = 0) or end (t = 1) values, or those in between.
    static void Apply(const Record& record, float t);
    void EraseWaitingFor(unsigned uId);
    unsigned FreeId() const;

    Frame* m_pFrame;
    bool m_bAnimationsOn = true;
    bool m_bAnimatedFocus = true;
    std::map<unsigned, Record> m_animations;
    uint64_t m_uNextSerial = 1;
};

} // namespace UI
