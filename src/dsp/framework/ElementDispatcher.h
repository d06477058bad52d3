#pragma once

#include "dsp/framework/ElementDispatcherParam.h"
#include "dsp/framework/ElementImpl.h"
#include "dsp/framework/ParamDispatcher.h"

#include <functional>
#include <memory>

namespace DSP {

// The base of every element of the product: a typed parameter system on top
// of the element implementation. The derived constructor registers its float,
// bool and enumeration parameters by index and name, each bound to a variable
// of the element that holds the processing-side value, and ends with
// FinishParamRegistration, which makes the dispatch records and the handles.
// Indices run from 0 without gaps and names are unique within an element.
// Afterwards parameters are read and set by index for either side (the thread
// tag, not the calling thread, picks the side), by name through the element
// interface, and by the editor through the controller set made on first use.
// Lookups that find nothing answer 0, false, null or a default record.
class ElementDispatcher : public ElementImpl {
public:
    template <typename T>
    using Callback = std::function<void(T)>;

    // The registration of one parameter index; its setters change that
    // registration and return it, so that calls chain. [UI] From the derived
    // constructor only, before FinishParamRegistration; afterwards they do
    // nothing.
    class ParamRegistration {
    public:
        ParamRegistration(ElementDispatcher* pDispatcher, uint32_t uIndex)
            : m_pDispatcher(pDispatcher), m_uIndex(uIndex)
        {
        }

        // Kept in the preference store instead of the state blob.
        ParamRegistration& StoreInPreferences();
        // Neither saved in the state blob nor kept in the preferences.
        ParamRegistration& ExcludeFromState();
        ParamRegistration& SetUnits(const String& sUnits);
        ParamRegistration& SetMinusInfAtMinimum();
        ParamRegistration& SetHostNumber(uint32_t uHostNumber);
        // Forwards every set of this parameter, with the same thread tag, to
        // the parameter of that index of the target (which may be this
        // element); the target finishes its registration before it first fires.
        ParamRegistration& LinkFloat(ElementDispatcher* pTarget, uint32_t uTargetIndex);
        ParamRegistration& LinkBool(ElementDispatcher* pTarget, uint32_t uTargetIndex);
        ParamRegistration& LinkBoolInverted(ElementDispatcher* pTarget, uint32_t uTargetIndex);
        ParamRegistration& LinkEnum(ElementDispatcher* pTarget, uint32_t uTargetIndex);

    private:
        ElementDispatcher* m_pDispatcher;
        uint32_t m_uIndex;
    };

    // [UI] As ElementImpl; the parameters are registered by the derived constructor.
    ElementDispatcher(ElementHost* pHost, const String& sName, ChannelConfig config, uint32_t uExtraInputGroups,
                      uint32_t uExtraOutputGroups, float fSampleRate);
    ~ElementDispatcher() override;

    // Element; each runs on the thread its declaration there names.
    // [UI] Refreshes the sub-elements, then copies processing-side values into
    // the UI-side copies, calls OnParamsUpdatedFromProcessing and emits the
    // UI signals of the parameters that changed (also when the hook throws).
    void UpdateUIFromProcessing() override;
    uint32_t GetParamCount() const override;
    ParamValue GetParamValue(ElementThreadID threadID, const String& sName) const override;
    void SetParamValue(ElementThreadID threadID, const String& sName, const ParamValue& value) override;
    ElementParamMap& GetParams() override;
    const ElementParamMap& GetParams() const override;
    // [UI] Made by CreateControllerSet on the first call and kept; throws
    // std::logic_error when called from inside CreateControllerSet.
    Controller::ControllerSet& GetControllerSet() override;

    // Registration, [UI] from the derived constructor. Each writes the default into
    // the storage at once; the storage must stay at its address. Registering
    // an index again replaces the earlier registration. The processing
    // callback runs on the processing side whenever the value changes and once
    // when registration finishes; a UI callback, when given, runs on the UI
    // thread for every UI-side change in place of the dispatch command, and
    // the element then carries the change to the processing side itself.
    ParamRegistration RegisterFloatParam(uint32_t uIndex, const String& sName, const value_range<float>& range,
                                         float fDefault, float* pStorage, Callback<float> fnProcess,
                                         Callback<float> fnUI);
    ParamRegistration RegisterFloatParam(uint32_t uIndex, const String& sName, const value_range<float>& range,
                                         float fDefault, float* pStorage, Callback<float> fnProcess = {});
    template <class E>
    ParamRegistration RegisterFloatParam(uint32_t uIndex, const String& sName, const value_range<float>& range,
                                         float fDefault, float* pStorage, void (E::*pfnProcess)(float),
                                         typename std::common_type<void (E::*)(float)>::type pfnUI)
    {
        return RegisterFloatParam(uIndex, sName, range, fDefault, pStorage, Bind<E, float>(pfnProcess),
                                  Bind<E, float>(pfnUI));
    }

