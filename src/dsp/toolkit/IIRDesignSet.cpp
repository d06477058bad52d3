/*
 * Both getters share one find-or-create helper but pass it separate maps, so a rate asked of both
 * yields two distinct design objects.
 */
#include "dsp/toolkit/IIRDesignSet.h"

#include "dsp/toolkit/IIRDesign.h"

namespace DSP {

namespace {

std::shared_ptr<IIRDesign> Lookup(std::map<float, std::shared_ptr<IIRDesign>>& cache, float fSampleRate)
{
    auto it = cache.find(fSampleRate);
    // A miss builds the design; later requests for that rate share it.
    if (it == cache.end())
        it = cache.emplace(fSampleRate, std::make_shared<IIRDesign>(fSampleRate)).first;
    return it->second;
}

} // namespace

IIRDesignSet::IIRDesignSet() = default;
IIRDesignSet::~IIRDesignSet() = default;

std::shared_ptr<IIRDesign> IIRDesignSet::GetPrimary(float fSampleRate)
{
    return Lookup(m_Primary, fSampleRate);
}

std::shared_ptr<IIRDesign> IIRDesignSet::GetSecondary(float fSampleRate)
{
    return Lookup(m_Secondary, fSampleRate);
}

} // namespace DSP
