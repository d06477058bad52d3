/*
 * Lays out and paints a frequency ruler and turns mouse input into range changes of its FreqScale.
 * Layout reads the scale and rebuilds the label windows and the two tick lists, using fixed
 * frequency tables on strongly curved scales and even steps otherwise; painting only draws from
 * those lists. The input handlers leave the lists alone and change the scale, whose change signal
 * is connected to Layout. The themed ruler at the end keeps this layout and dragging, and replaces
 * the colours and the painting. Orientation 0 is horizontal; a vertical ruler can stack several
 * sections, with frequency rising upwards.
 */
#include "ui/curves/FreqRuler.h"

#include "ui/core/Cursor.h"
#include "ui/core/Frame.h"
#include "ui/core/KeyCodes.h"
#include "ui/core/Text.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

constexpr int kPointingHand = 2;

struct Level {
    double dTestA, dTestB;
    std::vector<double> vFreqs;
};

// Label frequencies by priority. LayoutDecades goes from level 0 to level 3 and stops at the first
// one that is too crowded, so the values wanted on the smallest ruler belong in the lowest level.
// Level 3 serves both table families.
const std::vector<double> kWarpedLevel0{100, 1000, 10000, 100000};
const std::vector<double> kWarpedLevel1{500, 2000, 5000, 20000, 50000, 200000};
const std::vector<double> kWarpedLevel2{300, 700, 1500, 3000, 7000, 15000, 30000, 70000};
const std::vector<double> kLevel3{200, 400, 1200, 2500, 3500, 4000, 4500, 6000,
                                  8000, 9000, 12000, 25000, 35000, 40000, 55000, 60000};
const std::vector<double> kLogLevel0{1, 10, 100, 1000, 10000, 100000};
const std::vector<double> kLogLevel1Horizontal{5, 20, 50, 200, 300, 500, 2000, 5000, 20000, 50000, 200000};
const std::vector<double> kLogLevel1Vertical{5, 20, 50, 500, 2000, 5000, 20000, 50000, 200000};
const std::vector<double> kLogLevel2{30, 70, 300, 700, 1500, 3000, 7000, 15000, 30000, 70000};
// Decades get a major tick even when the ruler has no room for their labels.
const std::vector<double> kWarpedDecades{0, 100, 1000, 10000, 100000};
const std::vector<double> kLogDecades{0, 1, 10, 100, 1000, 10000, 100000};

// All four edges count as inside, in line with Rect's inclusive right and bottom.
bool Inside(const Rect& r, int x, int y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

}  // namespace

// Half away from zero: 2.5 gives 3 and -2.5 gives -3.
double RulerRound(double d) { return d < 0 ? std::trunc(d - 0.5) : std::trunc(d + 0.5); }

// Stands in for the minus infinity of log10(0). In LayoutLinearSteps the huge negative exponent
// makes a step of 0, which is turned away there.
double RulerLog10(double d) { return (d > -1e-36 && d < 1e-36) ? -1e35 : std::log10(d); }

// pScale must not be null, as it is used without a test. The unit label is created before the size
// is set and before Layout runs, because Layout moves it.
FreqRuler::FreqRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name, int nOrientation,
                     FreqScale* pScale, int nCrossSize, bool bDrawBackground, checked_value<unsigned> font)
    : Window(pFrame, pParent, name),
      AudioCanvasWindow(pCanvas),
      m_nOrientation(nOrientation),
      m_pScale(pScale),
      m_font(font),
      m_bDrawBackground(bDrawBackground) {
    m_connChanged = m_pScale->m_sigChanged.connect([this] { Layout(); }, *this);
    m_pUnitLabel = new Text(pFrame, this, String("Freq Ruler Unit Label"), String("Hz"), m_font, 4,
                            checked_value<Point>(), checked_value<uint32_t>(), checked_value<String>(), true);
    if (m_nOrientation == 1) SetWidth(nCrossSize);
    else SetHeight(nCrossSize);
    // The timer keeps a drag scrolling while the pointer rests outside the ruler, when no mouse
    // moves arrive. Without a frame there is no timer.
    if (pFrame) pFrame->AddTimer(this, 10, false);
    Layout();
}

FreqRuler::~FreqRuler() {
    // The connection captures this, so it is cut first; a later change of the scale must not run
    // Layout on a ruler that is being destroyed.
    m_connChanged.disconnect();
    m_labels.clear();
}

void FreqRuler::ResetRange() {
    const checked_value<value_range<float>> home = m_pScale->GetHomeRange();
    m_pScale->SetRange(home.Get(), false);
}

