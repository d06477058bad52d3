/*
 * Draws a level bar from the results that a shared delegate delivers. Construction counts the
 * meter in for its delegate and connects OnResults, which stores one value and asks for a repaint;
 * Paint turns that value into decibels and then into pixels. The counts live in one static map
 * without a lock.
 */
#include "product/ui/filter/EnvelopeLevelMeter.h"

#include "params/BoolParam.h"
#include "ui/graphics/DrawContext.h"

#include <cmath>
#include <map>

namespace UI {

namespace {

constexpr int kLeftMargin = 11;
constexpr int kMargins = 23;

// The delegate's one shuttle serves every meter on it; it stops with the last.
std::map<const EnvelopeLevelMeter::Delegate*, unsigned>& AttachCounts()
{
    static std::map<const EnvelopeLevelMeter::Delegate*, unsigned> s_counts;
    return s_counts;
}

int RoundHalfAway(double d)
{
    return static_cast<int>(d < 0 ? d - 0.5 : d + 0.5);
}

} // namespace

EnvelopeLevelMeter::EnvelopeLevelMeter(Frame* pFrame, Window* pParent, const String& name, Delegate* pDelegate,
                                       Controller::BoolParam* pMetersEnabled)
    : Window(pFrame, pParent, name), m_pDelegate(pDelegate), m_pMetersEnabled(pMetersEnabled)
{
    if (!m_pDelegate)
        return;
    // The old count is compared, so going from 0 to 1 starts the shuttle and going from 1 to 2
    // does not.
    if (AttachCounts()[m_pDelegate]++ == 0)
        m_pDelegate->StartShuttle();
    m_resultsConnection = m_pDelegate->m_sigResults.connect(
        [this](Delegate*, const std::vector<DSP::Meter::Level::LevelResult*>& results) { OnResults(results); },
        *this);
}

EnvelopeLevelMeter::~EnvelopeLevelMeter()
{
    m_resultsConnection.disconnect();
    if (!m_pDelegate)
        return;
    // The entry is erased at zero, so a later delegate at the same address starts from a fresh
    // count.
    auto it = AttachCounts().find(m_pDelegate);
    if (it != AttachCounts().end() && --it->second == 0) {
        AttachCounts().erase(it);
        m_pDelegate->StopShuttle();
    }
}

unsigned EnvelopeLevelMeter::GetAttachedCount(const Delegate* pDelegate)
{
    const auto it = AttachCounts().find(pDelegate);
    return it != AttachCounts().end() ? it->second : 0u;
}

void EnvelopeLevelMeter::OnResults(const std::vector<DSP::Meter::Level::LevelResult*>& results)
{
    // The records belong to the shuttle: keep what the bar shows of the newest.
    if (results.empty() || !results.back() || results.back()->m_Values.size() < 4)
        return;
    m_fMeanSquare = results.back()->m_Values[3];
    Invalidate();
}

// The factor of root two makes a sine's RMS read as its peak: a mean square of 0.5 gives 0.7071 *
// 1.4142 = 1, hence 0 dB. 8.685889 is 20 / ln 10.
float EnvelopeLevelMeter::GetLevel() const
{
    const float v = std::sqrt(std::max(0.0f, m_fMeanSquare)) * 1.4142135f;
    return v < 1e-20f ? -400.0f : 8.685889f * std::log(v);
}

// A width of 123 leaves a span of 100, so -10 dB in the range -20 to 0 lands at 11 + 0.5 * 100 =
// 61. An empty range would divide by zero and gives the left margin instead.
int EnvelopeLevelMeter::LevelToPixel(float fDb) const
{
    if (m_range.m_min == m_range.m_max)
        return kLeftMargin;
    const double dSpan = GetWidth() - kMargins;
    return RoundHalfAway(kLeftMargin + (fDb - m_range.m_min) / (m_range.m_max - m_range.m_min) * dSpan);
}

void EnvelopeLevelMeter::Paint(DrawContext& dc)
{
    const uint8_t a = GetEffectiveAlpha();
    const int w = GetWidth(), h = GetHeight();
    const float fLevel = GetLevel();
    const float fClamped = fLevel < -90.0f ? -90.0f : std::min(fLevel, m_fThreshold);
    const int xThreshold = LevelToPixel(m_fThreshold);
    dc.FillRect(Rect(0, w - 1, 0, h - 1), 1, 0xFF444444u, a);
    dc.FillRect(Rect(0, xThreshold - 1, 0, h - 1), 1, 0xFF666666u, a);
    if (IsEnabled() && m_pMetersEnabled && m_pMetersEnabled->GetValue()) {
        // Drawn up to the full level first; the white bar then covers it as far as the threshold,
        // so blue remains just for the excess.
        dc.FillRect(Rect(0, LevelToPixel(fLevel) - 1, 0, h - 1), 1, 0xFF5960A4u, a);
        dc.FillRect(Rect(0, LevelToPixel(fClamped) - 1, 0, h - 1), 1, 0xFFFFFFFFu, 255);
    }
    dc.DrawLine(Point(xThreshold, 0), Point(xThreshold, h), 0xFF000000u, false, a);
    dc.FillRect(Rect(0, w - 1, 0, h - 1), 0, 0xFF000000u, a);
}

} // namespace UI
