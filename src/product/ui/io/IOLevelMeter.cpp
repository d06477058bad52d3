/*
 * Turns level readings into bar rows, peak and hold marks, clip counts and readout texts, and
 * paints the bars from pre-coloured images. The element's command delivers readings by signal and
 * they are only copied then; UpdateReadings converts them later, and Paint works from the stored
 * rows. Rows, zones and images all hang on one amplitude-to-row mapping, so a full rebuild runs in
 * the order mapping, zones, images. Rebuilt images set the same flag as a new delivery, so the
 * next update converts the kept readings again.
 */
#include "product/ui/io/IOLevelMeter.h"

#include "base/ConfigFile.h"
#include "dsp/filters/HannSmooth.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "plugin/Plugin.h"
#include "product/ui/io/IOPanelGlyphText.h"
#include "product/ui/io/IOReadoutPanel.h"
#include "ui/graphics/DrawContext.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {

// Offsets added to the amplitude before the logarithm on the non-linear scale, one per zoom level.
// A larger offset squeezes the quiet end harder and leaves more rows to the loud end.
const float kZoomConstants[3] = {0.00005f, 0.005f, 0.05f};
const float kZoomBottoms[3] = {-90.0f, -60.0f, -30.0f};
const char* const kHistoryKey = "LoudnessHistoryMeterLastIntValue";

float SafeLog(float v)
{
    // A huge finite negative replaces minus infinity, which keeps infinities out of the slope and
    // offset.
    if (v > -1e-36f && v < 1e-36f)
        return -1e35f;
    return std::log(v);
}

int32_t RoundHalfAway(float f)
{
    // The cast cuts toward zero, so the half is added away from zero first: 2.5 becomes 3 and -2.5
    // becomes -3.
    return static_cast<int32_t>(f < 0.0f ? f - 0.5f : f + 0.5f);
}

unsigned BarCountOf(Plugin* pPlugin)
{
    const unsigned n = pPlugin ? pPlugin->GetChannelCount() : 0;
    // At least two bars, even with a mono plugin or none; OnRectChanged divides by the bar count
    // less one and depends on this.
    return std::max(n, 2u);
}

} // namespace

float IOLevelMeter::AmplitudeToDb(float fAmplitude)
{
    // The negated test also catches NaN, which fails every ordered comparison. The limit meets the
    // floor value: 20 log10 of 1e-20 is -400.
    if (!(fAmplitude >= 1e-20f))
        return -400.0f;
    return std::log(fAmplitude) * 8.685889f;
}

float IOLevelMeter::DbToAmplitude(float fDb)
{
    if (fDb < -400.0f)
        return 0.0f;
    // The factor is ln 10 / 20, the inverse of the one in AmplitudeToDb: 6 dB gives about 1.995.
    return std::exp(fDb * 0.115129255f);
}

String IOLevelMeter::LevelText(float fDb)
{
    if (!(fDb >= -120.0f))
        return String("-Inf");
    // From 99.95 on, one decimal would round to 100.0 and lengthen the text, so it is dropped:
    // -99.9 keeps its decimal, -100.2 reads -100.
    const int nDecimals = std::fabs(fDb) < 99.95f ? 1 : 0;
    String number = String("%1").Arg(fDb, nDecimals, checked_value<char>('f'));
    // A value that rounds to zero from below reads as plain zero.
    if (number == "-0.0" || number == "-0")
        number = String(nDecimals ? "0.0" : "0");
    return fDb > 0.0f ? String("+") + number : number;
}