// In the abbreviated form nDecimals has no effect and trailing zeros go instead: a quotient
// written 1.50 becomes 1.5k and 2.000 becomes 2k. Zeros are stripped only after a point or comma
// was found, so 100000 stays 100k and does not shrink to 1k.
String FreqRuler::FormatLabel(float fFreq, int nDecimals) const {
    if (m_bAbbreviateThousands && fFreq >= 1000.0f) {
        String text = String("%1").Arg(fFreq / 1000.0f);
        if (text.IsEmpty()) return String();
        if (text.Find('.').IsValid() || text.Find(',').IsValid()) {
            uint32_t n = text.Length();
            while (n > 0 && text.CString()[n - 1] == '0') --n;
            if (n > 0 && (text.CString()[n - 1] == '.' || text.CString()[n - 1] == ',')) --n;
            text = text.Left(n);
        }
        return String("%1k").Arg(text);
    }
    return String("%1").Arg(fFreq, nDecimals);
}

// The text is a child of the ruler but is held by the shared pointer. A caller that skips a label
// just lets the pointer go, and clearing m_labels destroys the rest. The final font is set here,
// so callers measure the size only after this returns.
std::shared_ptr<Text> FreqRuler::MakeText(const String& name, const String& text, uint32_t uColor) {
    auto pText = std::make_shared<Text>(GetFrame(), this, name, text, m_font, 4, checked_value<Point>(),
                                        checked_value<uint32_t>(), checked_value<String>(), true);
    pText->SetFont(m_labelFont);
    pText->SetColor(uColor);
    return pText;
}

// Rebuilds everything from the scale's current state: clear, choose a layout, then carry over the
// alpha. It runs from the constructor, on scale changes and on changes of length, so it must not
// depend on earlier results.
void FreqRuler::Layout() {
    const value_range<float> range = m_pScale->GetRange();
    const bool bValid = range.m_max >= range.m_min;
    if (bValid && m_bZoomable) SetCursor(Cursor(kPointingHand, 0), false);
    else ResetCursor();
    m_labels.clear();
    m_majorTicks.clear();
    m_minorTicks.clear();
    // Default corner for the unit label. It keeps this place on the early return below; the
    // layouts move it again.
    m_pUnitLabel->SetRect(2, 2, m_pUnitLabel->GetWidth(), m_pUnitLabel->GetHeight());
    if (!bValid || AxisLength() <= 3) {
        Invalidate();
        return;
    }
    // Listeners run while the lists are empty, before the new labels exist.
    m_sigLayoutChanged();

    // Length in pixels of the first section, which stands for all sections in the curvature test
    // below.
    int n = 0;
    if (m_nOrientation == 0) {
        n = m_pScale->m_nPixelLength < 1 ? 0 : m_pScale->m_nPixelLength;
    } else {
        int nFirst, nLast;
        m_pScale->GetSection(0, nFirst, nLast);
        n = nLast >= nFirst ? nLast - nFirst + 1 : 0;
    }
    auto f = [this](double p) { return m_pScale->SectionPositionToFreq(true, p); };
    if (m_pScale->m_nScaleType == 0) {
        if (m_nOrientation == 0) LayoutLinearHorizontal();
        else LayoutLinearVertical();
    } else if (f(n - 1) - f(n - 2) > 4 * (f(1) - f(0))) {
        LayoutDecades(m_pScale->m_nScaleType == 1 || m_pScale->m_nScaleType == 2);
    } else {
        if (m_nOrientation == 0) LayoutLinearHorizontal();
        else LayoutLinearVertical();
    }

    // The labels are new windows, so the ruler's current alpha has to be handed to them here.
    const uint8_t uAlpha = GetAlpha();
    for (LabelRecord& r : m_labels) {
        r.m_pLabel->SetAlpha(uAlpha);
        r.m_pShadow->SetAlpha(uAlpha);
    }
    m_pUnitLabel->SetAlpha(uAlpha);
    // Lets OnRectChanged skip the work when a change of rectangle keeps the length.
    m_nLaidOutLength = AxisLength();
    m_bLaidOut = true;
    Invalidate();
    OnLabelsLaidOut();
}

