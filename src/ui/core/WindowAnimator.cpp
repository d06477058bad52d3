/*
 * Steps timed changes of windows and reports their ends. Each starter fills a Record and hands it
 * to Start, which applies the first values and stores it in m_animations under the lowest free id.
 * Tick then works out a progress t from 0 to 1 for the running records, lets Apply write the
 * values to the window, and passes those whose time is over to EndAnimation. Window hooks and
 * completions can call back into this class at those points, so records are looked up again by id
 * and checked by serial number afterwards.
 */
#include "ui/core/WindowAnimator.h"

#include "base/Time.h"
#include "ui/core/Text.h"
#include "ui/core/Window.h"

#include <vector>

namespace UI {

namespace {

// Drops the upper bits of the clock. Only the difference of two such values means anything, taken
// as an unsigned 32-bit number.
uint32_t Now32()
{
    return static_cast<uint32_t>(Util::Time::GetMilliseconds());
}

// Half away from zero.
int Round(float f)
{
    return static_cast<int>(f >= 0.0f ? f + 0.5f : f - 0.5f);
}

// Equal ends come back exactly, without a trip through float. From 10 to 20 at t = 0.25 gives
// 12.5, which rounds to 13.
int Interpolate(int nFrom, int nTo, float t)
{
    return nFrom == nTo ? nFrom : Round(static_cast<float>(nFrom) + static_cast<float>(nTo - nFrom) * t);
}

void SetWindowRect(Window* pWindow, const Rect& rect)
{
    // Rect edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
    pWindow->SetRect(rect.left, rect.top, rect.right - rect.left + 1, rect.bottom - rect.top + 1);
}

// m_val counts only when both are valid, so two invalid tags match whatever they hold.
bool SameTag(const checked_value<unsigned>& a, const checked_value<unsigned>& b)
{
    return a.m_bValid == b.m_bValid && (!a.m_bValid || a.m_val == b.m_val);
}

} // namespace

WindowAnimator::WindowAnimator(Frame* pFrame) : m_pFrame(pFrame) {}

unsigned WindowAnimator::FreeId() const
{
    // The map is sorted by id, so the first mismatch with the counter is the lowest gap: ids 1, 2
    // and 4 give 3. Counting starts at 1 because 0 stands for no animation.
    unsigned uId = 1;
    for (const auto& entry : m_animations) {
        if (entry.first != uId)
            break;
        ++uId;
    }
    return uId;
}

// The flags pick the parts that are written, and several can be set at once.
// OnAnimationValueChanged runs inside this call, so callers must not rely on iterators or
// references into m_animations afterwards.
void WindowAnimator::Apply(const Record& record, float t)
{
    Window* pWindow = record.m_pWindow;
    if (record.m_bAlpha) {
        const bool bDiffer = record.m_fromAlpha.m_bValid != record.m_toAlpha.m_bValid ||
                             record.m_fromAlpha.m_val != record.m_toAlpha.m_val;
        const int nAlpha =
            bDiffer ? Interpolate(record.m_fromAlpha.m_val, record.m_toAlpha.m_val, t) : record.m_fromAlpha.m_val;
        // Brings the result into the byte range before the cast, which would otherwise wrap.
        const uint8_t uAlpha = static_cast<uint8_t>(nAlpha < 0 ? 0 : nAlpha > 255 ? 255 : nAlpha);
        pWindow->SetAlpha(uAlpha);
        // The start leaves the opacity alone; every later step sets it too.
        if (record.m_bGroup && t > 0.0f)
            pWindow->SetOpacity(uAlpha);
    }
    if (record.m_bRect) {
        const Rect& from = record.m_fromRect;
        const Rect& to = record.m_toRect;
        SetWindowRect(pWindow, Rect(Interpolate(from.left, to.left, t), Interpolate(from.right, to.right, t),
                                    Interpolate(from.top, to.top, t), Interpolate(from.bottom, to.bottom, t)));
    }
    if (record.m_bText) {
        if (Text* pText = dynamic_cast<Text*>(pWindow)) {
            // The old text lends only its length; the letters shown come from the new text.
            // Lengths 0 and 10 at t = 0.5 show its first 5 characters.
            const int nFrom = static_cast<int>(record.m_fromText.Length());
            const int nTo = static_cast<int>(record.m_toText.Length());
            const int nLength = Interpolate(nFrom, nTo, t);
            pText->SetText(record.m_toText.Left(static_cast<uint32_t>(nLength < 0 ? 0 : nLength)));
        }
    }
    if (record.m_bValue) {
        // Stored before the hook runs, so that the hook can read the new value.
        pWindow->m_fAnimationValue = record.m_fFromValue + (record.m_fToValue - record.m_fFromValue) * t;
        pWindow->OnAnimationValueChanged();
    }
}

WindowAnimator::Record WindowAnimator::MakeRecord(const checked_value<unsigned>& tag, Window* pWindow,
                                                  int32_t nDuration, const checked_value<unsigned>& after,
                                                  const Completion& completion)
{
    Record record;
    record.m_tag = tag;
    record.m_after = after;
    record.m_nDuration = nDuration;
    record.m_pWindow = pWindow;
    record.m_completion = completion;
    return record;
}

unsigned WindowAnimator::Start(Record& record, bool bForce)
{
    // A starter returns 0 for an animation that finished at once. A wait for that id would never
    // be released, since EndAnimation ignores 0, so it is dropped here.
    if (record.m_after.m_bValid && record.m_after.m_val == 0)
        record.m_after = checked_value<unsigned>();
    // bForce overrides the global switch but not a duration of zero or less. The jump ignores a
    // pending wait, and the completion runs before the caller receives the 0.
    if (record.m_nDuration <= 0 || (!m_bAnimationsOn && !bForce)) {
        Apply(record, 1.0f);
        if (record.m_completion)
            record.m_completion();
        return 0;
    }
    // The first values go on before the id is chosen, because the value hook may start an
    // animation itself and take the lowest free id. A waiting animation shows its first values
    // from here on too.
    Apply(record, 0.0f);
    const unsigned uId = FreeId();
    // For a waiting record this time is replaced when EndAnimation releases it.
    record.m_uStart = Now32();
    record.m_uSerial = m_uNextSerial++;
    m_animations[uId] = record;
    return uId;
}

unsigned WindowAnimator::AnimateAlpha(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                      const checked_value<uint8_t>& from, const checked_value<uint8_t>& to,
                                      const checked_value<unsigned>& after, const Completion& completion,
                                      bool bForce, bool bGroup)
{
    Record record = MakeRecord(tag, pWindow, nDuration, after, completion);
    record.m_bAlpha = true;
    record.m_bGroup = bGroup;
    record.m_fromAlpha = from;
    record.m_toAlpha = to;
    return Start(record, bForce);
}

unsigned WindowAnimator::AnimateRect(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                     const Rect& from, const Rect& to, const checked_value<unsigned>& after,
                                     const Completion& completion, bool bForce)
{
    Record record = MakeRecord(tag, pWindow, nDuration, after, completion);
    record.m_bRect = true;
    record.m_fromRect = from;
    record.m_toRect = to;
    return Start(record, bForce);
}

unsigned WindowAnimator::AnimateAlphaAndRect(const checked_value<unsigned>& tag, Window* pWindow,
                                             int32_t nDuration, const checked_value<uint8_t>& fromAlpha,
                                             const checked_value<uint8_t>& toAlpha, const Rect& fromRect,
                                             const Rect& toRect, const checked_value<unsigned>& after,
                                             const Completion& completion, bool bForce)
{
    Record record = MakeRecord(tag, pWindow, nDuration, after, completion);
    record.m_bAlpha = true;
    record.m_bRect = true;
    record.m_fromAlpha = fromAlpha;
    record.m_toAlpha = toAlpha;
    record.m_fromRect = fromRect;
    record.m_toRect = toRect;
    return Start(record, bForce);
}

unsigned WindowAnimator::AnimateAlphaAndText(const checked_value<unsigned>& tag, Text* pText, int32_t nDuration,
                                             const checked_value<uint8_t>& fromAlpha,
                                             const checked_value<uint8_t>& toAlpha, const String& fromText,
                                             const String& toText, const checked_value<unsigned>& after,
                                             const Completion& completion, bool bForce)
{
    Record record = MakeRecord(tag, pText, nDuration, after, completion);
    record.m_bAlpha = true;
    record.m_bText = true;
    record.m_fromAlpha = fromAlpha;
    record.m_toAlpha = toAlpha;
    record.m_fromText = fromText;
    record.m_toText = toText;
    return Start(record, bForce);
}

unsigned WindowAnimator::AnimateValue(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                      float fFrom, float fTo, const checked_value<unsigned>& after,
                                      const Completion& completion, bool bForce)
{
    Record record = MakeRecord(tag, pWindow, nDuration, after, completion);
    record.m_bValue = true;
    record.m_fFromValue = fFrom;
    record.m_fToValue = fTo;
    return Start(record, bForce);
}

unsigned WindowAnimator::FadeIn(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                const checked_value<unsigned>& after, const Completion& completion, bool bForce,
                                bool bGroup)
{
    // The fade begins at 0 whatever the window's present alpha, so a half visible window first
    // drops to 0.
    return AnimateAlpha(tag, pWindow, nDuration, uint8_t(0), uint8_t(255), after, completion, bForce, bGroup);
}

unsigned WindowAnimator::FadeOut(const checked_value<unsigned>& tag, Window* pWindow, int32_t nDuration,
                                 const checked_value<unsigned>& after, const Completion& completion, bool bForce,
                                 bool bGroup)
{
    return AnimateAlpha(tag, pWindow, nDuration, uint8_t(255), uint8_t(0), after, completion, bForce, bGroup);
}

// Removes the direct waiters first and then follows each of them: with 2 waiting for 1 and 3 for
// 2, a call for 1 drops both. Ids are collected because the recursive calls erase from the same
// map, which could invalidate the iterator of a walk in progress. The record uId itself stays, and
// no completion runs.
void WindowAnimator::EraseWaitingFor(unsigned uId)
{
    std::vector<unsigned> vErased;
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        if (it->second.m_after.m_bValid && it->second.m_after.m_val == uId) {
            vErased.push_back(it->first);
            it = m_animations.erase(it);
        } else {
            ++it;
        }
    }
    for (unsigned uErased : vErased)
        EraseWaitingFor(uErased);
}