IOLevelMeter::IOLevelMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin,
                           int32_t iDisplayType, DSP::Meter::Level::Level* pElement, IOReadoutPanel* pReadouts,
                           const float* pRange, int32_t iSide, unsigned uConsumer, bool bReserved, bool bHistory)
    : Window(pFrame, pParent, name), m_pPlugin(pPlugin), m_iSide(iSide), m_pReadouts(pReadouts),
      m_pElement(pElement), m_iDisplayType(iDisplayType), m_bHistory(bHistory)
{
    (void)pRange;
    (void)bReserved;
    const unsigned m = BarCountOf(pPlugin);
    // n counts the plugin's channels and m the bars. For a mono plugin the map below gets one
    // entry, and UpdateReadings gives the second bar reading 0.
    const unsigned n = pPlugin ? pPlugin->GetChannelCount() : 0;
    m_barRows.assign(m, 0);
    m_peakRows.assign(m, 0);
    m_holdRows.assign(m, 0);
    m_clipFlags.assign(m, false);
    m_clipCounts.assign(m, 0);
    for (unsigned i = 0; i < n; ++i)
        m_readingMap.push_back(i);
    m_barLefts.assign(m, 0);
    m_barWidths.assign(m, 10);
    if (m_pElement)
        m_readings.resize(m_pElement->GetChannelCount());

    // The zoom state must stand before the mapping is computed from it, and the mapping before the
    // zones, which turn their thresholds into rows through it.
    m_iZoom = 1;
    m_fZoomConstant = kZoomConstants[1];
    m_fFloor = -60.0f;
    m_fTop = GetScaleTop();
    UpdateScaleMapping();
    BuildColorZones();
    RefreshSettings();

    for (unsigned i = 0; i < m; ++i) {
        IOPanelGlyphText* pClip = new IOPanelGlyphText(pFrame, this, String("Clip Text %1").Arg(i),
                                                       std::vector<uint32_t>{0xFF000000u}, 0, 0);
        pClip->m_bClickable = true;
        pClip->SetRect(m_barLefts[i] + 1, 0, m_barWidths[i], 5);
        pClip->m_sigPressed.connect([this, i] { OnClipTextClicked(i); }, *this);
        m_clipTexts.push_back(pClip);
    }
    // One image more than there are bars: the last is as wide as the whole meter and serves the
    // loudness types, which draw a single bar.
    for (unsigned i = 0; i <= m; ++i)
        m_barImages.push_back(
            std::make_shared<MemoryDrawContext>(String("Master Meter Memory Context %1").Arg(i)));
    // The images exist only from here on; anything built earlier through RefreshSettings had none
    // to fill.
    BuildBarImages();
    Invalidate();

    if (m_pElement) {
        m_pCommand = new DSP::Meter::Level::LevelMeterCommand(m_pElement, unsigned(std::max(iSide, 0)), uConsumer);
        // Connected before the command is posted, so that the first delivery already has its
        // receiver.
        m_pCommand->m_sigReadings.connect([this] { OnReadingsDelivered(); }, *this);
        m_pElement->PostCommand(m_pCommand);
    }
    if (m_pReadouts)
        m_pReadouts->m_sigClicked.connect([this](unsigned uSide) { OnResetRequested(uSide); }, *this);

    if (m_pElement) {
        for (const char* pName : {"Enable", "Show Peak Hold"})
            if (Controller::BoolParam* p = m_pElement->GetBoolController(pName))
                p->m_sigValueChanged.connect([this](const bool&) { RefreshSettings(); }, *this);
        // RefreshSettings compares with cached values, so a change that does not touch the current
        // display, such as the LUFS scale while a peak type is shown, ends at that comparison.
        for (const char* pName : {"Readout Type", "Peak/RMS Scale Type", "K-System Scale Type", "LUFS Scale Type",
                                  "Meter Source"})
            if (Controller::EnumParam* p = m_pElement->GetEnumController(pName))
                p->m_sigValueChanged.connect([this](const unsigned&) { RefreshSettings(); }, *this);
        // This type is not among the values RefreshSettings caches, so its handler rebuilds the
        // scales in any case.
        if (Controller::EnumParam* p = m_pElement->GetEnumController("LUFS Target Type"))
            p->m_sigValueChanged.connect([this](const unsigned&) { OnLoudnessTargetTypeChanged(); }, *this);
        for (const char* pName : {"Peak Target", "Loudness Target"})
            if (Controller::FloatParam* p = m_pElement->GetFloatController(pName))
                p->m_sigValueChanged.connect([this](const float&) { OnTargetChanged(); }, *this);
    }
    if (m_bHistory && m_pPlugin) {
        // The integrated value last saved in the preferences, kept as a linear amplitude. With
        // nothing saved it is 0, which reads "-Inf".
        m_historyValue = m_pPlugin->GetPreferences().GetFloat(kHistoryKey, 0.0f);
    }
}

IOLevelMeter::~IOLevelMeter()
{
    // A polling command left running would take the readings meant for the
    // next editor's meter; cancelled, the element's queues delete it.
    if (m_pCommand)
        m_pCommand->Cancel();
}

// --- Parameters ------------------------------------------------------------

unsigned IOLevelMeter::GetEnum(const char* pName) const
{
    // Without an element or a parameter of that name the result is 0, the same as the first entry:
    // the max peak readout, or the 20 dB top of the K-system.
    Controller::EnumParam* p = m_pElement ? m_pElement->GetEnumController(pName) : nullptr;
    return p ? p->GetValue() : 0;
}

float IOLevelMeter::GetFloat(const char* pName) const
{
    Controller::FloatParam* p = m_pElement ? m_pElement->GetFloatController(pName) : nullptr;
    return p ? p->GetValue() : 0.0f;
}

bool IOLevelMeter::IsMeterEnabled() const
{
    // A missing switch counts as on, so a meter without an element still paints its empty bars.
    Controller::BoolParam* p = m_pElement ? m_pElement->GetBoolController("Enable") : nullptr;
    return p ? p->GetValue() : true;
}