// For each section it places labels level by level, coarse before fine, so that on a conflict the
// more important label is already there and wins. Decade ticks and minor ticks follow and do not
// depend on which labels found room.
void FreqRuler::LayoutDecades(bool bWarped) {
    const bool bVertical = m_nOrientation == 1;
    int nFirst0, nLast0;
    m_pScale->GetSection(0, nFirst0, nLast0);
    const int uw = m_pUnitLabel->GetWidth(), uh = m_pUnitLabel->GetHeight();
    // The unit sits at the low end of a vertical ruler's first section, or at the right end of a
    // horizontal one. Its rectangle is kept for the collision test further down.
    if (bVertical) m_pUnitLabel->SetRect(26, nLast0 - 12, uw, uh);
    else m_pUnitLabel->SetRect(nLast0 - uw - 1, 4, uw, uh);
    const Rect unit = m_pUnitLabel->GetRect();

    const std::vector<double>* levels[4];
    if (bWarped) {
        levels[0] = &kWarpedLevel0;
        levels[1] = &kWarpedLevel1;
        levels[2] = &kWarpedLevel2;
    } else {
        levels[0] = &kLogLevel0;
        levels[1] = bVertical ? &kLogLevel1Vertical : &kLogLevel1Horizontal;
        levels[2] = &kLogLevel2;
    }
    levels[3] = &kLevel3;
    // One pair of neighbouring frequencies per level serves as a probe for crowding. Level 2, for
    // example, is used only if 500 and 700 lie at least 12 pixels apart on a vertical ruler, or 40
    // on a horizontal one.
    const double tests[4][2] = {{1000, 10000}, {500, 1000}, {500, 700}, {4500, 5000}};
    const double dGap = bVertical ? 12 : 40;
    const value_range<float> range = m_pScale->GetRange();
    const std::vector<double>& decades = bWarped ? kWarpedDecades : kLogDecades;

    for (int i = 0; i < std::max(0, m_pScale->m_nSections); ++i) {
        int start, end;
        m_pScale->GetSection(static_cast<unsigned>(i), start, end);
        if (end - start + 1 < (bVertical ? 2 : 4)) continue;
        for (int nLevel = 0; nLevel < 4; ++nLevel) {
            const double dDist = std::fabs(m_pScale->FreqToSectionPosition(tests[nLevel][1]) -
                                           m_pScale->FreqToSectionPosition(tests[nLevel][0]));
            // Leaves the loop instead of trying the next level, so a finer level never appears
            // without the coarser ones. Written as a negation so that a NaN distance stops it too.
            if (!(dDist >= dGap)) break;
            const std::vector<double>& freqs = *levels[nLevel];
            for (size_t k = 0; k < freqs.size(); ++k) {
                const double dFreq = freqs[k];
                if (dFreq < range.m_min || dFreq > range.m_max) continue;
                const String text = FormatLabel(static_cast<float>(dFreq), 0);
                const int K = m_pScale->FreqToPixel(static_cast<unsigned>(i), true, dFreq).Get();
                // The tick is recorded before the label tests, so it stays even if the label is
                // dropped.
                if (K >= start && K <= end) m_majorTicks.push_back(K);
                if (bVertical) {
                    // Keeps labels 6 pixels away from the section's ends, where they would stick
                    // out.
                    if (K < start + 6 || K > end - 6) continue;
                    // Drops a label within 12 pixels of an earlier one: a label at 100 blocks 88
                    // to 112. The warped tables use the rectangle test below instead.
                    if (!bWarped && std::any_of(m_labels.begin(), m_labels.end(), [K](const LabelRecord& r) {
                            return r.m_nPixel >= K - 12 && r.m_nPixel <= K + 12;
                        }))
                        continue;
                }
                String name = bWarped && bVertical ? String("FreqRuler Ch %3 Scale %1 Label %2")
                                                   : String("FreqRuler Scale %1 Label %2");
                String shadowName = bWarped && bVertical ? String("FreqRuler Ch %3 Scale %1 Label %2 Shadow")
                                                         : String("FreqRuler Scale %1 Label %2 Shadow");
                // The arguments go in as level, index and then section, matching %1, %2 and %3.
                name = name.Arg(nLevel).Arg(static_cast<unsigned>(k));
                shadowName = shadowName.Arg(nLevel).Arg(static_cast<unsigned>(k));
                if (bWarped && bVertical) {
                    name = name.Arg(i);
                    shadowName = shadowName.Arg(i);
                }
                std::shared_ptr<Text> pLabel = MakeText(name, text, m_labelColor);
                // The size is known only once the text window exists, so a label is built first
                // and may still be dropped below.
                const int w = pLabel->GetWidth(), h = pLabel->GetHeight();
                if (!bVertical) pLabel->SetRect(K - w / 2, 4, w, h);
                else if (m_bLabelsBelowTicks) pLabel->SetRect(10, K + 3, w, h);
                else pLabel->SetRect(6, K - h / 2, w, h);
                // The centred label needs 2 spare pixels on both sides. With w = 30 and K = 20 it
                // reaches from 3 to 37, which fits a section starting at 0.
                if (!bVertical && (K - w / 2 - 2 < start || K + w / 2 + 2 > end)) continue;
                if (bWarped) {
                    const Rect mine = pLabel->GetRect();
                    // Tests the top left and bottom right corners of the new label against the
                    // labels placed so far. Those hidden by the unit label count as well, since
                    // they are in m_labels too.
                    if (std::any_of(m_labels.begin(), m_labels.end(), [&mine](const LabelRecord& r) {
                            const Rect other = r.m_pLabel->GetRect();
                            return Inside(other, mine.left, mine.top) || Inside(other, mine.right, mine.bottom);
                        }))
                        continue;
                }
                std::shared_ptr<Text> pShadow = MakeText(shadowName, text, m_shadowColor);
                const Rect lr = pLabel->GetRect();
                // The shadow is the same text one pixel right and down. It is created after the
                // label, so the label is then raised above it.
                pShadow->SetRect(lr.left + 1, lr.top + 1, pShadow->GetWidth(), pShadow->GetHeight());
                pLabel->BringToFront(nullptr);
                if (!m_bShowLabelShadows) pShadow->Hide();
                // On a vertical ruler an overlap of up to 4 pixels in height is accepted: with h =
                // 14, tops 10 or more apart do not collide.
                const bool bCollides = bVertical ? (std::abs(lr.top - unit.top) < h - 4 && lr.right > unit.left)
                                                 : lr.right >= unit.left;
                // Hidden instead of dropped, so the entry still takes part in the collision tests
                // of later labels.
                if (bCollides) {
                    pLabel->Hide();
                    pShadow->Hide();
                }
                m_labels.push_back(LabelRecord{text, K, pLabel, pShadow});
            }
        }
        for (double dFreq : decades) {
            const checked_value<int> K = m_pScale->FreqToPixel(static_cast<unsigned>(i), false, dFreq);
            if (K.IsValid() && K.Get() >= start && K.Get() <= end) m_majorTicks.push_back(K.Get());
        }
        // If 990 and 1000 are more than 3 pixels apart, there is room for ticks at tenths of each
        // decade value.
        const bool bFine =
            m_pScale->FreqToSectionPosition(1000.0) - m_pScale->FreqToSectionPosition(990.0) > 3;
        const int kLast = bFine ? 99 : 9;
        const double dFactor = bFine ? 0.1 : 1.0;
        for (double d : {100.0, 1000.0, 10000.0}) {
            std::vector<double> freqs;
            // For d = 1000 the coarse set runs from 2000 to 9000 in steps of 1000, the fine one
            // from 200 to 9900 in steps of 100.
            for (int k = 2; k <= kLast; ++k) freqs.push_back(d * k * dFactor);
            // The coarse set has nothing between a decade and its double, so the halfway values
            // 1500 and 15000 are added.
            if (d == 1000.0) freqs.push_back(1500.0);
            if (d == 10000.0) freqs.push_back(15000.0);
            for (double dFreq : freqs) {
                const checked_value<int> K = m_pScale->FreqToPixel(static_cast<unsigned>(i), false, dFreq);
                if (K.IsValid() && K.Get() >= start && K.Get() <= end) m_minorTicks.push_back(K.Get());
            }
        }
    }
}

