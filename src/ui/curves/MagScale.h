#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/FloatParamMemory.h"

#include <memory>

namespace UI {

// The vertical axis model of the audio displays: maps levels in dB, and
// linear amplitudes, to pixel rows (row 0 shows the high end). Type 0 is
// linear in dB; types 1 and 2 are linear in ln(amplitude + floor). The
// visible range lives in two parameters. [UI] throughout.
class MagScale : public Object {
public:
    explicit MagScale(String sName);
    ~MagScale() override;

    value_range<float> GetRange() const;
    void SetScaleType(int nType);
    void SetRange(value_range<float> range, bool bForce, bool bNotify);
    void SetRangeLimits(value_range<float> limits);
    void SetPixelLength(int nLength);
    void ShowHomeRange();
    void Scroll(float fPixels, bool bNotify);
    void GetPixelRange(int& nFirst, int& nLast) const;

    virtual double PixelToDb(bool bClamp, double dY) const;
    virtual double DbToPixel(bool bClamp, double dDb) const;
    virtual double PixelToDbImpl(bool bClamp, double dY) const;
    virtual double DbToPixelImpl(bool bClamp, double dDb) const;
    virtual double PixelToAmplitude(bool bClamp, double dY) const;
    virtual double AmplitudeToPixel(bool bClamp, double dAmplitude) const;

    Controller::FloatParamMemory* GetLowParam() const { return m_pLowParam; }
    Controller::FloatParamMemory* GetHighParam() const { return m_pHighParam; }

    Signal<> m_sigChanged;
    int m_nPixelLength = 1;
    int m_nScaleType = 0;
    value_range<float> m_rangeAmplitude{1.f, 0.f};
    value_range<float> m_rangeLimits{-200.f, 100.f};
    value_range<float> m_rangeHome{1.f, 0.f};
    bool m_bHasHomeRange = false;
    double m_dFloor = 0;
    // y = c + h * ln(a + d); zero until first computed (never read on type 0).
    double m_dLogSlope = 0;
    double m_dInvLogSlope = 0;
    double m_dLogOffset = 0;
    bool m_bScrollLocked = false;

protected:
    // The row at the outer edge of the last pixel.
    double BottomEdge() const { return (m_nPixelLength - 1) + 0.4999; }
    double ClampPixel(double dY) const;

private:
    void UpdateAmplitudeRange();
    void UpdateLogMapping();
    void Connect();
    void Disconnect();

    std::shared_ptr<Controller::FloatParamMemory> m_spHighParam;
    std::shared_ptr<Controller::FloatParamMemory> m_spLowParam;
    Controller::FloatParamMemory* m_pHighParam;
    Controller::FloatParamMemory* m_pLowParam;
    ScopedConnection m_connHigh;
    ScopedConnection m_connLow;
};

// A magnitude scale whose dB mapping runs between the centres of the first
// and last row, for displays that must hit whole rows.
class MagScaleInt : public MagScale {
public:
    explicit MagScaleInt(String sName);

    double PixelToDbImpl(bool bClamp, double dY) const override;
    double DbToPixelImpl(bool bClamp, double dDb) const override;
};

}  // namespace UI