bool IOLevelMeter::IsPeakHoldShown() const
{
    Controller::BoolParam* p = m_pElement ? m_pElement->GetBoolController("Show Peak Hold") : nullptr;
    return p ? p->GetValue() : true;
}

bool IOLevelMeter::IsReadoutMaxPeak() const { return GetEnum("Readout Type") == 0; }

unsigned IOLevelMeter::GetKSystemScaleType() const { return GetEnum("K-System Scale Type"); }

unsigned IOLevelMeter::GetScaleType() const
{
    // The display type picks the parameter, but the scale code reads the resulting number alike
    // for both.
    return GetEnum(IsLoudnessType() ? "LUFS Scale Type" : "Peak/RMS Scale Type");
}

void IOLevelMeter::RefreshSettings()
{
    const bool bEnable = IsMeterEnabled();
    const bool bShowHold = IsPeakHoldShown();
    const bool bMaxPeak = IsReadoutMaxPeak();
    const unsigned uKSystem = GetKSystemScaleType();
    const unsigned uScale = GetScaleType();
    if (m_cachedEnable == checked_value<bool>(bEnable) && m_cachedShowHold == checked_value<bool>(bShowHold) &&
        m_cachedMaxPeak == checked_value<bool>(bMaxPeak) && m_cachedKSystem == checked_value<unsigned>(uKSystem) &&
        m_cachedScaleType == checked_value<unsigned>(uScale) &&
        m_cachedDisplayType == checked_value<int32_t>(m_iDisplayType))
        return;
    // Worked out before the cache is overwritten, since it needs the old values. These three
    // change the scale; the two switches and the readout choice need only a repaint.
    const bool bRebuild = m_cachedDisplayType != checked_value<int32_t>(m_iDisplayType) ||
                          m_cachedScaleType != checked_value<unsigned>(uScale) ||
                          m_cachedKSystem != checked_value<unsigned>(uKSystem);
    m_cachedEnable = bEnable;
    m_cachedShowHold = bShowHold;
    m_cachedMaxPeak = bMaxPeak;
    m_cachedKSystem = uKSystem;
    m_cachedScaleType = uScale;
    m_cachedDisplayType = m_iDisplayType;
    m_fFloor = -60.0f;
    // Set ahead of the rebuild because BuildColorZones compares the thresholds with it.
    m_fTop = GetScaleTop();
    if (bRebuild)
        RebuildScales();
    Invalidate();
}

void IOLevelMeter::OnLoudnessTargetTypeChanged()
{
    RefreshSettings();
    RebuildScales();
    UpdateReadings();
    Invalidate();
}

void IOLevelMeter::OnTargetChanged()
{
    // The targets move only the colour zones, so the mapping is left alone. Once the meter is tall
    // enough for images, building them flags the kept readings, and UpdateReadings rewrites the
    // texts at once.
    BuildColorZones();
    BuildBarImages();
    UpdateReadings();
    Invalidate();
}

void IOLevelMeter::SetDisplayType(int32_t iType)
{
    m_iDisplayType = iType;
    // A changed type goes through the full rebuild here. That flags the kept readings, so the
    // update below can show them by the new type without waiting for a delivery.
    RefreshSettings();
    BuildColorZones();
    UpdateReadings();
}

// --- Scales ----------------------------------------------------------------

float IOLevelMeter::GetScaleTop() const
{
    // Target type 1 selects scales that count from the target, which GetThresholds then puts at 0.
    // For scale types 2 to 4 the other set lies 23 lower, as in 9 - 23 = -14.
    const bool bAbsolute = GetEnum("LUFS Target Type") == 1;
    const unsigned uScale = GetScaleType();
    if (m_iDisplayType == kKSystem) {
        static const float kTops[3] = {20.0f, 14.0f, 12.0f};
        // A scale type above 2 is held to the last entry, which keeps the index inside the table.
        return kTops[std::min(GetKSystemScaleType(), 2u)];
    }
    if (uScale == 2 || uScale == 3)
        return bAbsolute ? 9.0f : -14.0f;
    if (uScale == 4)
        return bAbsolute ? 18.0f : -5.0f;
    if (IsLoudnessType())
        return bAbsolute ? 20.0f : 0.0f;
    return 0.0f;
}

float IOLevelMeter::GetScaleBottom() const
{
    const bool bAbsolute = GetEnum("LUFS Target Type") == 1;
    const unsigned uScale = GetScaleType();
    // Does not enter the mapping: the K-system uses the non-linear scale, whose lowest row stands
    // for amplitude 0.
    if (m_iDisplayType == kKSystem)
        return -400.0f;
    if (uScale == 2)
        return bAbsolute ? -21.0f : -44.0f;
    if (uScale == 3)
        return bAbsolute ? -18.0f : -41.0f;
    if (uScale == 4)
        return bAbsolute ? -36.0f : -59.0f;
    return kZoomBottoms[m_iZoom];
}

