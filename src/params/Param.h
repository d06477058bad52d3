#pragma once

#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"

#include <memory>

namespace Controller {

// The observable value through which every control, option and DSP parameter
// is seen. Widgets bind to this interface, never to the storage behind it.
// Used on the UI thread only.
template <typename T>
class Param : public Object {
public:
    Param() : Object(String("Param")), m_pAlive(std::make_shared<char>(0)) {}
    ~Param() override { m_pAlive.reset(); }

    // [UI] Makes the value current; emits m_sigValueChanged once when the
    // stored value changed. Never opens an edit of its own.
    virtual void SetValue(const T& value) = 0;
    // [UI] A plain read.
    virtual T GetValue() const = 0;
    // [UI] Bracket one user gesture or one programmatic change; parameters
    // that only hold a value ignore them.
    virtual void BeginEdit() {}
    virtual void EndEdit() {}

    // [UI] Emits the current value, changed or not: the slot through which a
    // parameter re-announces the changes of another one it shows.
    void NotifyValueChanged() { m_sigValueChanged(GetValue()); }

    // [UI] Expires when the parameter is destroyed, so holders of a plain
    // pointer (edit handles, proxies) can tell that it has gone.
    std::weak_ptr<const void> GetLifeToken() const { return m_pAlive; }

    Signal<const T&> m_sigValueChanged;
    // Set and cleared by whoever opens an edit, never by the parameter itself.
    bool m_bEditInProgress = false;

private:
    std::shared_ptr<const void> m_pAlive;
};

// The edit bracket for a change made on one's own account: joins an edit that
// somebody else holds open, otherwise reports the change as an edit of its
// own. The bracket is closed again when SetValue throws.
template <typename T>
void SetInEditBracket(Param<T>& param, const T& value) {
    if (param.m_bEditInProgress) {
        param.SetValue(value);
        return;
    }
    param.m_bEditInProgress = true;
    try {
        param.BeginEdit();
        param.SetValue(value);
    } catch (...) {
        param.EndEdit();
        param.m_bEditInProgress = false;
        throw;
    }
    param.EndEdit();
    param.m_bEditInProgress = false;
}

}  // namespace Controller