// Waiters are dealt with first, even when uId has no record any more; then the completion runs,
// and the record goes last. It stays in the map during the completion, so its id is not handed to
// an animation started there.
void WindowAnimator::EndAnimation(unsigned uId, bool bCancelDependents)
{
    if (uId == 0)
        return;
    if (bCancelDependents) {
        EraseWaitingFor(uId);
    } else {
        const uint32_t uNow = Now32();
        for (auto& entry : m_animations) {
            Record& record = entry.second;
            if (record.m_after.m_bValid && record.m_after.m_val == uId) {
                // An invalid m_after marks a record as running. Its duration counts from this
                // moment, not from its creation.
                record.m_after = checked_value<unsigned>();
                record.m_uStart = uNow;
            }
        }
    }
    const auto it = m_animations.find(uId);
    if (it == m_animations.end())
        return;
    const uint64_t uSerial = it->second.m_uSerial;
    // A copy, because the completion may cancel this very animation and so destroy the function
    // held in the record.
    const Completion completion = it->second.m_completion;
    if (completion)
        completion();
    // The completion may have cancelled it and started another on its id.
    const auto itAfter = m_animations.find(uId);
    if (itAfter != m_animations.end() && itAfter->second.m_uSerial == uSerial)
        m_animations.erase(itAfter);
}