void FreqRuler::LayoutLinearHorizontal() {
    int nFirst0, nLast0;
    m_pScale->GetSection(0, nFirst0, nLast0);
    m_pUnitLabel->SetRect(nLast0 - m_pUnitLabel->GetWidth() - 1, 4, m_pUnitLabel->GetWidth(),
                          m_pUnitLabel->GetHeight());
    const int n = m_pScale->m_nPixelLength;
    // The step is measured between the last two pixels, so at least two are needed.
    if (n <= 1) return;
    // The frequency span of 40 pixels, the least distance between labels, measured at the high
    // end.
    const double dSpan = 40 * (m_pScale->PixelToFreq(0, true, n - 1) - m_pScale->PixelToFreq(0, true, n - 2));
    LayoutLinearSteps(0, 0, n - 1, dSpan, false);
}

void FreqRuler::LayoutLinearVertical() {
    m_pUnitLabel->SetRect(6, 2, m_pUnitLabel->GetWidth(), m_pUnitLabel->GetHeight());
    for (int i = 0; i < std::max(0, m_pScale->m_nSections); ++i) {
        int start, end;
        m_pScale->GetSection(static_cast<unsigned>(i), start, end);
        if (end - start + 1 < 2) continue;
        const unsigned u = static_cast<unsigned>(i);
        // Frequency falls as y grows, so the upper row minus the next one is positive. Twelve rows
        // are the least distance between labels.
        const double dSpan = 12 * (m_pScale->PixelToFreq(u, true, start) - m_pScale->PixelToFreq(u, true, start + 1));
        LayoutLinearSteps(u, start, end, dSpan, true);
    }
}

