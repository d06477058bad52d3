#pragma once

#include "dsp/filters/FilterState.h"
#include "ui/curves/FreqScale.h"
#include "ui/curves/MagScale.h"
#include "ui/curves/OrvaneControlCurve.h"
#include "ui/graphics/VectorRenderer.h"

#include <array>
#include <vector>

namespace UI {

class Box;
class Text;

// The points of a filter curve; the module editors derive their kinds.
class OrvaneFilterPoint : public OrvaneControlPoint {};

// The editable filter display: a control-point curve over a frequency and a
// level axis that draws the whole filter's and the selected node's response
// in dB, one frequency per pixel column, shades what the filter cannot
// reach and runs the Option-drag audition filter. [UI].
class OrvaneFilterCurve : public OrvaneControlCurve {
public:
    typedef DSP::ScrallShared::Filter::TransferFunction TransferFunction;

    OrvaneFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale, MagScale* pMagScale,
                      bool bCacheTexts, Controller::BoolParam* pMetersEnabled);
    ~OrvaneFilterCurve() override;

    void Paint(DrawContext& dc) override;
    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point& point, unsigned uFlags) override;
    bool LeftUp(const Point& point, unsigned uFlags) override;
    bool Move(const Point& point, unsigned uFlags) override;
    bool Wheel(const Point& point, int nDelta, unsigned uFlags) override;
    void OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged) override;
    void OnSelectionChanged() override;

    virtual void UpdateResponse();
    virtual checked_value<float> GetMaxFreq() { return checked_value<float>(); }
    virtual void GetAltSoloResponse(std::vector<float>& vResponse) { (void)vResponse; }
    virtual void SetAltSolo(int nActive, checked_value<float> freq, checked_value<float> gain);
    virtual bool IsAltSoloEnabled() { return false; }
    virtual float GetAltSoloFreq() { return 0.0f; }
    virtual float GetAltSoloQ() { return 0.0f; }
    virtual void SetAltSoloQ(float fQ) { (void)fQ; }
    virtual value_range<float> GetAltSoloQRange() { return value_range<float>(1.0f, 0.0f); }
    virtual void GetPointResponse(unsigned uIndex, std::vector<float>& vResponse) = 0;
    virtual void GetCompositeResponse(std::vector<float>& vResponse) = 0;
    virtual String FormatXReadout(unsigned uIndex) = 0;
    virtual String FormatYReadout(unsigned uIndex) = 0;
    virtual void FormatHandleReadout() {}
    virtual String FormatAltSoloFreq(float fHz);

    void UpdateShadingAndGrid();
    void SetSampleRate(float fHz);
    std::shared_ptr<OrvaneFilterPoint> GetFilterPoint(unsigned uIndex) const;

    checked_value<int> FreqToPixel(float fHz, bool bClamp) const;
    float PixelToFreq(int x, bool bClamp) const;
    int MagToPixel(float fDb, bool bClamp) const;
    float MagToPixelF(float fDb, bool bClamp) const;
    float PixelToMag(int y, bool bClamp) const;
    value_range<float> GetFreqRange() const;

    void RebuildFrequencyGrid();
    void RecomputeResponses();
    void AddBiquadResponse(const double* pCoefficients, size_t uCount, std::vector<float>& vResponse) const;
    void AddScaledBiquadResponse(const double* pSection, std::vector<float>& vResponse, unsigned uMultiplier) const;
    void AddTransferFunctionResponse(const TransferFunction& tf, std::vector<float>& vResponse) const;
    void ResponseToPixels(const std::vector<float>& vDb, std::vector<float>& vY) const;
    float GetCompositePixelAt(unsigned uColumn, bool bClamp);

    Box* GetShadingBox() const { return m_pShadingBox; }
    Text* GetAltSoloFreqText() const { return m_pAltSoloFreqText; }
    Text* GetAltSoloGainText() const { return m_pAltSoloGainText; }

    Signal<const Point&> m_sigMouseMoved;
    Signal<int> m_sigAltSolo;
    float m_fSampleRate = 44100.0f;
    FreqScale* m_pFreqScale;
    MagScale* m_pMagScale;
    bool m_bCrosshairBelow = false;
    bool m_bConstructed = false;
    uint32_t m_activeColor = 0, m_activeAuxColor = 0, m_compositeColor = 0, m_shadingColor = 0;
    uint8_t m_shadingAlpha = 0;

    std::vector<float> m_gridFreqs;
    // cos(-w), cos(-2w), sin(-w), sin(-2w) per column.
    std::vector<std::array<double, 4>> m_gridPhasors;
    struct GridKey {
        checked_value<int> rate;
        checked_value<unsigned> columns;
        checked_value<value_range<float>> range;
        checked_value<int> scaleType;
    } m_gridKey;

    checked_value<float> m_maxFreq;
    checked_value<Point> m_lastSize;
    std::vector<float> m_compositeY;
    std::vector<float> m_selectedY;
    checked_value<Point> m_altSoloPoint;
    std::vector<float> m_altSoloY;

protected:
    void PlaceShadingBox();
    void UpdatePointReadouts();
    void UpdateAltSolo();
    // The stroke's coverage is kept in kept: the curves stay while the
    // spectrum beneath them repaints on every tick.
    void DrawResponse(DrawContext& dc, const std::vector<float>& vY, uint32_t uColor, bool bBars,
                      StrokeCoverage& kept);

private:
    size_t GridSize() const { return m_gridPhasors.size(); }

    Box* m_pShadingBox = nullptr;
    Text* m_pAltSoloFreqText = nullptr;
    Text* m_pAltSoloGainText = nullptr;
    StrokeCoverage m_selectedStroke, m_compositeStroke, m_altSoloStroke;
};

}  // namespace UI
