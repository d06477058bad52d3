#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "params/FloatParam.h"
#include "ui/core/ControlKinds.h"
#include "ui/core/Window.h"
#include "ui/native/AccessibleControls.h"
#include "ui/widgets/ParamView.h"

namespace UI {

class Slider;

// The base of the composite that binds a slider to a float parameter: a
// window and a view on the parameter (its own default until bound). A
// subclass builds the label, the slider and its readout, maps positions to
// values through the value scale maps and emits m_sigValueEdited after a
// user's change. UI thread only.
class SliderGroup : public Window,
                    public ParamView<float>,
                    public DialogFadingControl,
                    public DesignAtomicControl,
                    public Native::AccessibleSliderGroupControl {
public:
    SliderGroup(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pParam);

    virtual String GetLabelText() = 0;
    virtual Slider* GetSlider() = 0;
    // Sets the parameter from code as an edit of its own, or inside the
    // edit already open; always bracketed, even for the value it holds.
    void SetValue(float fValue) override;

    Controller::FloatParam* GetParam() const override { return ParamView<float>::GetParam(); }
    String GetLabel() const override { return const_cast<SliderGroup*>(this)->GetLabelText(); }

    String GetWindowType() override { return "SliderGroup"; }
    String GetBoundParameterName() override { return String(); }
    bool HasAccessibleChildren() override { return false; }

    // A user gesture or a typed value changed the parameter; subclasses emit.
    Signal<> m_sigValueEdited;
};

} // namespace UI