// Picks the smallest step of the form 1, 2 or 5 times a power of ten that is at least D, then
// places labels and ticks at its multiples. For D = 30 the candidates are s1 = 100, s2 = 50 and s5
// = 200, so the step is 50; for D = 15 they are 100, 50 and 20, and the step is 20.
void FreqRuler::LayoutLinearSteps(unsigned uSection, int nStart, int nEnd, double D, bool bVertical) {
    const double e1 = std::ceil(RulerLog10(D)), e2 = std::ceil(RulerLog10(2 * D)), e5 = std::ceil(RulerLog10(5 * D));
    const double s1 = std::pow(10.0, e1), s2 = std::pow(10.0, e2) / 2, s5 = std::pow(10.0, e5) / 5;
    const double step = std::min(s1, std::min(s2, s5));
    // A step that is not a finite positive number places no labels; it
    // would count towards floor(max / step) forever.
    if (!std::isfinite(step) || !(step > 0)) return;
    int nDecimals = 0;
    // Enough digits to show the step itself. D = 0.03 gives e1 = e2 = -1 and a step of 0.05: one
    // digit, plus one because the step is not a plain power of ten, makes two.
    if (e2 <= 0) nDecimals = static_cast<int>(std::max(-e1, -e2)) + (step != s1 ? 1 : 0);
    // Minor ticks fall on round values: a step of 20 is halved into tens, while 50 and 100 are cut
    // into fifths.
    const int nSub = step == s5 ? 2 : 5;
    const double dMinor = step / nSub;
    const value_range<float> range = m_pScale->GetRange();
    // Starts at the multiple at or below the range's minimum. With a range of 130 to 400 and a
    // step of 50 that is 100: its own label is out of view, but the minor ticks at 130 and 140
    // hang on it.
    const double i0 = RulerRound(std::floor(range.m_min / step));
    const double i1 = RulerRound(std::floor(range.m_max / step));
    const Rect unit = m_pUnitLabel->GetRect();
    for (double j = 0; j < 1 + i1 - i0; ++j) {
        const double dValue = (i0 + j) * step;
        const String text = FormatLabel(static_cast<float>(dValue), nDecimals);
        const checked_value<int> K = m_pScale->FreqToPixel(uSection, false, dValue);
        // A value without a pixel is parked at the section's start and hidden below.
        const int nPixel = K.IsValid() ? K.Get() : nStart;
        const unsigned uJ = static_cast<unsigned>(j);
        const String name = bVertical ? String("FreqRuler Channel %1 Label %2").Arg(uSection).Arg(uJ)
                                      : String("FreqRuler Label %1").Arg(uJ);
        const String shadowName = bVertical ? String("FreqRuler Channel %1 Label %2 Shadow").Arg(uSection).Arg(uJ)
                                            : String("FreqRuler Label %1 Shadow").Arg(uJ);
        std::shared_ptr<Text> pLabel = MakeText(name, text, m_labelColor);
        const int w = pLabel->GetWidth(), h = pLabel->GetHeight();
        if (!bVertical) pLabel->SetRect(nPixel - w / 2, 4, w, h);
        else if (m_bLabelsBelowTicks) pLabel->SetRect(10, nPixel + 3, w, h);
        else pLabel->SetRect(6, nPixel - h / 2, w, h);
        std::shared_ptr<Text> pShadow = MakeText(shadowName, text, m_shadowColor);
        const Rect lr = pLabel->GetRect();
        pShadow->SetRect(lr.left + 1, lr.top + 1, pShadow->GetWidth(), pShadow->GetHeight());
        pLabel->BringToFront(nullptr);
        if (!m_bShowLabelShadows) pShadow->Hide();
        bool bHide = !K.IsValid();
        if (!bHide) {
            // A horizontal label must not cross the left edge or reach the unit. A vertical one
            // must lie wholly within its section and below the unit label, whose bottom is taken
            // relative to the section's start.
            if (!bVertical) bHide = lr.left < 0 || lr.right >= unit.left;
            else bHide = !(lr.top >= nStart && lr.bottom + 1 <= nEnd && lr.top >= unit.bottom + nStart + 1);
        }
        if (bHide) {
            pLabel->Hide();
            pShadow->Hide();
        }
        m_labels.push_back(LabelRecord{text, nPixel, pLabel, pShadow});
        const int nLo = bVertical ? nStart : 0;
        const int nHi = bVertical ? nEnd : nEnd;
        if (K.IsValid() && K.Get() >= nLo && K.Get() <= nHi) m_majorTicks.push_back(K.Get());
        // Divides the stretch after this label: a step of 50 adds ticks at 10, 20, 30 and 40 above
        // dValue. Those outside the section are left out one by one.
        for (int m = 1; m < nSub; ++m) {
            const checked_value<int> M = m_pScale->FreqToPixel(uSection, false, dValue + m * dMinor);
            if (M.IsValid() && M.Get() >= nLo && M.Get() <= nHi) m_minorTicks.push_back(M.Get());
        }
    }
}

void FreqRuler::Paint(DrawContext& dc) {
    if (m_nOrientation == 1) PaintVertical(dc);
    else PaintHorizontal(dc);
}

void FreqRuler::PaintHorizontal(DrawContext& dc) {
    const uint8_t a = GetEffectiveAlpha();
    const int w = GetWidth(), h = GetHeight();
    // Rect takes left, right, top, bottom, unlike SetRect, which takes a position and a size.
    if (m_bDrawBackground) dc.FillRect(Rect(1, w - 2, 1, h - 2), 1, 0xff222222u, a);
    dc.FillRect(Rect(0, w - 1, 0, h - 1), 0, 0xffaeb5beu, a);
    dc.DrawLine(Point(0, 1), Point(0, h - 2), 0xff222222u, false, a);
    dc.DrawLine(Point(w - 1, 1), Point(w - 1, h - 2), 0xff222222u, false, a);
    for (int x : m_majorTicks) dc.DrawLine(Point(x, 1), Point(x, 3), 0xffe0e0e0u, false, a);
    for (int x : m_minorTicks) dc.SetPixel(Point(x, 1), 0xffe0e0e0u, a);
    // The base class paints last, so what it draws lies over the background and ticks.
    Window::Paint(dc);
}

