/*
 * Builds the design kit's widgets along two routes and hands each back as a plain Window pointer.
 * A WindowFactory gets type names paired with creators that take a frame, a parent and a name. A
 * table of function pointers holds a second set of creators, which take the further arguments of
 * each widget, such as a label or an orientation. The table is filled once at start-up and then
 * read, while a factory and a canvas's hooks change when the register and install functions are
 * called, so those calls must come before the windows they are to affect.
 */
#include "ui/designkit/OrvaneWidgetCreators.h"

#include "ui/core/Canvas.h"
#include "ui/core/Orientation.h"
#include "ui/core/WindowFactory.h"
#include "ui/designkit/HVAccessibleOrvaneProperTab.h"
#include "ui/designkit/HVAccessibleOrvaneScrubText.h"
#include "ui/designkit/OrvaneEditBox.h"
#include "ui/designkit/OrvaneProperCheckBox.h"
#include "ui/designkit/OrvaneProperComboBox.h"
#include "ui/designkit/OrvaneProperComboBoxPopup.h"
#include "ui/designkit/OrvaneProperFocusIndicator.h"
#include "ui/designkit/OrvaneProperOnOffButton.h"
#include "ui/designkit/OrvaneProperPushButton.h"
#include "ui/designkit/OrvaneProperScrollBar.h"
#include "ui/designkit/OrvaneProperSliderGroup.h"
#include "ui/designkit/OrvaneSplitter.h"
#include "ui/designkit/OrvaneToolTip.h"

