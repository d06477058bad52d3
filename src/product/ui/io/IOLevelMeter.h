#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "dsp/meters/Level.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <vector>

class Plugin;

namespace UI {

class DrawContext;
class Frame;
class IOPanelGlyphText;
class IOReadoutPanel;
class MemoryDrawContext;

// The level meter of one side of the I/O strip: a bar per channel with a
// peak layer, a hold marker and a clip box, coloured by zones the target
// sets, and the numeric readouts it writes into the readout panel. The
// ballistics are the level element's; the meter polls its readings with a
// circulating command and turns them into rows and texts on the panel's
// tick. UI thread only.
class IOLevelMeter : public Window {
public:
    // Display types: the product uses the first three.
    enum DisplayType : int32_t { kRms, kPeak, kPeakRms, kKSystem, kMomentary, kShortTerm, kIntegrated };

    // pRange is replaced by the meter's own floor and top; bReserved has no
    // effect; uConsumer is the element reader the command consumes.
    IOLevelMeter(Frame* pFrame, Window* pParent, const String& name, Plugin* pPlugin, int32_t iDisplayType,
                 DSP::Meter::Level::Level* pElement, IOReadoutPanel* pReadouts, const float* pRange, int32_t iSide,
                 unsigned uConsumer, bool bReserved, bool bHistory);
    ~IOLevelMeter() override;

    void SetDisplayType(int32_t iType);
    int32_t GetDisplayType() const { return m_iDisplayType; }
    // The per-tick update: the last delivered readings become rows and texts.
    void UpdateReadings();

    // Scales: zoom 0 to 2 (outside values are clamped).
    void SetZoom(int32_t iLevel);
    int32_t GetZoom() const { return m_iZoom; }
    float GetScaleTop() const;
    float GetScaleBottom() const;
    unsigned GetScaleType() const;
    // The bar-image row of a linear amplitude, counted from the bottom.
    int32_t AmplitudeToRow(float fAmplitude);
    int32_t AmplitudeToRowUnchecked(float fAmplitude) const;
    void SetGreenColor(const checked_value<uint32_t>& colour);
    void SetYellowColor(const checked_value<uint32_t>& colour);
    void SetRedColor(const checked_value<uint32_t>& colour);
    // One colour per bar-image row, from the bottom.
    const std::vector<uint32_t>& GetRowColors() const { return m_rowColors; }
    checked_value<int32_t> GetZoneRow(unsigned uZone) const { return uZone == 1 ? m_zone1Row : m_zone2Row; }

    // The state of bar i, for the panel and for checks.
    unsigned GetBarCount() const { return static_cast<unsigned>(m_barRows.size()); }
    int32_t GetBarRow(unsigned i) const { return m_barRows[i]; }
    int32_t GetPeakRow(unsigned i) const { return m_peakRows[i]; }
    int32_t GetHoldRow(unsigned i) const { return m_holdRows[i]; }
    bool IsClipLatched(unsigned i) const { return m_clipFlags[i]; }
    int32_t GetBarLeft(unsigned i) const { return m_barLefts[i]; }
    int32_t GetBarWidth(unsigned i) const { return m_barWidths[i]; }
    IOPanelGlyphText* GetClipText(unsigned i) const { return m_clipTexts[i]; }
    DSP::Meter::Level::LevelMeterCommand* GetCommand() const { return m_pCommand; }

    // A level in dB as a readout shows it: "-Inf" below -120, a "+" above 0,
    // one decimal below 99.95 in size.
    static String LevelText(float fDb);
    // 20 log10 of an amplitude; -400 below 1e-20.
    static float AmplitudeToDb(float fAmplitude);
    // e^(d 0.115129255); 0 below -400 dB.
    static float DbToAmplitude(float fDb);

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;

private:
    bool IsLoudnessType() const { return m_iDisplayType >= kMomentary && m_iDisplayType <= kIntegrated; }
    void RefreshSettings();
    void OnReadingsDelivered();
    void OnResetRequested(unsigned uSide);
    void OnClipTextClicked(unsigned uChannel);
    void OnLoudnessTargetTypeChanged();
    void OnTargetChanged();
    bool SetChannelState(unsigned uBar, int32_t iBar, int32_t iPeak, int32_t iHold, bool bClip, uint32_t uClips);
    void SetReadouts(float fMain, float fSecond, float fRange, unsigned uBar);
    bool IsMeterEnabled() const;
    bool IsPeakHoldShown() const;
    bool IsReadoutMaxPeak() const;
    unsigned GetKSystemScaleType() const;
    unsigned GetEnum(const char* pName) const;
    float GetFloat(const char* pName) const;
    // The lower and upper zone thresholds and the target they come from, dB.
    void GetThresholds(float& fLower, float& fUpper, float& fTarget) const;
    void UpdateScaleMapping();
    void BuildColorZones();
    void BuildBarImages();
    void RebuildScales();
    uint32_t Green() const { return m_green.IsValid() ? m_green.Get() : 0xFF00FF00u; }
    uint32_t Yellow() const { return m_yellow.IsValid() ? m_yellow.Get() : 0xFFFFFF00u; }
    uint32_t Red() const { return m_red.IsValid() ? m_red.Get() : 0xFFFF0000u; }
    // Blits rows r0 to r1 (from the bottom) of an image at x.
    void DrawRows(DrawContext& dc, const MemoryDrawContext& image, int x, int nWidth, int r0, int r1,
                  uint8_t uAlpha) const;
    static int32_t RowOf(IOLevelMeter& meter, float fAmplitude);

    Plugin* m_pPlugin;
    int32_t m_iSide;
    IOReadoutPanel* m_pReadouts;
    DSP::Meter::Level::Level* m_pElement;
    DSP::Meter::Level::LevelMeterCommand* m_pCommand = nullptr;
    std::vector<DSP::Meter::Level::LevelReading> m_readings;
    int32_t m_iDisplayType;

    int32_t m_iZoom = 1;
    float m_fZoomConstant = 0.005f;
    float m_fFloor = -60.0f, m_fTop = 0.0f;
    float m_fSlope = 1.0f, m_fOffset = 0.0f;
    bool m_bNonLinear = false;
    checked_value<int32_t> m_zone1Row, m_zone2Row;
    checked_value<uint32_t> m_green, m_yellow, m_red;
    std::vector<uint32_t> m_rowColors;

    std::vector<unsigned> m_readingMap;
    std::vector<int32_t> m_barRows, m_peakRows, m_holdRows;
    std::vector<bool> m_clipFlags;
    std::vector<uint32_t> m_clipCounts;
    std::vector<int32_t> m_barLefts, m_barWidths;
    int32_t m_iMeterWidth = 15;
    uint32_t m_uMaxGap = 3;
    bool m_bNewReadings = true;

    checked_value<bool> m_cachedEnable, m_cachedShowHold, m_cachedMaxPeak;
    checked_value<int32_t> m_cachedDisplayType;
    checked_value<unsigned> m_cachedScaleType, m_cachedKSystem;

    bool m_bHistory;
    bool m_bHistoryReplaced = false;
    checked_value<float> m_historyValue;

    // Children of the meter, deleted with it.
    std::vector<IOPanelGlyphText*> m_clipTexts;
    std::vector<std::shared_ptr<MemoryDrawContext>> m_barImages;
};

} // namespace UI