void FreqRuler::PaintVertical(DrawContext& dc) {
    const uint8_t a = GetEffectiveAlpha();
    const int w = GetWidth(), h = GetHeight();
    dc.FillRect(Rect(1, w - 2, 1, h - 2), 1, 0xff222222u, a);
    dc.FillRect(Rect(0, w - 1, 0, h - 1), 0, 0xffaeb5beu, a);
    dc.DrawLine(Point(1, 0), Point(w - 2, 0), 0xff222222u, false, a);
    dc.DrawLine(Point(1, h - 1), Point(w - 2, h - 1), 0xff222222u, false, a);
    for (int y : m_majorTicks) dc.DrawLine(Point(1, y), Point(3, y), 0xffe0e0e0u, false, a);
    for (int y : m_minorTicks) dc.SetPixel(Point(1, y), 0xffe0e0e0u, a);
    // Separators between stacked sections, 3 rows above each section's first row. The first
    // section has none.
    for (int i = 1; i < m_pScale->m_nSections; ++i) {
        int s, e;
        m_pScale->GetSection(static_cast<unsigned>(i), s, e);
        dc.DrawLine(Point(0, s - 3), Point(w - 1, s - 3), 0xff868686u, false, a);
    }
    Window::Paint(dc);
}

void FreqRuler::OnRectChanged() {
    const int nLength = AxisLength();
    // The scale must know the new length before Layout asks it for pixels.
    m_pScale->SetPixelLength(nLength);
    if (m_bLaidOut && nLength == m_nLaidOutLength) return;
    Layout();
}

// Recolours the existing labels in place, so a palette change needs no new layout.
void FreqRuler::OnPaletteChanged() {
    for (LabelRecord& r : m_labels) {
        r.m_pLabel->SetColor(m_labelColor);
        r.m_pShadow->SetColor(m_shadowColor);
    }
}

bool FreqRuler::LeftDown(const Point& point, unsigned uFlags) {
    (void)uFlags;
    // Limits with the maximum below the minimum mean there is nothing to drag, but the click is
    // still consumed.
    if (m_pScale->m_rangeLimits.m_max < m_pScale->m_rangeLimits.m_min) return true;
    if (Keyboard::IsAltDown()) {
        ResetRange();
        return true;
    }
    m_bPointerOutside = false;
    const int p = m_nOrientation == 0 ? point.x : point.y;
    checked_value<unsigned> section;
    if (m_nOrientation == 0) {
        section = 0u;
    } else {
        for (int i = 0; i < m_pScale->m_nSections; ++i) {
            int s, e;
            m_pScale->GetSection(static_cast<unsigned>(i), s, e);
            if (p >= s && p <= e) {
                section = static_cast<unsigned>(i);
                break;
            }
        }
    }
    // On a vertical ruler a press between two sections starts no drag.
    if (!section.IsValid()) return true;
    m_dragSection = section;
    m_dragLastPos = p;
    m_dragAnchorFreq = static_cast<float>(m_pScale->PixelToFreq(section.Get(), true, p));
    // Capture brings in moves outside the ruler, and Move and AutoScroll take it as the sign that
    // a drag is on.
    if (GetFrame()) GetFrame()->SetMouseCapture(this);
    return true;
}

bool FreqRuler::Move(const Point& point, unsigned uFlags) {
    (void)uFlags;
    if (!GetFrame() || GetFrame()->GetCaptureWindow() != this || !m_dragSection.IsValid() || !m_dragLastPos.IsValid())
        return false;
    const int p = m_nOrientation == 0 ? point.x : point.y;
    // Outside the ruler the timer does the scrolling through AutoScroll; moving here as well would
    // count the same distance twice.
    if (p < 0 || p >= AxisLength()) {
        m_bPointerOutside = true;
        return true;
    }
    // Takes the drag up again at the point of return. If it was last seen at 190 and comes back at
    // 5, the scale moves by 0 and not by -185.
    if (m_bPointerOutside) {
        m_bPointerOutside = false;
        m_dragLastPos = p;
    }
    const int nLast = m_dragLastPos.Get();
    m_dragLastPos = p;
    m_pScale->Scroll(static_cast<float>(p - nLast));
    return true;
}

bool FreqRuler::LeftUp(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    if (GetFrame() && GetFrame()->GetCaptureWindow() == this) GetFrame()->ReleaseMouseCapture();
    m_dragSection = checked_value<unsigned>();
    m_dragLastPos = checked_value<int>();
    m_dragAnchorFreq = checked_value<float>();
    return true;
}