namespace UI {

namespace {

// One class per orientation, so that the factory's reverse lookup tells a
// horizontal group from a vertical one when a layout is saved.
template <Orientation kOrientation>
class OrvaneProperSliderGroupFixedOrientation : public OrvaneProperSliderGroup {
public:
    // kOrientation is passed on as an int, so the class that typeid reports and the orientation
    // given to the base cannot disagree.
    OrvaneProperSliderGroupFixedOrientation(Frame* pFrame, Window* pParent, const String& name,
                                            const String& labelText, Controller::FloatParam* pParam, bool bNoSlider)
        : OrvaneProperSliderGroup(pFrame, pParent, name, labelText, int(kOrientation), pParam, bNoSlider)
    {
    }
    ~OrvaneProperSliderGroupFixedOrientation() override = default;
};

typedef OrvaneProperSliderGroupFixedOrientation<kOrientationHorizontal> HorizontalSliderGroup;
typedef OrvaneProperSliderGroupFixedOrientation<kOrientationVertical> VerticalSliderGroup;

// The factory's signature has no room for a label or a parameter, so this creator and its four
// siblings pass an empty String or null where the constructor asks for one.
Window* CreateOrvaneProperOnOffButton(Frame* pFrame, Window* pParent, const String& name)
{
    return new OrvaneProperOnOffButton(pFrame, pParent, name, nullptr);
}

Window* CreateOrvaneProperSliderGroupHorizontal(Frame* pFrame, Window* pParent, const String& name)
{
    return new HorizontalSliderGroup(pFrame, pParent, name, String(), nullptr, false);
}

Window* CreateOrvaneProperSliderGroupVertical(Frame* pFrame, Window* pParent, const String& name)
{
    return new VerticalSliderGroup(pFrame, pParent, name, String(), nullptr, false);
}

Window* CreateOrvaneProperCheckBox(Frame* pFrame, Window* pParent, const String& name)
{
    return new OrvaneProperCheckBox(pFrame, pParent, name, String(), nullptr, OrvaneProperCheckBox::Options());
}

Window* CreateOrvaneProperComboBox(Frame* pFrame, Window* pParent, const String& name)
{
    return new OrvaneProperComboBox(pFrame, pParent, name, String(), nullptr);
}

// Assigns by field name, so the order of the fields in WindowCreationHooks can change without
// mixing up the creators. The functions named here are defined further down, outside the anonymous
// namespace, and are known at this point from the header.
WindowCreationHooks MakeTable()
{
    WindowCreationHooks table;
    table.m_pCreateFocusIndicator = &NewOrvaneProperFocusIndicator;
    table.m_pCreateToolTip = &NewOrvaneToolTip;
    table.m_pCreatePushButton = &NewOrvaneProperPushButton;
    table.m_pCreateScrollBar = &NewOrvaneProperScrollBar;
    table.m_pCreateComboBox = &NewOrvaneProperComboBox;
    table.m_pCreateComboPopup = &NewOrvaneProperComboBoxPopup;
    table.m_pCreateCheckBox = &NewOrvaneProperCheckBox;
    table.m_pCreateEdit = &NewOrvaneEditBox;
    table.m_pCreateSplitter = &NewOrvaneSplitter;
    return table;
}

// Filled by a function call during static initialisation, so static initialisers in other source
// files can't count on finding it ready.
const WindowCreationHooks s_orvaneWidgetCreators = MakeTable();

} // namespace

void RegisterOrvaneWindowTypes(WindowFactory* pFactory)
{
    if (!pFactory)
        return;
    const struct {
        const char* pName;
        WindowFactory::Creator creator;
        // A reference, because std::type_info cannot be copied; the objects typeid names live
        // until the program ends.
        const std::type_info& windowClass;
    } types[] = {
        {"OrvaneProperOnOffButton", &CreateOrvaneProperOnOffButton, typeid(OrvaneProperOnOffButton)},
        {"OrvaneProperSliderGroupHorizontal", &CreateOrvaneProperSliderGroupHorizontal, typeid(HorizontalSliderGroup)},
        {"OrvaneProperSliderGroupVertical", &CreateOrvaneProperSliderGroupVertical, typeid(VerticalSliderGroup)},
        {"OrvaneProperCheckBox", &CreateOrvaneProperCheckBox, typeid(OrvaneProperCheckBox)},
        {"OrvaneProperComboBox", &CreateOrvaneProperComboBox, typeid(OrvaneProperComboBox)},
    };
    for (const auto& type : types) {
        const String name(type.pName);
        // Checked name by name: a factory that already holds one of the five still gets the other
        // four.
        if (pFactory->IsRegistered(name))
            continue;
        pFactory->Register(name, type.creator, type.windowClass);
    }
}

const WindowCreationHooks* GetOrvaneWidgetCreators()
{
    return &s_orvaneWidgetCreators;
}

void InstallOrvaneWidgetCreators(Canvas* pCanvas)
{
    if (!pCanvas)
        return;
    // Bound by reference, so the three assignments below change the canvas's own hooks and not a
    // copy.
    WindowCreationHooks& hooks = pCanvas->GetCreationHooks();
    const WindowCreationHooks* pTable = GetOrvaneWidgetCreators();
    hooks.m_pCreateFocusIndicator = pTable->m_pCreateFocusIndicator;
    hooks.m_pCreateScrollBar = pTable->m_pCreateScrollBar;
    hooks.m_pCreateComboPopup = pTable->m_pCreateComboPopup;
    // Neither call uses the canvas, yet both are skipped when it is null, and both run again on
    // each further install.
    HVAccessibleOrvaneProperTab::Register();
    HVAccessibleOrvaneScrubText::Register();
}

// Like the creators below, returns a bare new object and keeps no record of it; nothing in this
// code deletes it.
Window* NewOrvaneProperFocusIndicator(Frame* pFrame, Window* pParent)
{
    return new OrvaneProperFocusIndicator(pFrame, pParent);
}

Window* NewOrvaneToolTip(Frame* pFrame)
{
    return new OrvaneToolTip(pFrame);
}

Window* NewOrvaneProperPushButton(Frame* pFrame, Window* pParent, const String& name, const String& caption)
{
    return new OrvaneProperPushButton(pFrame, pParent, name, caption);
}

Window* NewOrvaneProperScrollBar(Frame* pFrame, Window* pParent, const String& name, int nOrientation)
{
    return new OrvaneProperScrollBar(pFrame, pParent, name, nOrientation);
}

// Differs from the factory's creator for the same class in carrying a label; the last argument is
// null in both.
Window* NewOrvaneProperComboBox(Frame* pFrame, Window* pParent, const String& name, const String& label)
{
    return new OrvaneProperComboBox(pFrame, pParent, name, label, nullptr);
}

Window* NewOrvaneProperComboBoxPopup(Native::HostWindow* pPopupHost, ComboBox* pComboBox)
{
    return new OrvaneProperComboBoxPopup(pPopupHost, pComboBox);
}

Window* NewOrvaneProperCheckBox(Frame* pFrame, Window* pParent, const String& name, const String& label)
{
    return new OrvaneProperCheckBox(pFrame, pParent, name, label, nullptr, OrvaneProperCheckBox::Options());
}

Window* NewOrvaneEditBox(Frame* pFrame, Window* pParent, const String& name, void* pText)
{
    // The hook passes the text as void*, so the cast trusts the caller: a pointer to another type,
    // such as a char array, would be undefined behaviour. The String is copied here, and pText
    // itself is not kept after the call.
    const String text = pText ? *static_cast<const String*>(pText) : String();
    return new OrvaneEditBox(pFrame, pParent, name, text, 0, false);
}

Window* NewOrvaneSplitter(Frame* pFrame, Window* pParent, const String& name, int nOrientation, int nLiveUpdate)
{
    // The hook's int becomes a bool: 0 is false, and other values, negative ones included, are
    // true.
    return new OrvaneSplitter(pFrame, pParent, name, nOrientation, nLiveUpdate != 0);
}

} // namespace UI