    ParamRegistration RegisterBoolParam(uint32_t uIndex, const String& sName, bool bDefault, bool* pStorage,
                                        Callback<bool> fnProcess, Callback<bool> fnUI);
    ParamRegistration RegisterBoolParam(uint32_t uIndex, const String& sName, bool bDefault, bool* pStorage,
                                        Callback<bool> fnProcess = {});
    template <class E>
    ParamRegistration RegisterBoolParam(uint32_t uIndex, const String& sName, bool bDefault, bool* pStorage,
                                        void (E::*pfnProcess)(bool),
                                        typename std::common_type<void (E::*)(bool)>::type pfnUI)
    {
        return RegisterBoolParam(uIndex, sName, bDefault, pStorage, Bind<E, bool>(pfnProcess), Bind<E, bool>(pfnUI));
    }

    // ppValueNames: maximum - minimum + 1 names (entry k names minimum + k),
    // or null; needed only until FinishParamRegistration, which copies them.
    ParamRegistration RegisterEnumParam(uint32_t uIndex, const String& sName, const value_range<unsigned int>& range,
                                        unsigned int uDefault, const char* const* ppValueNames,
                                        unsigned int* pStorage, Callback<unsigned int> fnProcess,
                                        Callback<unsigned int> fnUI);
    ParamRegistration RegisterEnumParam(uint32_t uIndex, const String& sName, const value_range<unsigned int>& range,
                                        unsigned int uDefault, const char* const* ppValueNames,
                                        unsigned int* pStorage, Callback<unsigned int> fnProcess = {});
    template <class E>
    ParamRegistration RegisterEnumParam(uint32_t uIndex, const String& sName, const value_range<unsigned int>& range,
                                        unsigned int uDefault, const char* const* ppValueNames,
                                        unsigned int* pStorage, void (E::*pfnProcess)(unsigned int),
                                        typename std::common_type<void (E::*)(unsigned int)>::type pfnUI)
    {
        return RegisterEnumParam(uIndex, sName, range, uDefault, ppValueNames, pStorage,
                                 Bind<E, unsigned int>(pfnProcess), Bind<E, unsigned int>(pfnUI));
    }

    // [UI] A parameter that copies the named parameter of another, finished
    // element (range, default, value names, info) and forwards every set to
    // it; nothing when the source has no such parameter.
    void RegisterMirrorParam(uint32_t uIndex, const String& sName, ElementDispatcher* pSource,
                             const String& sSourceName);
    // [UI] The info of the named parameter, for changing; a scratch default
    // record when there is none (changing it changes nothing else).
    ElementParamInfo& GetParamInfo(const String& sName);
    // [UI] The last step of every element constructor: makes the dispatch
    // records and handles in index order, attaches the links and pushes every
    // default to the processing callbacks. A second call does nothing. A gap
    // in the indices or a name at two indices is a programming error: it
    // asserts in debug builds and writes one line on standard error otherwise.
    void FinishParamRegistration();

    // Access by record index, for the side of the tag (0 processing, else UI).
    // [any] 0 or false when the index names no parameter of that kind.
    float GetFloatParam(ElementThreadID threadID, uint32_t uIndex) const;
    bool GetBoolParam(ElementThreadID threadID, uint32_t uIndex) const;
    unsigned int GetEnumParam(ElementThreadID threadID, uint32_t uIndex) const;
    // [any] Ignored when the index names no parameter of that kind.
    void SetFloatParam(ElementThreadID threadID, uint32_t uIndex, float fValue);
    void SetBoolParam(ElementThreadID threadID, uint32_t uIndex, bool bValue);
    void SetEnumParam(ElementThreadID threadID, uint32_t uIndex, unsigned int uValue);
    // [any] The in-flight count of custom commands (see ParamDispatcher).
    void AddPendingChange(uint32_t uIndex);
    void RemovePendingChange(uint32_t uIndex);
    bool HasPendingChange(uint32_t uIndex) const;
    // [UI]
    void PublishFloatToUI(uint32_t uIndex, float fValue);
    void PublishEnumToUI(uint32_t uIndex, unsigned int uValue);
    // [processing]
    void StoreFloatForProcessing(uint32_t uIndex, float fValue);
    // [any] The name registered for that index; empty beyond the names.
    String GetParamName(uint32_t uIndex) const;
    // [any]
    ParamDispatcher& GetParamDispatcher();

    // [any] The implementation behind the named handle; null when there is
    // no such parameter or it is of another kind.
    ElementDispatcherParam<float>* GetFloatParamImpl(const String& sName) const;
    ElementDispatcherParam<bool>* GetBoolParamImpl(const String& sName) const;
    ElementDispatcherParamEnum* GetEnumParamImpl(const String& sName) const;

protected:
    // [UI] A new controller set for this element; the default serves the
    // registered parameters. Must not call GetControllerSet.
    virtual Controller::ControllerSet* CreateControllerSet();

private:
    template <class E, typename T>
    Callback<T> Bind(void (E::*pfn)(T))
    {
        if (pfn == nullptr)
            return Callback<T>();
        E* pElement = static_cast<E*>(this);
        return [pElement, pfn](T value) { (pElement->*pfn)(value); };
    }

    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace DSP
