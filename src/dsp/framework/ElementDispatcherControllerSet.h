#pragma once

#include "params/BoolParam.h"
#include "params/ControllerSet.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"

#include <memory>

namespace DSP {
class ElementDispatcher;
template <typename T>
class ElementDispatcherParam;
class ElementDispatcherParamEnum;
} // namespace DSP

namespace Controller {

// The editor's view of one float parameter of an element: sets and reads the
// UI side, turns edits into host gestures, and re-emits the parameter's UI
// signal, so it follows every UI-side change whatever caused it. It never
// emits on its own. UI thread only; usable until its element is destroyed.
class ElementDispatcherFloatController : public FloatParam {
public:
    explicit ElementDispatcherFloatController(DSP::ElementDispatcherParam<float>* pImpl) : m_pImpl(pImpl) {}

    // [UI]
    void SetValue(const float& fValue) override;
    float GetValue() const override;
    void BeginEdit() override;
    void EndEdit() override;
    value_range<float> GetRange() const override;
    float GetDefault() const override;
    // [UI] Read from the parameter's info each time.
    String GetUnits() const override;
    bool IsMinusInfAtMinimum() const override;

private:
    DSP::ElementDispatcherParam<float>* m_pImpl;
};

// As the float controller, for a bool parameter.
class ElementDispatcherBoolController : public BoolParam {
public:
    explicit ElementDispatcherBoolController(DSP::ElementDispatcherParam<bool>* pImpl) : m_pImpl(pImpl) {}

    // [UI]
    void SetValue(const bool& bValue) override;
    bool GetValue() const override;
    void BeginEdit() override;
    void EndEdit() override;
    value_range<bool> GetRange() const override;
    bool GetDefault() const override;

private:
    DSP::ElementDispatcherParam<bool>* m_pImpl;
};

// As the float controller, for an enumeration parameter.
class ElementDispatcherEnumController : public EnumParam {
public:
    explicit ElementDispatcherEnumController(DSP::ElementDispatcherParamEnum* pImpl) : m_pImpl(pImpl) {}

    // [UI]
    void SetValue(const unsigned int& uValue) override;
    unsigned int GetValue() const override;
    void BeginEdit() override;
    void EndEdit() override;
    value_range<unsigned int> GetRange() const override;
    unsigned int GetDefault() const override;
    String GetValueName(uint32_t uIndex) const override;

private:
    DSP::ElementDispatcherParamEnum* m_pImpl;
};

// The controller set of one element: makes, once per name, a controller of
// the kind first asked for successfully and keeps it; another kind for that
// name answers null from then on. UI thread only.
class ElementDispatcherControllerSet : public ControllerSet {
public:
    // [UI] The element outlives the set (it owns it).
    explicit ElementDispatcherControllerSet(DSP::ElementDispatcher* pElement);
    ~ElementDispatcherControllerSet() override;

    // [UI] Null when the element has no parameter of that name and kind, or
    // the name's controller is of another kind.
    FloatParam* GetFloatController(const String& sName) override;
    BoolParam* GetBoolController(const String& sName) override;
    EnumParam* GetEnumController(const String& sName) override;

private:
    struct State;
    std::unique_ptr<State> m_pState;
};

} // namespace Controller