void IOLevelMeter::SetZoom(int32_t iLevel)
{
    // Zoom acts through the constant on the non-linear scale, and through the bottom on linear
    // scales without a fixed range. Both must be in place before the rebuild.
    m_iZoom = std::min(std::max(iLevel, 0), 2);
    m_fZoomConstant = kZoomConstants[m_iZoom];
    m_fFloor = kZoomBottoms[m_iZoom];
    m_fTop = GetScaleTop();
    RebuildScales();
    Invalidate();
}

void IOLevelMeter::UpdateScaleMapping()
{
    const int H = GetHeight();
    // S is the index of the top image row, as the image has H - 7 rows counted from 0. Below a
    // height of 11 a fixed 99 keeps the slope positive and finite.
    const float S = H >= 11 ? float(H - 8) : 99.0f;
    const float fTop = GetScaleTop();
    m_bNonLinear = GetScaleType() == 1 || m_iDisplayType == kKSystem;
    if (m_bNonLinear) {
        const float c = m_fZoomConstant;
        // Chosen so that amplitude 0 falls on row 0 and the top on row S. With S = 99, a top of 0
        // dB and c = 0.005, -20 dB gives 99 * ln 21 / ln 201, which is row 57.
        m_fSlope = S / SafeLog((DbToAmplitude(fTop) + c) / c);
        m_fOffset = -m_fSlope * SafeLog(c);
    } else {
        const float fBottom = GetScaleBottom();
        // Chosen so that the bottom falls on row 0 and the top on row S, with equal steps per dB.
        // With S = 99 and a range of -60 to 0 dB, -20 dB lands on row 66.
        m_fSlope = S / SafeLog(DbToAmplitude(fTop - fBottom));
        m_fOffset = -m_fSlope * SafeLog(DbToAmplitude(fBottom));
    }
}

int32_t IOLevelMeter::AmplitudeToRowUnchecked(float fAmplitude) const
{
    // Silence gives row 0 here but -10 in the linear branch, below the image. Nothing is clamped:
    // a level past the top gets a row beyond the image, which DrawRows cuts off.
    if (m_bNonLinear)
        return RoundHalfAway(m_fSlope * SafeLog(fAmplitude + m_fZoomConstant) + m_fOffset);
    if (!(fAmplitude > 1e-20f))
        return -10;
    return RoundHalfAway(m_fSlope * SafeLog(fAmplitude) + m_fOffset);
}

int32_t IOLevelMeter::AmplitudeToRow(float fAmplitude)
{
    // Only RefreshSettings writes the cached type, so a mismatch means the parameter changed ahead
    // of that call. The mapping is then recomputed, or this row would come from the old scale.
    if (!m_cachedScaleType.IsValid() || m_cachedScaleType.Get() != GetScaleType())
        UpdateScaleMapping();
    return AmplitudeToRowUnchecked(fAmplitude);
}

void IOLevelMeter::GetThresholds(float& fLower, float& fUpper, float& fTarget) const
{
    if (IsLoudnessType()) {
        // Both thresholds are equal for loudness, so the yellow zone has no rows and green meets
        // red directly.
        fTarget = GetEnum("LUFS Target Type") == 0 ? GetFloat("Loudness Target") : 0.0f;
        fLower = fUpper = fTarget;
    } else if (m_iDisplayType == kKSystem) {
        fTarget = GetFloat("Peak Target");
        fLower = fTarget;
        fUpper = fTarget + 4.0f;
    } else {
        fTarget = GetFloat("Peak Target");
        fLower = fTarget - 3.84f;
        // The tiny step keeps a level exactly on the target out of the red, since SetReadouts
        // tests with >=. With a target of 0 it also lies just above a 0 dB top, so no second zone
        // row is set and the bar has no red.
        fUpper = fTarget + 0.00000868f;
    }
}

void IOLevelMeter::BuildColorZones()
{
    float fLower, fUpper, fTarget;
    GetThresholds(fLower, fUpper, fTarget);
    // Cleared first because an unset row has a meaning: BuildBarImages takes it as the end of the
    // image. A lower threshold above the top thus leaves the bar green throughout.
    m_zone1Row = checked_value<int32_t>();
    m_zone2Row = checked_value<int32_t>();
    if (fLower > m_fFloor) {
        if (fLower <= m_fTop) {
            m_zone1Row = AmplitudeToRowUnchecked(DbToAmplitude(fLower));
            if (fUpper <= m_fTop)
                m_zone2Row = AmplitudeToRowUnchecked(DbToAmplitude(fUpper));
        }
    } else if (fUpper > m_fFloor && fUpper <= m_fTop) {
        m_zone1Row = AmplitudeToRowUnchecked(DbToAmplitude(fUpper));
    }
}

