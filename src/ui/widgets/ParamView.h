#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "params/BoolParam.h"
#include "params/EnumParam.h"
#include "params/FloatParam.h"
#include "params/GrabbedParamHandle.h"

#include <memory>

namespace UI {

class Window;

template <typename T>
struct ParamViewTraits;
template <>
struct ParamViewTraits<float> {
    using ParamType = Controller::FloatParam;
};
template <>
struct ParamViewTraits<bool> {
    using ParamType = Controller::BoolParam;
};
template <>
struct ParamViewTraits<unsigned int> {
    using ParamType = Controller::EnumParam;
};

template <typename T>
class DefaultController;

// The mix-in through which a control shows and edits one parameter. It is a
// second base of a window class, never a window itself. It is never without
// a parameter: until one is bound it owns a private default, so a control
// can be built, painted and clicked before it is wired. A user gesture is
// bracketed by a grab handle, so that the host sees one begin and one end
// of edit per gesture. UI thread only.
template <typename T>
class ParamView {
public:
    using ParamType = typename ParamViewTraits<T>::ParamType;

    // pWindow is the control itself, seen as a window; it is only used to
    // reach its Frame for key paths. A null parameter binds a fresh default.
    ParamView(Window* pWindow, ParamType* pParam);
    virtual ~ParamView();
    ParamView(const ParamView&) = delete;
    ParamView& operator=(const ParamView&) = delete;

    // Binds to the parameter under the key path of the window's Frame when
    // it holds exactly a ParamType*; anything else leaves the binding alone.
    virtual void BindToKey(const String& keyPath);
    // Re-binds (null: a fresh default), drops a grab, then calls both hooks.
    virtual void SetParam(ParamType* pParam);
    virtual ParamType* GetParam() const { return m_pParam; }
    // After every re-binding.
    virtual void OnParamChanged() {}
    // After every re-binding, and on every change of the bound value.
    virtual void OnValueChanged(T value) { (void)value; }

    ParamType* Param() const { return m_pParam; }
    // Both hooks as a re-binding calls them; for the control's constructor,
    // once its overrides are in effect.
    void Refresh();
    // Opens a gesture on the bound parameter; an earlier one ends only after
    // the new one began.
    void Grab();
    // Ends the gesture when this view held the last share of it.
    void Ungrab();

private:
    // The control shows the value, then its accessible node tells of it.
    void OnValueSignal(const T& value);

    Window* m_pWindow;
    ParamType* m_pParam = nullptr;
    std::unique_ptr<DefaultController<T>> m_pDefaultParam;
    ScopedConnection m_connValue;
    typename Controller::GrabbedParamHandle<T>::Ptr m_pGrab;
};

extern template class ParamView<float>;
extern template class ParamView<bool>;
extern template class ParamView<unsigned int>;

} // namespace UI
