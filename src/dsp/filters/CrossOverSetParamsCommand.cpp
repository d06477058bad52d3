/*
 * Turns one crossover setting into finished filter designs on the UI thread and hands them over on
 * the processing thread. The base constructor clamps the values, marks the parameters as changing,
 * publishes to each element and then designs from the first element's settings, leaving the
 * results in members. ExecuteProcess copies these into the elements, cut to each one's band slots,
 * and removes the marks. A command built with elements therefore has to be executed once, or the
 * marks stay.
 */
#include "dsp/filters/CrossOverSetParamsCommand.h"

#include "dsp/filters/CrossOver.h"
#include "dsp/toolkit/PartConvNoLock.h"

#include <algorithm>

namespace DSP {
namespace CrossOver {

namespace {

constexpr ElementThreadID kUISide = 1;
// The parameters a setting changes, in the order their changes are marked.
constexpr uint32_t kSettingParams[] = {CrossOver::kBandCount, CrossOver::kType, CrossOver::kCutoff1,
                                       CrossOver::kCutoff1 + 1, CrossOver::kCutoff1 + 2, CrossOver::kQ};

// The editor side polls the processing-side storage concurrently.
template <typename T>
void StoreRelaxed(T* pValue, T value)
{
    __atomic_store(pValue, &value, __ATOMIC_RELAXED);
}

// Into [lo, hi]; NaN becomes lo.
float Limit(float f, float lo, float hi) { return f >= lo ? std::min(f, hi) : lo; }

} // namespace

// Exchange sort in place. With three bands, {3000, 200, 8000} has two cutoffs in use and becomes
// {200, 3000, 8000}; the last one keeps its place whatever its value. Counts below three use at
// most one cutoff, and returning early also keeps uBandCount - 1 from wrapping at zero.
void SortUsedCutoffs(unsigned int uBandCount, std::vector<float>& vCutoffs)
{
    if (uBandCount < 3)
        return;
    const size_t uUsed = std::min<size_t>(uBandCount - 1, vCutoffs.size());
    for (size_t i = 0; i < uUsed; ++i)
        for (size_t j = i + 1; j < uUsed; ++j)
            if (vCutoffs[j] < vCutoffs[i])
                std::swap(vCutoffs[i], vCutoffs[j]);
}

CrossOverSetParamsBase::CrossOverSetParamsBase(const std::vector<CrossOver*>& vElements, unsigned int uBandCount,
                                               const std::vector<float>& vCutoffs, unsigned int uType,
                                               bool bKeepState, float fQ)
    : m_vElements(vElements),
      m_uType(std::min(uType, 2u)),
      m_uBandCount(uBandCount),
      m_uEffectiveBands(uBandCount),
      m_fQ(Limit(fQ, 1.0f, 40.0f)),
      m_bKeepState(bKeepState),
      m_vCutoffs(vCutoffs.begin(), vCutoffs.begin() + std::min<size_t>(vCutoffs.size(), 3))
{
    // Removal keeps the order, so the first non-null element supplies the limits and settings. A
    // list of nulls ends up empty, and both steps of the command then leave the elements alone.
    m_vElements.erase(std::remove(m_vElements.begin(), m_vElements.end(), nullptr), m_vElements.end());
    if (m_vElements.empty())
        return;
    CrossOver& first = *m_vElements.front();
    m_uBandCount = std::clamp(uBandCount, 1u, first.GetBandSlots());
    m_uEffectiveBands = m_uBandCount;
    for (float& f : m_vCutoffs)
        f = Limit(f, 20.0f, 20000.0f);

    // Marks all six parameters before anything is published, even if fewer than three cutoffs were
    // given. ExecuteProcess walks the same table, so each mark is removed exactly once.
    for (CrossOver* pElement : m_vElements)
        for (uint32_t uIndex : kSettingParams)
            pElement->AddPendingChange(uIndex);
    for (CrossOver* pElement : m_vElements) {
        pElement->PublishEnumToUI(CrossOver::kBandCount, m_uBandCount);
        for (size_t j = 0; j < m_vCutoffs.size(); ++j)
            pElement->PublishFloatToUI(CrossOver::kCutoff1 + uint32_t(j), m_vCutoffs[j]);
        pElement->PublishEnumToUI(CrossOver::kType, m_uType);
        pElement->PublishFloatToUI(CrossOver::kQ, m_fQ);
    }

    // Reads back from the editor side, so this must follow the publishing loop; otherwise the
    // designs would use the previous setting.
    const CrossOverSettings s = first.GetSettings(kUISide);
    const uint32_t E = s.EffectiveBandCount();
    m_uEffectiveBands = E;
    // Analog designs always: an element that lacks the chosen type runs them.
    DesignAnalog(s, m_analog);
    const bool bDigital = m_uType == CrossOver::kDigital && first.IsDigitalAvailable();
    const bool bHybrid = m_uType == CrossOver::kHybrid && first.IsHybridAvailable();
    if (bDigital) {
        // All kMaxBands responses are designed, not just the effective ones, because SetImpulse is
        // later given kMaxBands pointers.
        for (uint32_t b = 0; b < kMaxBands; ++b) {
            m_impulses[b].assign(kDigitalTaps, 0.0f);
            DesignDigitalBand(s, b, *first.m_pEditorFir, first.m_editorMask.data(), m_impulses[b].data());
        }
    } else if (bHybrid) {
        DesignHybrid(s, E, m_hybrid);
    }

    std::array<const float*, kMaxBands> impulses;
    for (uint32_t b = 0; b < kMaxBands; ++b)
        impulses[b] = m_impulses[b].data();
    for (CrossOver* pElement : m_vElements)
        pElement->DrawCurves(s, E, bDigital, bHybrid, m_analog, m_hybrid, impulses);
}

bool CrossOverSetParamsBase::ExecuteProcess()
{
    if (m_vElements.empty())
        return false;
    const uint32_t E = m_uEffectiveBands;
    for (CrossOver* pElement : m_vElements) {
        CrossOver& x = *pElement;
        // The count was clamped to the first element's slots, and another element may have fewer.
        // With four bands requested, an element with two slots stores 2 and then takes at most 2
        // effective bands, which is why the count is written first.
        StoreRelaxed(&x.m_uBandCount, std::min(m_uBandCount, x.GetBandSlots()));
        x.m_uEffectiveBands = std::min(E, x.m_uBandCount);
        StoreRelaxed(&x.m_uType, m_uType);
        for (size_t j = 0; j < m_vCutoffs.size(); ++j)
            x.StoreFloatForProcessing(CrossOver::kCutoff1 + uint32_t(j), m_vCutoffs[j]);
        x.StoreFloatForProcessing(CrossOver::kQ, m_fQ);
        x.SetFixedBlock();

        x.m_analog = m_analog;
        for (uint32_t b = 0; b < x.m_uEffectiveBands; ++b)
            x.InstallAnalogBand(b, m_analog.bands[b], m_analog.displayGain[b], m_analog.appliedGain[b]);
        // The size test fails when no digital design was made for the first element, as m_impulses
        // is then empty; the convolver keeps the impulses it has.
        if (x.IsDigitalActive() && x.m_pConvolver && m_impulses[0].size() == kDigitalTaps) {
            const float* pImpulses[kMaxBands];
            for (uint32_t b = 0; b < kMaxBands; ++b)
                pImpulses[b] = m_impulses[b].data();
            const bool bKeep = m_bKeepState && x.m_pConvolver->GetImpulseLength() == kDigitalTaps;
            x.m_pConvolver->SetImpulse(kDigitalTaps, pImpulses, bKeep, true);
            if (!bKeep)
                x.m_bConvolverClean = true;
        }
        // Bands need one split fewer than their number, so four bands install splits 0 to 2 and a
        // single band has nothing to install.
        if (x.IsHybridActive() && x.m_uEffectiveBands > 1) {
            x.m_hybrid = m_hybrid;
            for (uint32_t i = 0; i + 1 < x.m_uEffectiveBands; ++i)
                x.InstallHybridSplit(i, m_hybrid.splits[i], m_hybrid.alignment[i], m_hybrid.downstream[i],
                                     m_hybrid.padding[i]);
        }
        x.UpdateLatency();
    }
    m_vElements.front()->GetHost()->LatencyChanged(0);
    // Comes last, so that a parameter counts as changing until its new value is stored in every
    // element.
    for (CrossOver* pElement : m_vElements)
        for (uint32_t uIndex : kSettingParams)
            pElement->RemovePendingChange(uIndex);
    return false;
}

CrossOverSetParamsCommand::CrossOverSetParamsCommand(CrossOver* pElement, unsigned int uBandCount,
                                                     const std::vector<float>& vCutoffs, unsigned int uType,
                                                     bool bKeepState, float fQ)
    : CrossOverSetParamsBase(std::vector<CrossOver*>{pElement}, uBandCount, vCutoffs, uType, bKeepState, fQ)
{
}

// Resolve runs before the base is constructed, since the base needs final values; the private
// constructor spreads that one result over several base arguments.
SharedCrossOverSetParamsCommand::SharedCrossOverSetParamsCommand(const std::vector<CrossOver*>& vElements,
                                                                 checked_value<unsigned> uBandCount,
                                                                 const std::vector<float>& vCutoffs,
                                                                 checked_value<unsigned> uType,
                                                                 checked_value<float> fQ, bool bKeepState)
    : SharedCrossOverSetParamsCommand(vElements, Resolve(vElements, uBandCount, vCutoffs, uType, fQ), bKeepState)
{
}

SharedCrossOverSetParamsCommand::SharedCrossOverSetParamsCommand(const std::vector<CrossOver*>& vElements,
                                                                 const Resolved& values, bool bKeepState)
    : CrossOverSetParamsBase(vElements, values.uBandCount, values.vCutoffs, values.uType, bKeepState, values.fQ)
{
}

// An empty list yields the defaults of Resolved, and the base then publishes nothing.
SharedCrossOverSetParamsCommand::Resolved SharedCrossOverSetParamsCommand::Resolve(
    const std::vector<CrossOver*>& vElements, checked_value<unsigned> uBandCount, const std::vector<float>& vCutoffs,
    checked_value<unsigned> uType, checked_value<float> fQ)
{
    Resolved r;
    const CrossOver* pFirst = vElements.empty() ? nullptr : vElements.front();
    if (!pFirst)
        return r;
    r.uBandCount = uBandCount.m_bValid ? uBandCount.m_val : pFirst->GetEnumParam(kUISide, CrossOver::kBandCount);
    r.uType = uType.m_bValid ? uType.m_val : pFirst->GetEnumParam(kUISide, CrossOver::kType);
    r.fQ = fQ.m_bValid ? fQ.m_val : pFirst->GetFloatParam(kUISide, CrossOver::kQ);
    r.vCutoffs = vCutoffs;
    // All or nothing: a list with one or two cutoffs is passed on as it is, and the others are not
    // filled in.
    if (r.vCutoffs.empty())
        for (uint32_t i = 0; i < 3; ++i)
            r.vCutoffs.push_back(pFirst->GetFloatParam(kUISide, CrossOver::kCutoff1 + i));
    SortUsedCutoffs(r.uBandCount, r.vCutoffs);
    return r;
}

} // namespace CrossOver
} // namespace DSP