void IOLevelMeter::BuildBarImages()
{
    const int H = GetHeight();
    if (H <= 9)
        return;
    // The clip box takes 5 pixels and the space under it 2, which leaves H - 7 rows for the image.
    const int R = H - 7;
    const int z1 = m_zone1Row.IsValid() ? std::min(m_zone1Row.Get(), R) : R;
    const int z2 = m_zone2Row.IsValid() ? std::min(m_zone2Row.Get(), R) : R;
    std::vector<float> channels[3];
    for (std::vector<float>& channel : channels)
        channel.resize(size_t(R));
    for (int r = 0; r < R; ++r) {
        const uint32_t uColour = r < z1 ? Green() : (r < z2 ? Yellow() : Red());
        channels[0][size_t(r)] = float((uColour >> 16) & 0xFF);
        channels[1][size_t(r)] = float((uColour >> 8) & 0xFF);
        channels[2][size_t(r)] = float(uColour & 0xFF);
    }
    uint32_t uRadius = 5;
    // The radius is half the height of the yellow zone, so the blending narrows with it: zone rows
    // 60 and 66 give 3, equal rows give 0.
    if (m_zone1Row.IsValid() && m_zone2Row.IsValid())
        uRadius = uint32_t(std::max(0, (m_zone2Row.Get() - m_zone1Row.Get()) / 2));
    std::vector<float> smoothed(static_cast<size_t>(R));
    m_rowColors.assign(size_t(R), 0);
    uint32_t uShifts[3] = {16, 8, 0};
    for (int k = 0; k < 3; ++k) {
        DSP::HannSmooth(channels[k].data(), smoothed.data(), uint32_t(R), uRadius);
        for (int r = 0; r < R; ++r) {
            // Held to one byte before the shift, as a larger value would spill into the
            // neighbouring channel. The OR relies on the row colours having been zeroed above.
            const int32_t v = std::min(255, std::max(0, RoundHalfAway(smoothed[size_t(r)])));
            m_rowColors[size_t(r)] |= uint32_t(v) << uShifts[k];
        }
    }
    // The alpha of a set colour is dropped here; the rows are opaque and Paint supplies the
    // transparency.
    for (uint32_t& uColour : m_rowColors)
        uColour |= 0xFF000000u;
    const size_t m = m_barRows.size();
    for (size_t i = 0; i < m_barImages.size(); ++i) {
        // The bars share one width, so the first stands for each of them. The minimum of 1 avoids
        // an empty image.
        const int w = std::max(1, i < m ? m_barWidths[0] : m_iMeterWidth);
        MemoryDrawContext& image = *m_barImages[i];
        image.Resize(Point(w, R));
        // Row 0 is the bottom of the bar while image lines count downward, hence R - 1 - r.
        for (int r = 0; r < R; ++r)
            image.FillRect(Rect(0, w - 1, R - 1 - r, R - 1 - r), 1, m_rowColors[size_t(r)], 255);
    }
    if (m_pReadouts) {
        // Only this side's second readouts: they are rewritten from the kept
        // readings on the next tick, in the new zones' colours.
        for (unsigned c = 0; c < 6; ++c)
            m_pReadouts->SetReadout(6 * unsigned(m_iSide) + c, String(), 3);
        m_pReadouts->SetToolTips(IsLoudnessType(), m_iDisplayType == kIntegrated);
    }
    m_bNewReadings = true;
}

void IOLevelMeter::RebuildScales()
{
    UpdateScaleMapping();
    BuildColorZones();
    BuildBarImages();
}

void IOLevelMeter::SetGreenColor(const checked_value<uint32_t>& colour)
{
    m_green = colour;
    BuildColorZones();
    BuildBarImages();
}

void IOLevelMeter::SetYellowColor(const checked_value<uint32_t>& colour)
{
    m_yellow = colour;
    BuildColorZones();
    BuildBarImages();
}

void IOLevelMeter::SetRedColor(const checked_value<uint32_t>& colour)
{
    m_red = colour;
    BuildColorZones();
    BuildBarImages();
}

// --- Readings --------------------------------------------------------------

void IOLevelMeter::OnReadingsDelivered()
{
    if (!m_pCommand)
        return;
    const std::vector<DSP::Meter::Level::LevelReading>& delivered = m_pCommand->GetReadings();
    // Kept as a copy so that a change of scale or target between two deliveries can be shown from
    // the same readings.
    m_readings.assign(delivered.begin(), delivered.end());
    m_bNewReadings = true;
}

