/*
 * Puts a whole element set into a demanding configuration for tests. SetHeavyParams switches the
 * stages on through SetElementParam, by parameter name, while FirstFactoryImpulse finds an impulse
 * file for the box modeler. The two are independent, and the caller does the loading of the
 * impulse itself.
 */
#pragma once

#include "dsp/boxmodeler/BoxModeler.h"
#include "dsp/boxmodeler/BoxModelsLoader.h"
#include "dsp/delay/Delay.h"
#include "dsp/filters/PreFilter.h"
#include "dsp/framework/Element.h"
#include "product/dsp/DSPSet.h"
#include "product/dsp/DistortionCanopy.h"
#include "product/dsp/Limiter.h"
#include "product/dsp/ScrallDynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

// [UI] Sets the named parameter on both sides, as a state load does.
inline void SetElementParam(DSP::Element& element, const char* pName, float fValue)
{
    const auto it = element.GetParams().find(String(pName));
    // A misspelt name fails the test here, but the assertion returns from this helper only, so the
    // settings after it are still made.
    ASSERT_NE(it, element.GetParams().end()) << element.GetName().CString() << ": " << pName;
    for (DSP::ElementThreadID side : {DSP::ElementThreadID(1), DSP::ElementThreadID(0)})
        std::visit(
            [&](const auto& param) {
                using Value = std::decay_t<decltype(param.GetValue(side))>;
                // The value type is known only inside the visitor. For a boolean 1.0f gives true
                // and 0.0f false; other types are converted directly.
                if constexpr (std::is_same_v<Value, bool>)
                    param.SetValue(side, fValue >= 0.5f);
                else
                    param.SetValue(side, Value(fValue));
            },
            it->second);
}

// The heavy setting's parameters: both filters with modulation, distortion in
// four oversampled bands, the box modeler on, dynamics in four bands, delay
// and limiter with lookahead.
inline void SetHeavyParams(DSP::DSPSet& set)
{
    // The casts give both entries the one type that the braced list needs.
    for (DSP::Element* pFilter : {static_cast<DSP::Element*>(set.GetPrimaryFilter().get()),
                                  static_cast<DSP::Element*>(set.GetSecondaryFilter().get())}) {
        SetElementParam(*pFilter, "Bypass", 0.0f);
        SetElementParam(*pFilter, "Trigger Type: Filter 2", 1.0f);
        SetElementParam(*pFilter, "LFO Freq: Filter 2", 7.0f);
        SetElementParam(*pFilter, "Filter Gain: Filter 2", 6.0f);
        SetElementParam(*pFilter, "Trigger Type: Filter 4", 2.0f);
        SetElementParam(*pFilter, "Filter Gain: Filter 4", -6.0f);
    }
    SetElementParam(*set.GetDistortion(), "Module Bypass", 0.0f);
    SetElementParam(*set.GetDistortion(), "Enable Multiband", 1.0f);
    SetElementParam(*set.GetDistortion(), "Oversampling", 1.0f);
    // The band count belongs to the crossover, a separate element, so Enable Multiband on the
    // distortion does not set it. Dynamics is set up in the same two places.
    SetElementParam(*set.GetDistortionCrossover(), "Number of Bands", 4.0f);
    // Only lifts the bypass; no impulse is chosen here.
    SetElementParam(*set.GetBoxModeler(), "Bypass", 0.0f);
    SetElementParam(*set.GetDynamics(), "Bypass", 0.0f);
    SetElementParam(*set.GetDynamics(), "Enable Multiband", 1.0f);
    SetElementParam(*set.GetDynamics(), "Band 2 Comp Ratio", 4.0f);
    SetElementParam(*set.GetDynamics(), "Band 2 Comp Threshold", -30.0f);
    SetElementParam(*set.GetDynamicsCrossover(), "Number of Bands", 4.0f);
    SetElementParam(*set.GetDelay(), "Bypass", 0.0f);
    SetElementParam(*set.GetDelay(), "Wet Gain", -6.0f);
    SetElementParam(*set.GetDelay(), "Feedback", 60.0f);
    // OnOff runs the other way round from the Bypass switches above: 1 turns the limiter on.
    SetElementParam(*set.GetLimiter(), "OnOff", 1.0f);
    SetElementParam(*set.GetLimiter(), "Zero Latency", 0.0f);
}

// The path of the first factory impulse, with the set's library pointed at
// the build's factory impulses; empty (and the test failed) when there is none.
inline FilePath FirstFactoryImpulse(DSP::DSPSet& set)
{
    DSP::BoxModelsLoader::BoxModelsLoader& library = *set.GetBoxModelsLoader();
    // Points one level above the factory folder, so that the folder itself is listed as a
    // category.
    library.SetImpulseFolder(String((std::string(SCRALL_FACTORY_IMPULSE_DIR) + "/..").c_str()));
    const std::vector<String> categories = library.GetCategoryNames();
    const auto itFactory = std::find(categories.begin(), categories.end(), String("Factory"));
    if (itFactory == categories.end()) {
        // ADD_FAILURE records the failure and goes on, which works in a function that returns a
        // value, where ASSERT macros do not compile.
        ADD_FAILURE() << "no factory impulses in " << SCRALL_FACTORY_IMPULSE_DIR;
        return FilePath();
    }
    // The library addresses categories by their position in the list of names.
    const uint32_t uFactory = uint32_t(itFactory - categories.begin());
    // Makes sure that model 0 exists before its path is asked for.
    if (library.GetModelNames(uFactory).empty()) {
        ADD_FAILURE() << "no factory models in " << SCRALL_FACTORY_IMPULSE_DIR;
        return FilePath();
    }
    return library.GetModelImpulsePath(uFactory, 0);
}
