#include "ui/widgets/SliderGroup.h"

#include "params/Param.h"

namespace UI {

SliderGroup::SliderGroup(Frame* pFrame, Window* pParent, const String& name, Controller::FloatParam* pParam)
    : Window(pFrame, pParent, name), ParamView<float>(this, pParam)
{
    Refresh();
}

// The slider follows through the value-change signal and the view's hook.
void SliderGroup::SetValue(float fValue)
{
    Controller::SetInEditBracket<float>(*GetParam(), fValue);
}

} // namespace UI