int32_t IOLevelMeter::RowOf(IOLevelMeter& meter, float fAmplitude)
{
    // Row -1 lies under the image, so silence draws nothing; on the non-linear scale it would
    // otherwise be row 0 and light the lowest row. The limit of 1e-7 is -140 dB.
    return fAmplitude < 0.0000001f ? -1 : meter.AmplitudeToRow(fAmplitude);
}

void IOLevelMeter::UpdateReadings()
{
    const unsigned m = GetBarCount();
    const unsigned nElement = m_pElement ? m_pElement->GetChannelCount() : 0;
    bool bChanged = false;
    if (m_bNewReadings && !m_readings.empty() && m_iDisplayType >= kRms && m_iDisplayType <= kIntegrated) {
        const bool bMaxPeak = IsReadoutMaxPeak();
        for (unsigned i = 0; i < m; ++i) {
            // A bar without a channel of its own falls back to reading 0, so a mono element fills
            // both bars alike.
            unsigned uIndex = i < nElement && i < m_readingMap.size() ? m_readingMap[i] : 0;
            if (uIndex >= m_readings.size())
                uIndex = 0;
            const DSP::Meter::Level::LevelReading& r = m_readings[uIndex];
            const float f = r.m_fTargetGain;
            // The first three become rows, the last two texts. The hold starts at -1, so a type
            // that sets none gets no marker.
            float fBar = 0, fPeak = 0, fHold = -1, fMain = 0, fSecond = 0;
            switch (m_iDisplayType) {
            case kRms:
                fBar = fPeak = fMain = r.m_fRms;
                fHold = fSecond = r.m_fRmsHold;
                break;
            case kPeak:
                fBar = fPeak = fMain = r.m_fPeak;
                fHold = r.m_fPeakHold;
                fSecond = bMaxPeak ? r.m_fMaxPeak : r.m_fPeakHold;
                break;
            case kPeakRms:
                fBar = fMain = r.m_fRms;
                fPeak = r.m_fPeak;
                fHold = r.m_fPeakHold;
                fSecond = bMaxPeak ? r.m_fMaxPeak : r.m_fPeakHold;
                break;
            case kKSystem:
                fBar = fMain = r.m_fRmsK;
                fPeak = r.m_fPeakK;
                fHold = r.m_fPeakHoldK;
                fSecond = bMaxPeak ? r.m_fMaxPeakK : r.m_fPeakHoldK;
                break;
            case kMomentary:
                // The gain multiplies the amplitude, so bar and texts shift by the same number of
                // dB: a factor of 2 adds 6.0.
                fBar = r.m_fMomentary * f;
                fPeak = r.m_fMomentaryHold * f;
                fMain = r.m_fMaxMomentary * f;
                fSecond = (bMaxPeak ? r.m_fMaxPeak : r.m_fPeakHold) * f;
                break;
            case kShortTerm:
                fBar = fPeak = fMain = r.m_fShortTerm * f;
                fSecond = (bMaxPeak ? r.m_fMaxPeak : r.m_fPeakHold) * f;
                break;
            default:
                fBar = fPeak = fMain = r.m_fIntegrated * f;
                // Only the text takes the saved value; the bar follows the live one. The flag is
                // set at the end of this method, so the measured value takes over with the next
                // conversion.
                if (m_bHistory && !m_bHistoryReplaced && m_historyValue.IsValid())
                    fMain = m_historyValue.Get() * f;
                fSecond = (bMaxPeak ? r.m_fMaxPeak : r.m_fPeakHold) * f;
                break;
            }
            const float fRange = m_iDisplayType >= kKSystem ? r.m_fLraHigh - r.m_fLraLow : -1.0f;
            // The panel has six slots per side in each channel group; a seventh bar would write
            // into the slots that follow.
            if (i < 6)
                SetReadouts(AmplitudeToDb(fMain), AmplitudeToDb(fSecond), fRange, i);
            // The flag latches: one over keeps the box lit through later readings until
            // OnClipTextClicked clears it.
            const bool bClip = m_clipFlags[i] || r.m_bOver;
            const int32_t iHold = IsLoudnessType() ? -1 : RowOf(*this, fHold);
            // The call stands left of the || so that it runs for each bar; the other way round,
            // the first change would skip the bars after it.
            bChanged = SetChannelState(i, RowOf(*this, fBar), RowOf(*this, fPeak), iHold, bClip, r.m_nOvers) ||
                       bChanged;
        }
    }
    if (bChanged)
        Invalidate();
    m_bNewReadings = false;
    // Only a positive value is saved, so silence does not overwrite the stored one.
    if (m_bHistory && m_pPlugin && !m_readings.empty() && m_readings[0].m_fIntegrated > 0.0f) {
        m_bHistoryReplaced = true;
        m_pPlugin->GetPreferences().SetFloat(kHistoryKey, m_readings[0].m_fIntegrated);
    }
}

