/*
 * Shapes a signal with a high-pass and then a low-pass section per channel. The setters and the
 * constructor go through UpdateHighPass or UpdateLowPass, which fill a member vector with six
 * coefficients, copied or designed, and have Load hand it to that section's filters. The first
 * coefficients come from a process-wide store behind a lock, which construction uses and the
 * setters and Process do not. A filter starts disabled, so Process does nothing until
 * SetEnabled(true).
 */
#include "dsp/dynamics/SidechainFilter.h"

#include "dsp/toolkit/IIRDesign.h"
#include "dsp/toolkit/IIRDesignSet.h"
#include "dsp/toolkit/IIRFilter.h"

#include <array>
#include <deque>
#include <mutex>

namespace DSP {
namespace Dynamics {

namespace {
// Also the number of doubles read from a caller's pCoefficients, so a shorter array would be read
// past its end.
constexpr size_t kSectionSize = 6;

// The sections a filter starts from, designed for its rate and settings.
struct StartingSections {
    float m_fRate, m_fHighPassFreq, m_fHighPassQ, m_fLowPassFreq, m_fLowPassQ;
    std::array<double, kSectionSize> m_aHighPass, m_aLowPass;
};

// Every filter starts at the same settings, so the process designs them once
// per rate; the kept sections never change and stay where they are.
const StartingSections& KeptStartingSections(float fRate, float fHighPassFreq, float fHighPassQ, float fLowPassFreq,
                                             float fLowPassQ, IIRDesign& design)
{
    static std::mutex lock;
    // A deque, because push_back leaves references to its elements valid; a vector could move them
    // and break references handed out earlier.
    static std::deque<StartingSections> kept;
    // Held through the design too, so two filters built at once for one rate cannot both add an
    // entry.
    std::lock_guard<std::mutex> guard(lock);
    for (const StartingSections& sections : kept)
        if (sections.m_fRate == fRate && sections.m_fHighPassFreq == fHighPassFreq &&
            sections.m_fHighPassQ == fHighPassQ && sections.m_fLowPassFreq == fLowPassFreq &&
            sections.m_fLowPassQ == fLowPassQ)
            return sections;
    StartingSections sections{fRate, fHighPassFreq, fHighPassQ, fLowPassFreq, fLowPassQ, {}, {}};
    design.DesignHighPass(sections.m_aHighPass.data(), fHighPassFreq, fHighPassQ);
    design.DesignLowPass(sections.m_aLowPass.data(), fLowPassFreq, fLowPassQ);
    kept.push_back(sections);
    return kept.back();
}
} // namespace

SidechainFilter::SidechainFilter(uint32_t uChannels, IIRDesignSet* pDesignSet, float fSampleRate)
    : m_fSampleRate(fSampleRate)
    , m_uChannels(uChannels)
    , m_pDesign(CreateDesign(0, pDesignSet, fSampleRate))
{
    // Sized here so that a redesign on the processing thread never allocates.
    m_HighPassCoeffs.reserve(kSectionSize);
    m_LowPassCoeffs.reserve(kSectionSize);
    for (uint32_t c = 0; c < uChannels; ++c) {
        m_HighPass.push_back(std::make_shared<IIRFilter>(2, nullptr, 1, 1));
        m_LowPass.push_back(std::make_shared<IIRFilter>(2, nullptr, 1, 1));
    }
    // Needs the filters pushed above, since the updates load into whatever the vectors hold. A
    // second filter at 48000 Hz finds the first one's entry and designs nothing.
    const StartingSections& sections = KeptStartingSections(fSampleRate, m_fHighPassFreq, m_fHighPassQ,
                                                            m_fLowPassFreq, m_fLowPassQ, *m_pDesign);
    UpdateHighPass(sections.m_aHighPass.data());
    UpdateLowPass(sections.m_aLowPass.data());
}

SidechainFilter::~SidechainFilter() = default;

std::shared_ptr<IIRDesign> SidechainFilter::CreateDesign(int nKind, IIRDesignSet* pDesignSet, float fSampleRate)
{
    if (pDesignSet == nullptr)
        return std::make_shared<IIRDesign>(fSampleRate);
    return nKind == 0 ? pDesignSet->GetPrimary(fSampleRate) : pDesignSet->GetSecondary(fSampleRate);
}

void SidechainFilter::DesignHighPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency, float fQ)
{
    coefficients.resize(kSectionSize, 0.0);
    design.DesignHighPass(coefficients.data(), fFrequency, fQ);
}

void SidechainFilter::DesignLowPass(std::vector<double>& coefficients, IIRDesign& design, float fFrequency, float fQ)
{
    coefficients.resize(kSectionSize, 0.0);
    design.DesignLowPass(coefficients.data(), fFrequency, fQ);
}

void SidechainFilter::SetHighPass(checked_value<float> frequency, checked_value<float> q, const double* pCoefficients)
{
    // An invalid value keeps the stored one: on a new filter, a valid 80 Hz with an invalid Q
    // designs for 80 Hz and 0.707. Valid values are stored even when pCoefficients is given, so a
    // later call with null designs from them.
    if (frequency.m_bValid)
        m_fHighPassFreq = frequency.m_val;
    if (q.m_bValid)
        m_fHighPassQ = q.m_val;
    UpdateHighPass(pCoefficients);
}

void SidechainFilter::SetLowPass(checked_value<float> frequency, checked_value<float> q, const double* pCoefficients)
{
    if (frequency.m_bValid)
        m_fLowPassFreq = frequency.m_val;
    if (q.m_bValid)
        m_fLowPassQ = q.m_val;
    UpdateLowPass(pCoefficients);
}

void SidechainFilter::UpdateHighPass(const double* pCoefficients)
{
    // pCoefficients must not point into m_HighPassCoeffs, as assign forbids a range from the
    // vector itself.
    if (pCoefficients != nullptr)
        m_HighPassCoeffs.assign(pCoefficients, pCoefficients + kSectionSize);
    else
        DesignHighPass(m_HighPassCoeffs, *m_pDesign, m_fHighPassFreq, m_fHighPassQ);
    Load(m_HighPass, m_HighPassCoeffs);
}

void SidechainFilter::UpdateLowPass(const double* pCoefficients)
{
    if (pCoefficients != nullptr)
        m_LowPassCoeffs.assign(pCoefficients, pCoefficients + kSectionSize);
    else
        DesignLowPass(m_LowPassCoeffs, *m_pDesign, m_fLowPassFreq, m_fLowPassQ);
    Load(m_LowPass, m_LowPassCoeffs);
}

void SidechainFilter::Load(std::vector<std::shared_ptr<IIRFilter>>& filters, const std::vector<double>& coefficients)
{
    if (coefficients.empty() || m_uChannels == 0)
        return;
    // Coefficient changes keep the running states: no click on a sweep.
    for (auto& pFilter : filters)
        pFilter->SetCoefficients(coefficients.data(), true);
}

void SidechainFilter::SetEnabled(bool bEnabled)
{
    // Repeating the current state changes nothing; the states are cleared only on the step from on
    // to off.
    if (bEnabled == m_bEnabled)
        return;
    m_bEnabled = bEnabled;
    if (!bEnabled)
        Reset();
}

void SidechainFilter::Process(uint32_t uFrames, const float* const* ppInputs, float* const* ppOutputs)
{
    // Leaves ppOutputs unwritten, so separate output buffers keep their old content while
    // disabled.
    if (!m_bEnabled)
        return;
    for (uint32_t c = 0; c < m_uChannels; ++c) {
        m_HighPass[c]->Process(uFrames, ppInputs[c], ppOutputs[c]);
        // Works on the high-pass result already in the output buffer, so the pair needs no scratch
        // buffer.
        m_LowPass[c]->ProcessInPlace(uFrames, ppOutputs[c]);
    }
}

// Settings, coefficient vectors and the enabled flag stay as they are.
void SidechainFilter::Reset()
{
    for (auto& pFilter : m_HighPass)
        pFilter->Reset();
    for (auto& pFilter : m_LowPass)
        pFilter->Reset();
}

} // namespace Dynamics
} // namespace DSP
