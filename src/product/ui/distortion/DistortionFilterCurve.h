#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/curves/OrvaneFilterCurve.h"

namespace Controller {
class PostFilterController;
}
namespace DSP {
namespace DistortionCanopy {
class DistortionCanopy;
}
} // namespace DSP

namespace UI {

class NimbrelSpectrumUI;

// A point of the post-filter curve: kind 0 the low shelf, 1 the high one.
class DistortionFilterPoint : public OrvaneFilterPoint {
public:
    int m_nKind = 0;
};

// The post-filter of one band and slot: a low and a high shelf as two
// points on their combined response over the spectrum. A point drag sets
// cutoff and gain, its handles the Q (shown as "Slope"); each committed
// edit leaves "Filter %2: Freq %3, Q %4" on m_sigHistoryText. UI thread
// only.
class DistortionFilterCurve : public OrvaneFilterCurve, public PluginWindow {
public:
    DistortionFilterCurve(Frame* pFrame, Window* pParent, const String& name, FreqScale* pFreqScale,
                          MagScale* pMagScale, MagScale* pSpectrumMagScale,
                          DSP::DistortionCanopy::DistortionCanopy* pCanopy);
    ~DistortionFilterCurve() override;

    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool RightDown(const Point& point, unsigned uFlags) override;
    void OnPointChanged(unsigned uIndex, bool bPointMoved, bool bXHandleChanged, bool bYHandleChanged) override;
    void OnPointDoubleClick() override;
    void CommitEdit() override;
    bool UsePalettePointColors() override { return false; }
    void GetPointResponse(unsigned uIndex, std::vector<float>& vResponse) override;
    void GetCompositeResponse(std::vector<float>& vResponse) override;
    String FormatXReadout(unsigned uIndex) override;
    String FormatYReadout(unsigned uIndex) override;
    void FormatHandleReadout() override;

    void SetBand(bool bMultiband, unsigned uBand, unsigned uSlot);
    void UpdatePoints();
    void UpdateSpectrumVisibility();
    // Back to the selected shelf's defaults; with bCommit an undo text.
    void ResetSelectedPoint(bool bCommit);

    Controller::PostFilterController* GetController() const { return m_pController; }
    NimbrelSpectrumUI* GetSpectrum() const { return m_pSpectrum; }

    // The handle distance of a Q and back, on the 10 to 50 pixel range.
    static int QToHandle(float fQ);
    static float HandleToQ(int nHandle);

    Signal<const String&> m_sigHistoryText;
    Signal<> m_sigSpectrumOptionsRequested;

private:
    std::shared_ptr<OrvaneControlPoint> MakePoint(int nKind);
    String ParamName(const char* pPattern) const;
    void WriteParam(const char* pPattern, float fValue);
    float PixelToFrequency(int x) const;
    int SelectedKind() const;

    DSP::DistortionCanopy::DistortionCanopy* m_pCanopy;
    NimbrelSpectrumUI* m_pSpectrum = nullptr;
    Controller::BoolParam* m_pEnableMiniSpectrum = nullptr;
    Controller::BoolParam* m_pEnableMeters = nullptr;
    bool m_bBound = false;
    bool m_bMultiband = true;
    unsigned m_uBand = 0;
    unsigned m_uSlot = 0;
    Controller::PostFilterController* m_pController = nullptr;
};

} // namespace UI