bool IOLevelMeter::SetChannelState(unsigned uBar, int32_t iBar, int32_t iPeak, int32_t iHold, bool bClip,
                                   uint32_t uClips)
{
    if (m_iDisplayType >= kRms && m_iDisplayType <= kKSystem) {
        // Paint draws the peak layer upward from the bar's end, so peak and hold are raised to the
        // bar if they fall below it.
        iPeak = std::max(iPeak, iBar);
        iHold = std::max(iHold, iBar);
    }
    const bool bChanged = m_barRows[uBar] != iBar || m_peakRows[uBar] != iPeak || m_holdRows[uBar] != iHold ||
                          m_clipFlags[uBar] != bClip || m_clipCounts[uBar] != uClips;
    m_barRows[uBar] = iBar;
    m_peakRows[uBar] = iPeak;
    m_holdRows[uBar] = iHold;
    m_clipFlags[uBar] = bClip;
    m_clipCounts[uBar] = uClips;
    if (uBar < m_clipTexts.size()) {
        // The count 99 is still written out, 100 becomes three dots.
        const String text = uClips == 0 ? String() : (uClips < 100 ? String::Number(uClips) : String("..."));
        m_clipTexts[uBar]->SetText(text);
    }
    return bChanged;
}

void IOLevelMeter::SetReadouts(float fMain, float fSecond, float fRange, unsigned uBar)
{
    if (!m_pReadouts)
        return;
    // For sides 0 and 1 the slots run 0 to 11 for the second readouts, 12 to 23 for channel
    // levels, 24 and 25 for loudness, 26 and 27 for the range. Side 1, bar 2 thus writes 20 and 8.
    const unsigned s = unsigned(m_iSide);
    float fLower, fUpper, fTarget;
    GetThresholds(fLower, fUpper, fTarget);
    if (!IsLoudnessType()) {
        m_pReadouts->SetReadout(12 + 6 * s + uBar, LevelText(fMain), 3);
        // The group not in use is blanked on each pass, or a switch of type would leave its old
        // text standing.
        m_pReadouts->SetReadout(24 + s, String(), 3);
    } else {
        m_pReadouts->SetReadout(24 + s, LevelText(fMain), fMain > fTarget ? 1 : 0);
        m_pReadouts->SetReadout(12 + 6 * s + uBar, String(), 3);
    }
    if (m_iDisplayType == kIntegrated)
        m_pReadouts->SetReadout(26 + s, String("%1").Arg(fRange, std::fabs(fRange) < 99.95f ? 1 : 0,
                                                         checked_value<char>('f')),
                                0);
    else
        m_pReadouts->SetReadout(26 + s, String(), 0);
    // Equal thresholds, as the loudness types have, leave no room for colour 1.
    const unsigned uColour = fSecond >= fUpper ? 2 : (fSecond >= fLower ? 1 : 0);
    m_pReadouts->SetReadout(6 * s + uBar, LevelText(fSecond), uColour);
}

void IOLevelMeter::OnClipTextClicked(unsigned uChannel)
{
    (void)uChannel;
    // A click on one box covers the whole side. The count is held to the element's channels, since
    // a mono element still has two bars.
    const unsigned uCount = std::min(GetBarCount(), m_pElement ? m_pElement->GetChannelCount() : 0u);
    for (unsigned c = 0; c < uCount; ++c)
        m_pElement->ResetClip(unsigned(m_iSide), c);
    // UpdateReadings can only set these flags, so the latch has to be released here.
    std::fill(m_clipFlags.begin(), m_clipFlags.end(), false);
    m_bNewReadings = true;
}

void IOLevelMeter::OnResetRequested(unsigned uSide)
{
    const unsigned uCount = std::min(GetBarCount(), m_pElement ? m_pElement->GetChannelCount() : 0u);
    // The side is the one the panel reports, not the meter's own.
    for (unsigned c = 0; c < uCount; ++c)
        m_pElement->ResetPeakHold(uSide, c, IsLoudnessType());
    m_bNewReadings = true;
}

// --- Layout and painting ---------------------------------------------------

