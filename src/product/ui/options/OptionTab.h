#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace Controller {
class BoolParam;
class EnumParam;
class FloatParam;
} // namespace Controller
namespace DSP {
class Element;
}
namespace Util {
class ByteStream;
class DataStream;
} // namespace Util

namespace UI {

class BracketSet;
class ComboButton;
class OrvaneProperCheckBox;
class OrvaneProperComboBox;
class OrvaneProperSliderGroup;
class Text;

namespace Dialog {
namespace OptionTab {

// One page of the options dialog. Its controls work on live parameters; the
// page names them so that the dialog can take their values when it opens,
// write them back on Cancel and reset them to their defaults. UI thread only.
class Base : public Window, public PluginWindow {
public:
    using BoundParam = std::variant<Controller::FloatParam*, Controller::BoolParam*, Controller::EnumParam*>;

    Base(Frame* pFrame, Window* pParent, const String& caption, unsigned uHelpTopic, unsigned uButtons,
         unsigned uSliderGroups, unsigned uCheckBoxes, unsigned uComboBoxes);
    ~Base() override;

    // The page's focusable controls, in keyboard order.
    virtual void CollectFocusWindows(std::vector<Window*>& vWindows) = 0;
    // The same list, in the same order, at every call.
    virtual std::vector<BoundParam> GetBoundParams() = 0;
    // Values the page wants back on Cancel beyond its parameters.
    virtual void OnSnapshotTaken(Util::DataStream& stream) { (void)stream; }
    // Reads what OnSnapshotTaken wrote, in the same order.
    virtual void OnSnapshotRestored(Util::DataStream& stream) { (void)stream; }
    virtual void OnReset() {}
    // The dialog's animation tag, duration and the animation to follow.
    virtual void OnDialogOpening(const checked_value<unsigned>& tag, uint32_t uDuration,
                                 const checked_value<unsigned>& after);
    virtual void OnDialogClosing(const checked_value<unsigned>& tag, uint32_t uDuration,
                                 const checked_value<unsigned>& after);
    virtual void OnDialogHidden(const checked_value<unsigned>& tag, uint32_t uDuration,
                                const checked_value<unsigned>& after);

    void TakeSnapshot();
    // Nothing without a snapshot; the snapshot stays for a second Cancel.
    void RestoreSnapshot();
    void ResetToDefaults();

    const String& GetCaption() const { return m_caption; }
    unsigned GetHelpTopic() const { return m_uHelpTopic; }

    Signal<unsigned> m_helpRequested;

protected:
    // The group frame every page uses: caption font 10, own alpha 128, the
    // primary touch-screen colour.
    BracketSet* MakeBracketSet(const String& name, const String& caption);
    // A plain label in the primary touch-screen colour, drawn from a cache.
    Text* MakeLabel(const String& name, const String& text);
    // Lookups by name; null when the element or the parameter is missing.
    static Controller::FloatParam* FloatOf(DSP::Element* pElement, const char* pName);
    static Controller::BoolParam* BoolOf(DSP::Element* pElement, const char* pName);
    static Controller::EnumParam* EnumOf(DSP::Element* pElement, const char* pName);
    DSP::Element* FindElement(const char* pName) const;
    // Appends a parameter that exists.
    template <typename TParam>
    static void AddBound(std::vector<BoundParam>& vParams, TParam* pParam)
    {
        if (pParam)
            vParams.emplace_back(pParam);
    }

    std::vector<ComboButton*> m_buttons;
    std::vector<OrvaneProperSliderGroup*> m_sliderGroups;
    std::vector<OrvaneProperCheckBox*> m_checkBoxes;
    std::vector<OrvaneProperComboBox*> m_comboBoxes;

private:
    String m_caption;
    unsigned m_uHelpTopic;
    std::unique_ptr<Util::ByteStream> m_pSnapshot;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
