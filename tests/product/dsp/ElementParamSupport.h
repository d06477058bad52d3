/*
 * Lets a test set an element's parameter by its display name from a float, whatever value type the
 * parameter holds.
 */
#pragma once

#include "dsp/framework/Element.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

// [UI] Sets the named parameter on both sides, as a state load does.
inline void SetElementParam(DSP::Element& element, const char* pName, float fValue)
{
    const auto it = element.GetParams().find(String(pName));
    // Ends only this helper on an unknown name, before the iterator is used; the calling test runs
    // on.
    ASSERT_NE(it, element.GetParams().end()) << element.GetName().CString() << ": " << pName;
    for (DSP::ElementThreadID side : {DSP::ElementThreadID(1), DSP::ElementThreadID(0)})
        std::visit(
            [&](const auto& param) {
                using Value = std::decay_t<decltype(param.GetValue(side))>;
                // Booleans switch at 0.5; an integer type would drop the fraction.
                if constexpr (std::is_same_v<Value, bool>)
                    param.SetValue(side, fValue >= 0.5f);
                else
                    param.SetValue(side, Value(fValue));
            },
            it->second);
}
