#pragma once

#include "base/Object.h"
#include "base/String.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/framework/ElementParam.h"
#include "dsp/framework/ParamValue.h"

#include <cstdint>
#include <map>
#include <variant>

namespace Controller {
class BoolParam;
class ControllerSet;
class EnumParam;
class FloatParam;
} // namespace Controller

namespace DSP {

// The channel configuration code of an element: 0 to 6 give 1, 2, 3, 4, 5, 6
// and 8 channels, 7 to 28 give the code minus 4, any other code none.
typedef uint32_t ChannelConfig;

// [any] The channel count of a configuration; 0 for an unknown code.
uint32_t GetChannelCountForConfig(ChannelConfig config);

// The handle of one parameter of any kind; the index is the kind (0 float,
// 1 bool, 2 enumeration).
typedef std::variant<ElementParam<float>, ElementParam<bool>, ElementParamEnum> ElementParamHandle;
// An element's parameters by name, in String order: the order of its state blob.
typedef std::map<String, ElementParamHandle> ElementParamMap;

// The interface of every DSP module: a named processing element with a
// channel configuration and a sample rate, typed parameters reachable by
// name, an optional extra state, sub-elements and a processing entry called
// for every chunk of a host block. ElementImpl implements it.
class Element : private noncopyable {
public:
    // Walks a parameter map kind by kind (VisitParams).
    class ParamVisitor {
    public:
        virtual void VisitFloat(const String& sName, const ElementParam<float>& param) = 0;
        virtual void VisitBool(const String& sName, const ElementParam<bool>& param) = 0;
        virtual void VisitEnum(const String& sName, const ElementParamEnum& param) = 0;

    protected:
        ~ParamVisitor() = default;
    };

    virtual ~Element() = default;

    // [any]
    virtual String GetName() const = 0;
    // [UI] Runs the UI steps of the element's commands (and idle processing steps).
    virtual void PumpUICommands() = 0;
    // [UI] Copies processing-side parameter values into the UI-side copies.
    virtual void UpdateUIFromProcessing() = 0;
    // [UI] Whether SetFormat may change the format of this element.
    virtual bool CanChangeFormat() const = 0;
    // [UI] Called while the element set is built again for a new format.
    virtual void SetFormat(ChannelConfig config, float fSampleRate) = 0;
    // [any]
    virtual float GetSampleRate() const = 0;
    virtual ChannelConfig GetChannelConfig() const = 0;
    virtual uint32_t GetChannelCount() const = 0;
    // [any] The latency as seen from the side of the tag.
    virtual uint32_t GetLatency(ElementThreadID threadID) = 0;
    // [any]
    virtual uint32_t GetMaximumLatency() = 0;
    // [any] The number of parameters.
    virtual uint32_t GetParamCount() const = 0;
    // [any] The value of the named parameter on the side of the tag; kind
    // float, value 0 when there is none.
    virtual ParamValue GetParamValue(ElementThreadID threadID, const String& sName) const = 0;
    // [any] Ignored when there is no such parameter or the kind differs.
    virtual void SetParamValue(ElementThreadID threadID, const String& sName, const ParamValue& value) = 0;
    // [any] The parameters by name.
    virtual ElementParamMap& GetParams() = 0;
    virtual const ElementParamMap& GetParams() const = 0;
    // [UI] The element's controller set, owned by the element.
    virtual Controller::ControllerSet& GetControllerSet() = 0;
    // [UI] Brackets a state load.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // [UI] True for elements whose extra state changes size at run time.
    virtual bool HasVariableStateSize() const = 0;
    // [UI] The extra state behind the parameter values in the state blob.
    virtual uint32_t GetExtraStateSize() const = 0;
    virtual void SaveDefaultExtraState(uint8_t* pBuffer, uint32_t uLength) = 0;
    virtual uint32_t GetDefaultExtraStateSize() const = 0;
    virtual void SaveExtraState(uint8_t* pBuffer, uint32_t uLength) = 0;
    virtual void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength) = 0;
    // [processing] Clears buffered audio; the element's own reset runs once
    // per reset of a processed element.
    virtual void Reset() = 0;
    // [processing] Drains the commands, then processes the channels in place.
    // 0 frames or no channels only drains.
    virtual void Process(uint32_t uFrames, float** ppChannels) = 0;
    // [any] Whether the element is switched on, from the side of the tag.
    virtual bool IsEnabled(ElementThreadID threadID) const = 0;
    // [processing] A reset that runs the element's own reset even when it was
    // reset already.
    virtual void ForceReset() = 0;
    // [any] The largest block the processing hook is given.
    virtual uint32_t GetMaxBlockSize() const = 0;

    // [any] IsEnabled for the processing side.
    bool IsEnabled() const { return IsEnabled(0); }
    // [any] The value when the named parameter is a bool, else false.
    bool GetBoolParamValue(ElementThreadID threadID, const String& sName) const;
    // [any] The value when the named parameter is an enumeration, else 0.
    unsigned int GetEnumParamValue(ElementThreadID threadID, const String& sName) const;
    // [UI] The controller of that name and kind from the controller set, or null.
    Controller::FloatParam* GetFloatController(const String& sName);
    Controller::BoolParam* GetBoolController(const String& sName);
    Controller::EnumParam* GetEnumController(const String& sName);
    // [any] Calls the visitor for every parameter, in name order.
    void VisitParams(ParamVisitor& visitor) const;
};

} // namespace DSP