void FreqRuler::OnTimer(unsigned uTimerId) {
    (void)uTimerId;
    Frame* pFrame = GetFrame();
    if (!pFrame || !pFrame->GetNativeView()) return;
    const Point mouse = pFrame->GetMousePosition();
    // Turns the frame's mouse position into the ruler's own coordinates, which AutoScroll expects.
    AutoScroll(Point(mouse.x - GetOrigin().x, mouse.y - GetOrigin().y));
}

void FreqRuler::AutoScroll(const Point& point) {
    Frame* pFrame = GetFrame();
    if (!pFrame || pFrame->GetCaptureWindow() != this) return;
    if (point.x >= 0 && point.x < GetWidth() && point.y >= 0 && point.y < GetHeight()) return;
    const Point screen = pFrame->GetScreenPosition();
    // Distance from the screen's left or top edge to the ruler, which limits how far the pointer
    // can go beyond the start. Kept between 30 and 200, it is the distance at which scrolling
    // reaches full speed.
    const int q = m_nOrientation == 0 ? screen.x + GetOrigin().x : screen.y + GetOrigin().y;
    const float r = static_cast<float>(std::min(200, std::max(30, q)));
    const int p = m_nOrientation == 0 ? point.x : point.y;
    const int L = AxisLength();
    // Speed grows with the distance outside and is capped at 30 per call. With r = 50 and p = -25
    // the factor is 0.5, which scrolls by -15; 50 pixels past the end give 50 / 200 and 7.5. A
    // pointer that is off only to the side gives 0 for both, and nothing moves.
    const float fBefore = p < 0 ? -p / r : 0.0f;
    const float fAfter = p >= L ? (p - L) / 200.0f : 0.0f;
    if (std::min(1.0f, fBefore) > 0) m_pScale->Scroll(-30.0f * std::min(1.0f, fBefore));
    else if (std::min(1.0f, fAfter) > 0) m_pScale->Scroll(30.0f * std::min(1.0f, fAfter));
}

bool FreqRuler::Wheel(const Point& point, int nDelta, unsigned uFlags) {
    (void)uFlags;
    if (!m_bZoomable || m_pScale->m_nSections < 1) return true;
    // One wheel notch is 120. Smaller movements come out as 0 steps and are not saved up.
    const int nSteps = nDelta / 120;
    if (nSteps == 0) return true;
    // Ten percent per notch: two notches up give 1.21, one down about 0.91.
    const double z = std::pow(1.1, nSteps);
    const int p = m_nOrientation == 0 ? point.x : point.y;
    int s = 0, e = -1;
    bool bFound = false;
    for (int i = 0; i < m_pScale->m_nSections && !bFound; ++i) {
        m_pScale->GetSection(static_cast<unsigned>(i), s, e);
        bFound = p >= s && p <= e;
    }
    double d = 0;
    if (bFound) {
        // Distance from the low frequency end, which is the bottom on a vertical ruler.
        d = m_nOrientation == 1 ? e - p : p - s;
    } else {
        // A pointer between sections zooms about the middle of the first one. The bounds are read
        // again because the search left those of the last section in s and e.
        m_pScale->GetSection(0, s, e);
        d = (e - s + 1) / 2;
    }
    const double L = e - s + 1;
    const value_range<float> limits = m_pScale->m_rangeLimits;
    auto ClampLimit = [&limits](double f) {
        // Limits with the maximum below the minimum count as no limits.
        if (limits.m_max < limits.m_min) return f;
        return std::min<double>(std::max<double>(f, limits.m_min), limits.m_max);
    };
    // Shrinks the distances on both sides of the pointer by z, so the frequency under it stays
    // put. With L = 100, d = 50 and z = 1.1 the new range spans positions 4.5 to 95.5. Zooming out
    // gives positions beyond the section, which the limits then cut.
    double dMin = ClampLimit(m_pScale->SectionPositionToFreq(false, d - d / z));
    const double dMax = ClampLimit(m_pScale->SectionPositionToFreq(false, d + (L - d) / z));
    // Zooming out must not raise the lower end. If the calculation does so, the range opens down
    // to the limit.
    if (nSteps < 0 && dMin > m_pScale->GetRange().m_min && limits.m_max >= limits.m_min) dMin = limits.m_min;
    m_pScale->SetRange({static_cast<float>(dMin), static_cast<float>(dMax)}, false);
    return true;
}

bool FreqRuler::LeftDblClk(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    if (m_pScale->m_rangeLimits.m_max >= m_pScale->m_rangeLimits.m_min) m_pScale->ShowHomeRange();
    return true;
}

bool FreqRuler::RightUp(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    m_sigContextMenu();
    return true;
}

// --- Themed ruler ---------------------------------------------------------------

