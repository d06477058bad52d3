/*
 * Draws the output waveform of one chosen band as a filled shape, from ring buffers that a monitor
 * delivers per band and channel. OnMonitorData unrolls the rings into raw columns and marks the
 * band pending; MapPending later turns them into window heights and colours. That second step is
 * put off while the view is hidden, so whatever reads or resizes the mapped columns calls
 * MapPending first. OnRectChanged also tells the monitor the new width, and deliveries whose rings
 * are shorter than the view are dropped.
 */
#include "product/ui/distortion/ScrollingWaveform.h"

#include "dsp/meters/ScrollingWaveformMonitor.h"
#include "ui/graphics/DrawContext.h"
#include "ui/graphics/VectorRenderer.h"

#include <algorithm>

namespace UI {

namespace {

// The order of the outer vector in the monitor's ring data; OnMonitorData indexes it with these
// values.
enum Ring : unsigned { kInputMin = 0, kInputMax = 1, kOutputMin = 2, kOutputMax = 3, kRingCount = 4 };

} // namespace

ScrollingWaveform::ScrollingWaveform(Frame* pFrame, Window* pParent, const String& name,
                                     DSP::ScrollingWaveformMonitor::ScrollingWaveformMonitor* pMonitor,
                                     unsigned uBandCount)
    : Window(pFrame, pParent, name), m_pMonitor(pMonitor), m_uBandCount(uBandCount)
{
    const unsigned uChannels = pMonitor ? pMonitor->GetDisplayChannelCount() : 0;
    m_channelFlags.assign(uChannels, true);
    m_bands.resize(uBandCount);
    for (BandRecord& band : m_bands) {
        band.vMax.resize(uChannels);
        band.vMin.resize(uChannels);
    }
    SetLayoutMode(1);
    // Not locked: the host panel's layout places and sizes it.
    SetRect(GetRect().left, GetRect().top, 100, 100);
    // The connection is tied to this object, and a view without a monitor or command simply gets
    // no data.
    if (pMonitor && pMonitor->GetCommand())
        pMonitor->GetCommand()->m_sigRowData.connect(
            [this](unsigned int uRow, std::vector<unsigned int> vIn, std::vector<unsigned int> vOut,
                   const DSP::ScrollingWaveformMonitor::Statistics& rings) { OnMonitorData(uRow, vIn, vOut, rings); },
            *this);
}

ScrollingWaveform::~ScrollingWaveform() = default;

void ScrollingWaveform::OnRectChanged()
{
    const size_t uWidth = size_t(std::max(0, GetWidth()));
    for (BandRecord& band : m_bands) {
        // Mapping comes before the resizing because it sets the columns to the raw data's width;
        // done afterwards, it would undo the new width.
        MapPending(band);
        for (std::vector<float>& v : band.vMax)
            v.resize(uWidth, 0.0f);
        for (std::vector<float>& v : band.vMin)
            v.resize(uWidth, 0.0f);
        band.vColors.resize(uWidth, 0);
    }
    if (m_pMonitor)
        m_pMonitor->RequestWidth(uint32_t(uWidth));
}

bool ScrollingWaveform::RightDown(const Point&, unsigned)
{
    return true;
}

void ScrollingWaveform::SetBand(unsigned uBand)
{
    // A band out of range leaves the former choice in place.
    if (uBand < m_uBandCount)
        m_uBand = uBand;
}

void ScrollingWaveform::SetActive(bool bActive)
{
    if (bActive == m_bActive)
        return;
    m_bActive = bActive;
    Invalidate();
}

void ScrollingWaveform::SetChannelFlag(unsigned uChannel, bool bOn)
{
    if (uChannel < m_channelFlags.size())
        m_channelFlags[uChannel] = bOn;
}

// Maps +1 to the top and -1 to the bottom: at height 100, +1 gives 0, 0 gives 50 and -1 gives 100.
// Values beyond that range are not clamped and land outside the window. As y grows downwards, a
// column's maximum has the smaller result.
float ScrollingWaveform::MapSample(float fValue) const
{
    const float h = float(GetHeight());
    return h - (fValue + 1.0f) / 2.0f * h;
}

void ScrollingWaveform::OnMonitorData(unsigned uBand, const std::vector<unsigned int>& vInputStart,
                                      const std::vector<unsigned int>& vOutputStart,
                                      const std::vector<std::vector<std::vector<float>>>& rings)
{
    const unsigned w = unsigned(std::max(0, GetWidth()));
    if (uBand >= m_bands.size() || w == 0)
        return;
    BandRecord& band = m_bands[uBand];
    const size_t uChannels = vInputStart.size();
    if (uChannels > band.vMax.size() || vOutputStart.size() < uChannels || rings.size() < kRingCount)
        return;
    // Every ring must hold the view's width before any column is taken.
    for (size_t c = 0; c < uChannels; ++c) {
        // The start positions serve as iterator offsets below, so one at or past the width rejects
        // the whole delivery and the band keeps its earlier columns.
        if (vOutputStart[c] >= w || vInputStart[c] >= w)
            return;
        for (unsigned r = 0; r < kRingCount; ++r)
            if (rings[r].size() <= c || rings[r][c].size() < w)
                return;
    }
    // Hidden, the columns are only kept as they come; they are mapped when
    // the view shows or is asked for them.
    band.vRawMax.resize(uChannels);
    band.vRawMin.resize(uChannels);
    for (size_t c = 0; c < uChannels; ++c) {
        const unsigned uStart = vOutputStart[c];
        for (auto* pRaw : {&band.vRawMax, &band.vRawMin}) {
            const std::vector<float>& ring = rings[pRaw == &band.vRawMax ? kOutputMax : kOutputMin][c];
            std::vector<float>& raw = (*pRaw)[c];
            // The start position becomes column 0 and the part before it is appended: width 4 and
            // start 1 give ring entries 1, 2, 3, 0. Entries past the width are ignored.
            raw.assign(ring.begin() + uStart, ring.begin() + w);
            raw.insert(raw.end(), ring.begin(), ring.begin() + uStart);
        }
    }
    // A delivery that arrives before the last one was mapped replaces it, so only the newest is
    // ever mapped.
    band.bPending = true;
    if (IsVisibleUpTo(nullptr)) {
        MapPending(band);
        Invalidate();
    }
}

// Works at most once per delivery, since the flag is cleared first. Height and palette colour are
// those at the time of mapping, not of arrival. Channels the delivery did not contain keep their
// earlier columns.
void ScrollingWaveform::MapPending(BandRecord& band) const
{
    if (!band.bPending)
        return;
    band.bPending = false;
    const size_t uChannels = std::min(band.vRawMax.size(), band.vMax.size());
    const uint32_t uColor = GetPaletteColor(String("DefaultWaveformColor")).m_val;
    for (size_t c = 0; c < uChannels; ++c) {
        const size_t w = band.vRawMax[c].size();
        band.vMax[c].resize(w, 0.0f);
        band.vMin[c].resize(w, 0.0f);
        band.vColors.resize(w, 0);
        for (size_t e = 0; e < w; ++e) {
            band.vMax[c][e] = MapSample(band.vRawMax[c][e]);
            band.vMin[c][e] = MapSample(band.vRawMin[c][e]);
            band.vColors[e] = uColor;
        }
    }
}

// Maps pending data first, so the answer is current even while the view is hidden; an index out of
// range gives 0.
float ScrollingWaveform::GetColumnMax(unsigned uBand, unsigned uChannel, unsigned uColumn) const
{
    if (uBand >= m_bands.size())
        return 0.0f;
    MapPending(m_bands[uBand]);
    if (uChannel >= m_bands[uBand].vMax.size() || uColumn >= m_bands[uBand].vMax[uChannel].size())
        return 0.0f;
    return m_bands[uBand].vMax[uChannel][uColumn];
}

float ScrollingWaveform::GetColumnMin(unsigned uBand, unsigned uChannel, unsigned uColumn) const
{
    if (uBand >= m_bands.size())
        return 0.0f;
    MapPending(m_bands[uBand]);
    if (uChannel >= m_bands[uBand].vMin.size() || uColumn >= m_bands[uBand].vMin[uChannel].size())
        return 0.0f;
    return m_bands[uBand].vMin[uChannel][uColumn];
}

void ScrollingWaveform::Paint(DrawContext& dc)
{
    const Point origin = dc.GetOrigin();
    dc.SetOrigin(Point(origin.x + 1, origin.y + 1));
    const int w = GetWidth();
    if (m_uBand < m_bands.size())
        MapPending(m_bands[m_uBand]);
    const BandRecord* pBand = m_uBand < m_bands.size() ? &m_bands[m_uBand] : nullptr;
    // The stored columns can be narrower than the window, so their sizes are checked before the
    // loops index by window width. Only channel 0 is drawn.
    if (m_bActive && w > 0 && pBand && !pBand->vMax.empty() && pBand->vMax[0].size() >= size_t(w) &&
        pBand->vMin[0].size() >= size_t(w) && !pBand->vColors.empty()) {
        const int nAlpha = std::min(255, std::max(0, int(GetEffectiveAlpha()) - 26));
        const std::vector<float>& vMax = pBand->vMax[0];
        const std::vector<float>& vMin = pBand->vMin[0];
        // Two points per column plus a closing one, half a pixel apart. Width 3 gives 7 points:
        // odd ones are column centres at 0.5, 1.5 and 2.5, even ones are column edges.
        const size_t n = size_t(2 * w + 1);
        std::vector<float> vX(2 * n), vY(2 * n);
        std::vector<float> vTop(n), vBottom(n);
        for (size_t j = 1; j < n; j += 2) {
            vTop[j] = vMax[j / 2];
            // The extra pixel keeps a column visible when its minimum equals its maximum.
            vBottom[j] = vMin[j / 2] + 1.0f;
        }
        vTop[0] = vTop[1];
        vBottom[0] = vBottom[1];
        vTop[n - 1] = vTop[n - 2];
        vBottom[n - 1] = vBottom[n - 2];
        // An inner edge takes the higher top and the lower bottom of its two neighbours, so
        // adjoining columns stay joined even where their ranges do not overlap.
        for (size_t j = 2; j + 1 < n; j += 2) {
            vTop[j] = std::min(vTop[j - 1], vTop[j + 1]);
            vBottom[j] = std::max(vBottom[j - 1], vBottom[j + 1]);
        }
        // The outline runs along the top from left to right and returns along the bottom, which is
        // why the bottom points are stored from the end backwards; both in the same direction
        // would make the polygon cross itself.
        for (size_t j = 0; j < n; ++j) {
            vX[j] = float(j) / 2.0f;
            vY[j] = vTop[j];
            vX[2 * n - 1 - j] = float(j) / 2.0f;
            vY[2 * n - 1 - j] = vBottom[j];
        }
        // One fill has one colour, so the first column's RGB stands for the whole shape, with the
        // alpha worked out above.
        const uint32_t uColor = (pBand->vColors[0] & 0x00FFFFFFu) | (uint32_t(nAlpha) << 24);
        VectorRenderer renderer(String("Scrolling Waveform Meter Renderer"), &dc);
        renderer.FillPolygon(vX.data(), vY.data(), unsigned(vX.size()), uColor);
    }
    Window::Paint(dc);
    // Undoes the one-pixel shift, so the caller gets its drawing origin back.
    dc.SetOrigin(origin);
}

} // namespace UI
