#pragma once

#include "ui/native/AccessibleControlNodes.h"

namespace UI {
class OrvaneScrubText;
}

// The accessibility node of a scrub text. It takes the focus and the arrow
// keys, so a client sees one value control: a slider titled with the name
// without " ScrubText", showing the parameter's value and range, whose set
// value and steps are each one edit. The windows inside it (a thumb wheel's
// unit) are not seen. The node factory asks its maker before the
// framework's own kinds.
class HVAccessibleOrvaneScrubText : public HVAccessibleSliderGroup {
public:
    HVAccessibleOrvaneScrubText(UI::OrvaneScrubText* pText, const UI::Native::AccessibleParent& parent);

    // A node for a scrub text (or a subclass), none for other windows.
    static UI::Native::AccessibleNodePtr AccessibleNodeForUIWindow(UI::Window* pWindow,
                                                                   const UI::Native::AccessibleParent& parent);
    // Registers the maker with the node factory; again changes nothing.
    static void Register();

    const char* GetClassName() const override { return "HVAccessibleOrvaneScrubText"; }
    // Only while hidden: the windows inside do not count.
    bool IsIgnored() override;
    UI::Native::AccessibleValue GetAttributeValue(const String& attribute) override;
    // The value takes text holding a number.
    void SetAttributeValue(const String& attribute, const UI::Native::AccessibleValue& value) override;

protected:
    UI::Native::AccessibleSliderGroupControl* GetSliderGroupControl() override;

private:
    // The scrub text seen as a slider group.
    class Control : public UI::Native::AccessibleSliderGroupControl {
    public:
        explicit Control(UI::OrvaneScrubText* pText) : m_pText(pText) {}
        String GetLabel() const override;
        Controller::Param<float>* GetParam() const override;
        void SetValue(float fValue) override;

    private:
        UI::OrvaneScrubText* m_pText;
    };

    Control m_control;
};