OrvaneFreqRuler::OrvaneFreqRuler(AudioCanvas* pCanvas, Frame* pFrame, Window* pParent, const String& name,
                                 int nOrientation, FreqScale* pScale, int nCrossSize, bool bOnDialogWindow,
                                 bool bDrawBackground)
    : FreqRuler(pCanvas, pFrame, pParent, name, nOrientation, pScale, nCrossSize, bDrawBackground, 0u),
      m_bOnDialogWindow(bOnDialogWindow) {
    // While the base constructor runs, calls to OnPaletteChanged do not reach this class, so the
    // labels it made still lack the theme colours.
    OrvaneFreqRuler::OnPaletteChanged();
}

OrvaneFreqRuler::~OrvaneFreqRuler() = default;

void OrvaneFreqRuler::SetInkColorKey(const String& key) {
    m_inkColorKey = key;
    OnPaletteChanged();
    Invalidate();
}

// Without a key of its own the ruler takes the theme's primary colour with the alpha it has there;
// a colour found by key is made opaque.
uint32_t OrvaneFreqRuler::InkColor() const {
    if (m_inkColorKey.IsEmpty()) return GetPaletteColor("TouchscreenPrimaryColor").Get();
    return GetPaletteColor(m_inkColorKey).Get() | 0xff000000u;
}

void OrvaneFreqRuler::OnPaletteChanged() {
    const uint32_t uPrimary = InkColor();
    GetUnitLabel()->SetColor(uPrimary);
    m_labelColor = uPrimary;
    m_shadowColor = GetPaletteColor("RulerLabelShadowColor").Get();
    // Comes last, because the base applies m_labelColor and m_shadowColor to the labels that
    // already exist. Later layouts read the same two fields.
    FreqRuler::OnPaletteChanged();
}

void OrvaneFreqRuler::Paint(DrawContext& dc) {
    if (m_nOrientation == 1) PaintThemedVertical(dc);
    else PaintThemedHorizontal(dc);
    Window::Paint(dc);
    // Drawn after the base class, so the faint outline lies over everything else.
    if (m_bOutline)
        dc.FillRect(Rect(0, GetWidth() - 1, 0, GetHeight() - 1), 0,
                    GetPaletteColor("RulerTickColor").Get() | 0xff000000u, 68);
}

namespace {

void PaintThemedBackground(OrvaneFreqRuler& ruler, DrawContext& dc) {
    if (!ruler.m_bDrawBackground) return;
    const Rect all(0, ruler.GetWidth() - 1, 0, ruler.GetHeight() - 1);
    if (ruler.m_bBuiltInColors) {
        dc.FillRect(all, 1, 0xff1b1b1bu, ruler.GetEffectiveAlpha());
        return;
    }
    const uint32_t uColor = ruler.GetPaletteColor(ruler.m_bOnDialogWindow ? "RulerOnDialogWindowBackgroundColor"
                                                                          : "RulerBackgroundColor")
                                .Get();
    // A missing key is alpha 0: nothing to see, so nothing is drawn.
    if ((uColor >> 24) != 0) dc.FillRect(all, 1, uColor | 0xff000000u, static_cast<uint8_t>(uColor >> 24));
}

}  // namespace

void OrvaneFreqRuler::PaintThemedHorizontal(DrawContext& dc) {
    PaintThemedBackground(*this, dc);
    const uint8_t a = GetEffectiveAlpha();
    const uint32_t uTick = InkColor() | 0xff000000u;
    if (m_bEdgeLine) dc.FillRect(Rect(0, GetWidth() - 1, 0, 0), 1, uTick, a);
    for (int x : m_majorTicks) dc.DrawLine(Point(x, 1), Point(x, 3), uTick, false, a);
    for (int x : m_minorTicks) dc.SetPixel(Point(x, 1), uTick, a);
}

void OrvaneFreqRuler::PaintThemedVertical(DrawContext& dc) {
    PaintThemedBackground(*this, dc);
    const uint8_t a = GetEffectiveAlpha();
    // Built-in colours replace the ink colour for the ticks and the edge line here; the horizontal
    // ruler uses the ink colour in both cases.
    const uint32_t uTick =
        m_bBuiltInColors ? 0xff868686u : (InkColor() | 0xff000000u);
    if (m_bEdgeLine) dc.DrawLine(Point(0, 0), Point(0, GetHeight()), uTick, false, a);
    for (int y : m_majorTicks) dc.DrawLine(Point(1, y), Point(3, y), uTick, false, a);
    for (int y : m_minorTicks) dc.SetPixel(Point(1, y), uTick, a);
    for (int i = 1; i < m_pScale->m_nSections; ++i) {
        int s, e;
        m_pScale->GetSection(static_cast<unsigned>(i), s, e);
        dc.DrawLine(Point(0, s - 1), Point(GetWidth() - 1, s - 1), 0xff868686u, false, a);
    }
}

bool OrvaneFreqRuler::RightDown(const Point& point, unsigned uFlags) {
    (void)point;
    (void)uFlags;
    m_sigContextMenu();
    return true;
}

}  // namespace UI
