/*
 * Keeps a small label in step with the filter response under the mouse. The frame timer and the
 * curve's mouse signal both lead to Update, which turns the mouse's column into a frequency and
 * the response's height at that column into a level, then hands the text to SetText. Paint reads
 * the frequency Update stored, so no marker appears until an update has found the mouse on the
 * curve.
 */
#include "product/ui/filter/FilterCurveReadout.h"

#include "ui/core/Frame.h"
#include "ui/core/Text.h"
#include "ui/curves/OrvaneFilterCurve.h"
#include "ui/graphics/DrawContext.h"

namespace UI {

namespace {

const char* const kFormat = "%1 dB %1 Hz";
constexpr int kMarkerSize = 12;

} // namespace

FilterCurveReadout::FilterCurveReadout(Frame* pFrame, Window* pParent, const String& name, OrvaneFilterCurve* pCurve)
    : Window(pFrame, pParent, name), m_pCurve(pCurve)
{
    SetLayoutMode(1);
    // The widest text sizes the label.
    m_pLabel = new Text(pFrame, this, String("Readout"), String(kFormat).Arg(-30.0f, 1).Arg(30.0f, 0), 1);
    m_pLabel->SetCacheRendering(true);
    m_pLabel->SetRect(0, 0, m_pLabel->GetWidth(), m_pLabel->GetHeight());
    m_pLabel->SetColor(GetPaletteColor(String("MeterLabelColor")).Get());
    const int w = m_pLabel->GetWidth();
    // The box is a third wider than the widest text: 90 gives 120. SetText aligns to the box's
    // right edge, so the size must be set before it is called.
    SetSize(w + w / 3, m_pLabel->GetHeight());
    SetEnabled(false);
    SetText(String());
    m_uTimer = pFrame->AddTimer(this, 0, false);
    m_pCurve->m_sigMouseMoved.connect([this](const Point&) { Update(); }, *this);
}

FilterCurveReadout::~FilterCurveReadout()
{
    if (m_uTimer != 0)
        GetFrame()->RemoveTimer(m_uTimer);
}

void FilterCurveReadout::OnTimer(unsigned)
{
    Update();
}

void FilterCurveReadout::Update()
{
    if (!IsVisibleUpTo(nullptr))
        return;
    const Point m = GetFrame()->GetMousePosition();
    const Point origin = m_pCurve->GetOrigin();
    const int lx = m.x - origin.x, ly = m.y - origin.y;
    const Rect& curve = m_pCurve->GetRect();
    const bool bInside = lx >= 0 && lx <= curve.right - curve.left && ly >= 0 && ly <= curve.bottom - curve.top;
    // Outside, a repeated update changes nothing; inside, only a new position counts. This keeps
    // the idle timer from repainting while the mouse rests.
    if (bInside == m_bInside && (!bInside || (m_mouse.IsValid() && m_mouse.Get() == m)))
        return;
    m_mouse = m;
    m_bInside = bInside;
    if (bInside) {
        m_frequency = m_pCurve->PixelToFreq(lx, false);
        // The level is the response's height at this column; the mouse's own height only decides
        // whether it is inside.
        const float y = m_pCurve->GetCompositePixelAt(static_cast<unsigned>(lx), false);
        m_level = m_pCurve->PixelToMag(static_cast<int>(y), false);
    } else {
        m_frequency = checked_value<float>();
        m_level = checked_value<float>();
    }
    SetText(m_frequency.IsValid() && m_level.IsValid()
                ? String(kFormat).Arg(m_level.Get(), 1).Arg(m_frequency.Get(), 0)
                : String());
    Invalidate();
}

void FilterCurveReadout::SetText(const String& text)
{
    m_pLabel->SetText(text);
    m_pLabel->SetRect(GetWidth() - m_pLabel->GetWidth(), m_pLabel->GetRect().top, m_pLabel->GetWidth(),
                      m_pLabel->GetHeight());
}

void FilterCurveReadout::Paint(DrawContext& dc)
{
    // The response point at the mouse, in the curve's coordinates but drawn
    // in the box's own: it shows only where that point falls inside the box.
    if (m_bInside && m_frequency.IsValid()) {
        const checked_value<int> x = m_pCurve->FreqToPixel(m_frequency.Get(), false);
        if (x.IsValid() && x.Get() >= 0) {
            const int y = static_cast<int>(m_pCurve->GetCompositePixelAt(static_cast<unsigned>(x.Get()), false));
            // The edges are inclusive: with x at 40 the marker covers 40 to 51.
            dc.FillRect(Rect(x.Get(), x.Get() + kMarkerSize - 1, y, y + kMarkerSize - 1), 0, 0xFFFFFFFFu, 255);
        }
    }
    Window::Paint(dc);
}

} // namespace UI
