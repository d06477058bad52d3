#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"
#include "dsp/framework/ElementParam.h"

#include <cstdint>
#include <map>
#include <utility>
#include <variant>
#include <vector>

namespace DSP {
class Element;
}

namespace Preset {

// The element parameter handle kind of each entry type.
template <typename T>
struct PresetParamHandle {
    typedef DSP::ElementParam<T> Type;
};
template <>
struct PresetParamHandle<unsigned int> {
    typedef DSP::ElementParamEnum Type;
};

// One carried element parameter: its value in the preset, the slider or
// check-box link a document may give it, and the handle of the parameter
// it was made from (copies share the parameter's implementation).
template <typename T>
struct PresetParam {
    checked_value<T> m_value;
    checked_value<T> m_start;
    checked_value<T> m_end;
    String m_strCategory;
    checked_value<unsigned int> m_sliderID;
    checked_value<unsigned int> m_checkBoxID;
    checked_value<unsigned int> m_scale;
    bool m_bInvert = false;
    bool m_bSpare = false;
    typename PresetParamHandle<T>::Type m_param;

    // A value taken from a document drops every link.
    void ClearLinks()
    {
        m_start = checked_value<T>();
        m_end = checked_value<T>();
        m_sliderID = checked_value<unsigned int>();
        m_checkBoxID = checked_value<unsigned int>();
        m_scale = checked_value<unsigned int>();
        m_bInvert = false;
        m_bSpare = false;
    }
};

// Index 0 float, 1 flag, 2 enumeration: the kind of the element parameter.
typedef std::variant<PresetParam<float>, PresetParam<bool>, PresetParam<unsigned int>> PresetParamValue;
// (element ID, parameter ID), ordered by element ID first, byte order.
typedef std::pair<String, String> PresetParamKey;
typedef std::map<PresetParamKey, PresetParamValue> PresetParamMap;

// The extra state of one element as a preset carries it.
struct PresetExtraBytes {
    DSP::Element* m_pElement = nullptr; // owned by the element set
    std::vector<uint8_t> m_bytes;
    // Empty: neither written nor applied.
    String m_strCategory;
};

struct PresetSlider {
    String m_strName;
    uint32_t m_id = 0;
    uint32_t m_scale = 0;
    float m_min = 0.0f;
    float m_max = 0.0f;
    float m_default = 0.0f;
    float m_value = 0.0f;        // as read from the document
    float m_currentValue = 0.0f; // what the writer writes
    bool m_bBiDirectional = false;
};

struct PresetCheckBox {
    String m_strName;
    uint32_t m_id = 0;
    bool m_bValue = false;        // as read from the document
    bool m_bCurrentValue = false; // what the writer writes
};

// The in-memory form of one preset. A value type: copies share nothing but
// the parameter handles and element pointers, which refer to the live
// elements of the build the record was made from. UI thread only.
struct PresetData {
    PresetParamMap m_params;
    std::map<String, PresetExtraBytes> m_extraBytes;
    std::map<String, bool> m_categories;
    std::vector<PresetSlider> m_sliders;
    std::vector<PresetCheckBox> m_checkBoxes;
};

} // namespace Preset