void WindowAnimator::CancelAnimationsWithTag(const checked_value<unsigned>& tag)
{
    // An invalid tag cancels all untagged animations.
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        if (SameTag(it->second.m_tag, tag))
            it = m_animations.erase(it);
        else
            ++it;
    }
}

void WindowAnimator::CancelAnimationsOfWindow(const Window* pWindow, bool bDescendants)
{
    // Without this, null would match records that have no window.
    if (!pWindow)
        return;
    std::vector<unsigned> vErased;
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        const Window* pAnimated = it->second.m_pWindow;
        if (pAnimated == pWindow || (bDescendants && pAnimated && pAnimated->IsDescendantOf(pWindow, false))) {
            vErased.push_back(it->first);
            it = m_animations.erase(it);
        } else {
            ++it;
        }
    }
    // Waiters go after the walk, since EraseWaitingFor changes the map. They may belong to other
    // windows.
    for (unsigned uErased : vErased)
        EraseWaitingFor(uErased);
}

void WindowAnimator::Tick()
{
    if (m_animations.empty())
        return;
    const uint32_t uNow = Now32();
    // Window hooks run by each step may start or drop animations, so the walk
    // looks each record up again instead of holding an iterator.
    std::vector<std::pair<unsigned, uint64_t>> vFinished;
    for (auto it = m_animations.begin(); it != m_animations.end();) {
        const unsigned uId = it->first;
        Record& record = it->second;
        if (!record.m_after.m_bValid) {
            const uint64_t uSerial = record.m_uSerial;
            // Unsigned subtraction gives the right span across the wrap: start 0xFFFFFFF0 and now
            // 0x10 make 32 ms.
            const uint32_t uElapsed = uNow - record.m_uStart;
            const uint32_t uDuration = static_cast<uint32_t>(record.m_nDuration);
            const bool bOver = uElapsed >= uDuration;
            // Durations in the map are above 0, because Start finishes the others at once, so the
            // division is defined. 50 ms of 200 gives 0.25, and an overdue record gets exactly 1.
            const float t = bOver ? 1.0f : static_cast<float>(uElapsed) / static_cast<float>(uDuration);
            // Apply works on a copy, because a hook may erase the record while its values are
            // still being read.
            const Record copy = record;
            const bool bTextReady = !copy.m_bText || dynamic_cast<Text*>(copy.m_pWindow) != nullptr;
            if (bTextReady) {
                Apply(copy, t);
                if (bOver) {
                    const auto itNow = m_animations.find(uId);
                    // Listed only if the step left this same record in place.
                    if (itNow != m_animations.end() && itNow->second.m_uSerial == uSerial)
                        vFinished.emplace_back(uId, uSerial);
                }
            }
        }
        // Goes on with the next higher id, which works even if uId was erased meanwhile.
        it = m_animations.upper_bound(uId);
    }
    // Completions run after the walk and may cancel or start animations; only
    // the records whose time ran out end here, never a newcomer on a freed id.
    for (const auto& finished : vFinished) {
        const auto it = m_animations.find(finished.first);
        if (it != m_animations.end() && it->second.m_uSerial == finished.second)
            EndAnimation(finished.first, false);
    }
}

} // namespace UI
