#pragma once

#include "base/CheckedValue.h"
#include "dsp/filters/CrossOverDesign.h"
#include "dsp/framework/DSPCommand.h"

#include <array>
#include <cstdint>
#include <vector>

namespace DSP {
namespace CrossOver {

class CrossOver;

// Carries one crossover setting (band count, cutoffs, type, Q) to one or
// more crossover elements. The constructor (UI thread) publishes the values
// to the editor side, designs the filters and draws the editor's curves; the
// processing step only installs what was designed, without allocating.
// While the command is under way the affected parameters count a change in
// flight. The elements are not owned.
class CrossOverSetParamsBase : public DSPCommand
{
public:
    // [processing] Writes the values, installs the designs, reports the
    // latency once and ends the changes in flight. False: finished.
    bool ExecuteProcess() override;

protected:
    // [UI] Clamps the values into the parameters' ranges, then publishes,
    // designs and draws for every element (designs from the first).
    CrossOverSetParamsBase(const std::vector<CrossOver*>& vElements, unsigned int uBandCount,
                           const std::vector<float>& vCutoffs, unsigned int uType, bool bKeepState, float fQ);

private:
    std::vector<CrossOver*> m_vElements;
    unsigned int m_uType;
    unsigned int m_uBandCount;
    uint32_t m_uEffectiveBands;
    float m_fQ;
    bool m_bKeepState;
    std::vector<float> m_vCutoffs;
    std::array<std::vector<float>, kMaxBands> m_impulses;
    AnalogDesign m_analog;
    HybridDesign m_hybrid;
};

// The setting for one crossover; posted by its own editor-side hooks and by
// the multiband editor.
class CrossOverSetParamsCommand : public CrossOverSetParamsBase
{
public:
    // [UI]
    CrossOverSetParamsCommand(CrossOver* pElement, unsigned int uBandCount, const std::vector<float>& vCutoffs,
                              unsigned int uType, bool bKeepState, float fQ);
};

// The same setting for a list of crossovers; a value left invalid (or no
// cutoffs) is taken from the first element's editor side. With three or four
// bands the cutoffs in use are put in ascending order first.
class SharedCrossOverSetParamsCommand : public CrossOverSetParamsBase
{
public:
    // [UI]
    SharedCrossOverSetParamsCommand(const std::vector<CrossOver*>& vElements, checked_value<unsigned> uBandCount,
                                    const std::vector<float>& vCutoffs, checked_value<unsigned> uType,
                                    checked_value<float> fQ, bool bKeepState);

private:
    struct Resolved
    {
        unsigned int uBandCount = 1;
        std::vector<float> vCutoffs;
        unsigned int uType = 0;
        float fQ = 5.0f;
    };
    SharedCrossOverSetParamsCommand(const std::vector<CrossOver*>& vElements, const Resolved& values,
                                    bool bKeepState);
    static Resolved Resolve(const std::vector<CrossOver*>& vElements, checked_value<unsigned> uBandCount,
                            const std::vector<float>& vCutoffs, checked_value<unsigned> uType,
                            checked_value<float> fQ);
};

// [any] Puts the first uBandCount - 1 cutoffs in ascending order when three
// or four bands are in use.
void SortUsedCutoffs(unsigned int uBandCount, std::vector<float>& vCutoffs);

} // namespace CrossOver
} // namespace DSP
