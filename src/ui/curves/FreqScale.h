#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "params/FloatParamMemory.h"

#include <memory>

namespace UI {

// The horizontal axis model of the audio displays: maps frequencies to pixels
// and back under one of six warps, over equal sections of the axis. The
// visible range lives in two parameters so controls and view state can bind
// to its ends. [UI] throughout.
class FreqScale : public Object {
public:
    FreqScale(String sName, bool bReversed);
    ~FreqScale() override;

    value_range<float> GetRange() const;
    void SetScaleType(int nType);
    void SetPixelLength(int nLength);
    void SetRangeLimits(value_range<float> limits);
    void SetRange(value_range<float> range, bool bForce);
    void ShowHomeRange();
    checked_value<value_range<float>> GetHomeRange() const;
    void Scroll(float fPixels);

    // First and last absolute pixel of a section; (1, 0) for none.
    void GetSection(unsigned uSection, int& nFirst, int& nLast) const;
    double FreqToSectionPosition(double dFreq) const;
    double SectionPositionToFreq(bool bClamp, double dPosition) const;
    checked_value<int> FreqToPixel(unsigned uSection, bool bClamp, double dFreq) const;
    checked_value<double> FreqToPixelExact(unsigned uSection, double dFreq) const;
    double PixelToFreq(unsigned uSection, bool bClamp, double dPixel) const;

    Controller::FloatParamMemory* GetMinParam() const { return m_pMinParam; }
    Controller::FloatParamMemory* GetMaxParam() const { return m_pMaxParam; }

    Signal<> m_sigChanged;
    bool m_bReversed;
    int m_nScaleType = 1;
    int m_nSections = 0;
    int m_nPixelLength = 1;
    value_range<float> m_rangeLimits{1.f, 0.f};
    value_range<float> m_rangeHome{1.f, 0.f};
    bool m_bHasHomeRange = false;

private:
    double Warp(double dFreq) const;
    double Unwarp(double dValue) const;
    // The last pixel offset within a section (w - 1).
    int SectionSpan() const;
    void Connect();
    void Disconnect();

    std::shared_ptr<Controller::FloatParamMemory> m_spMaxParam;
    std::shared_ptr<Controller::FloatParamMemory> m_spMinParam;
    Controller::FloatParamMemory* m_pMaxParam;
    Controller::FloatParamMemory* m_pMinParam;
    ScopedConnection m_connMax;
    ScopedConnection m_connMin;
};

// ln(x), with -1e35 for |x| < 1e-36 so a zero never gives -inf or NaN.
double SafeLn(double dX);

// Equality of visible ranges: equal spans (an inverted range spans 0) and
// equal smaller ends.
bool RangesEqual(const value_range<float>& a, const value_range<float>& b);

}  // namespace UI