void IOLevelMeter::OnRectChanged()
{
    const int W = GetWidth();
    // One pixel per bar is set aside before the gap is sized. With W = 23 and two bars the gap is
    // 3, the width (23 - 3) / 2 = 10 and the lefts 0 and 13; a remainder stays free at the right.
    const int m = int(GetBarCount());
    // A window narrower than one pixel per bar gets no negative sizes.
    const int nGap = std::max(0, std::min(int(m_uMaxGap), (W - m) / (m - 1)));
    const int nWidth = std::max(0, (W - (m - 1) * nGap) / m);
    for (int i = 0; i < m; ++i) {
        m_barWidths[size_t(i)] = nWidth;
        m_barLefts[size_t(i)] = i * (nWidth + nGap);
    }
    m_iMeterWidth = W;
    for (size_t i = 0; i < m_clipTexts.size(); ++i)
        m_clipTexts[i]->SetRect(m_barLefts[i] + 1, 0, m_barWidths[i], 5);
    // Comes after the new widths are stored, because the images take their size from them; the
    // mapping follows the height.
    RebuildScales();
    Invalidate();
}

void IOLevelMeter::DrawRows(DrawContext& dc, const MemoryDrawContext& image, int x, int nWidth, int r0, int r1,
                            uint8_t uAlpha) const
{
    const int R = GetHeight() - 7;
    // Callers may pass open ranges, such as -1 for silence or H for everything above; they are cut
    // here, and an empty range draws nothing.
    r0 = std::max(r0, 0);
    r1 = std::min(r1, R - 1);
    if (r1 < r0 || nWidth <= 0 || uAlpha == 0)
        return;
    const Rect source(0, nWidth - 1, R - 1 - r1, R - 1 - r0);
    dc.DrawFromContext(image, source, Point(x, 7 + R - 1 - r1), false, uAlpha);
}

void IOLevelMeter::Paint(DrawContext& dc)
{
    if (!IsMeterEnabled())
        return;
    const int H = GetHeight();
    const uint8_t a = GetEffectiveAlpha();
    const bool bImages = H > 9 && !m_rowColors.empty();
    if (m_iDisplayType >= kRms && m_iDisplayType <= kKSystem) {
        const bool bShowHold = IsPeakHoldShown();
        for (unsigned i = 0; i < GetBarCount() && bImages; ++i) {
            const MemoryDrawContext& image = *m_barImages[i];
            const int x = m_barLefts[i], w = m_barWidths[i];
            const int b = m_barRows[i], p = m_peakRows[i], h = m_holdRows[i];
            DrawRows(dc, image, x, w, 0, b, a);
            int nTop = b;
            if (p != b) {
                DrawRows(dc, image, x, w, b + 1, p, uint8_t(a / 2));
                nTop = std::max(nTop, p);
            }
            if (bShowHold) {
                // The top two peak rows are drawn again over the peak layer to mark its tip: at
                // alpha 255 that is 95 on top of 127.
                if (p != b)
                    DrawRows(dc, image, x, w, p - 1, p, uint8_t((3 * a) >> 3));
                // Faint rows fill the space up to the two-row hold marker. If the marker is not
                // above what is already drawn, the range is empty.
                DrawRows(dc, image, x, w, nTop + 1, h - 2, uint8_t(a / 16));
                DrawRows(dc, image, x, w, h - 1, h, a);
                nTop = std::max(nTop, h);
            }
            DrawRows(dc, image, x, w, nTop + 1, H, uint8_t(a / 16));
            if (w > 0)
                dc.FillRect(Rect(x, x + w - 1, 0, 4), 1, m_clipFlags[i] ? Red() : 0xFF2E1E1Eu, a);
        }
        const float fTarget = GetFloat("Peak Target");
        if (fTarget != 0.0f) {
            // The same flip as in DrawRows, so the line sits on the row a bar reaches at the
            // target level.
            const int y = (H - 1) - RowOf(*this, DbToAmplitude(fTarget));
            for (unsigned i = 0; i < GetBarCount(); ++i)
                if (m_barWidths[i] > 0)
                    dc.DrawLine(Point(m_barLefts[i], y), Point(m_barLefts[i] + m_barWidths[i] - 1, y), 0xFFFFFFFFu,
                                false, 0x80);
        }
    } else if (IsLoudnessType() && bImages) {
        // The loudness types show one bar for the whole side, taken from bar 0.
        const MemoryDrawContext& image = *m_barImages.back();
        const int w = m_iMeterWidth, b = m_barRows[0], p = m_peakRows[0];
        DrawRows(dc, image, 0, w, 0, b, a);
        DrawRows(dc, image, 0, w, b + 1, H, uint8_t(a / 16));
        // Marks the held momentary level; short-term and integrated set peak and bar to the same
        // value, so they get no marker.
        if (p != b)
            DrawRows(dc, image, 0, w, p - 1, p, a);
        float fLower, fUpper, fTarget;
        GetThresholds(fLower, fUpper, fTarget);
        const int y = (H - 1) - RowOf(*this, DbToAmplitude(fTarget));
        if (w > 0)
            dc.DrawLine(Point(0, y), Point(w - 1, y), 0xFFFFFFFFu, false, 0x80);
    }
    Window::Paint(dc);
}

} // namespace UI
