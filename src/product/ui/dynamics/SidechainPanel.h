#pragma once

#include "base/Signal.h"
#include "base/String.h"
#include "product/ui/editor/PluginWindow.h"
#include "ui/core/Window.h"

#include <memory>
#include <vector>

namespace Controller {
class EnumParam;
class EnumParamMemory;
class UintParamMemory;
} // namespace Controller

namespace DSP {
namespace Scrall {
class Scrall;
} // namespace Scrall
namespace ScrallDynamics {
class ScrallDynamics;
} // namespace ScrallDynamics
} // namespace DSP

namespace UI {

class Box;
class ButtonGroup;
class OrvaneProperComboBox;
class OrvaneProperRadioButton;

// The choice of what drives one detector of a dynamics band: the external
// sidechain input or one of the four bands; in hosts that name their buses
// also the bus. A small framed box that keeps every press and wheel turn
// inside it. UI thread only.
class SidechainPanel : public Window, public PluginWindow {
public:
    // uBand 0 to 3; the compressor's detector or the gate's.
    SidechainPanel(Frame* pFrame, Window* pParent, const String& name,
                   DSP::ScrallDynamics::ScrallDynamics* pDynamics, unsigned uBand, bool bCompressor);
    ~SidechainPanel() override;

    void SetBand(unsigned uBand);
    void SetBandCount(unsigned uCount);
    void ResetSource();

    Controller::EnumParam* GetSourceParam() const { return m_pSource; }
    OrvaneProperRadioButton* GetButton(unsigned uIndex) const { return m_buttons.at(uIndex); }
    OrvaneProperComboBox* GetBusComboBox() const { return m_pBusComboBox; }
    // The user picked source uIndex.
    void OnButtonChosen(unsigned uIndex);

    void OnRectChanged() override;
    void OnPaletteChanged() override;
    bool LeftDown(const Point&, unsigned) override { return true; }
    bool LeftUp(const Point&, unsigned) override { return true; }
    bool RightDown(const Point&, unsigned) override { return true; }
    bool RightUp(const Point&, unsigned) override { return true; }
    bool Move(const Point&, unsigned) override { return true; }
    bool Wheel(const Point&, int, unsigned) override { return true; }

    // The undo text of a source change the user made.
    Signal<const String&> m_sigUndoText;
    // After a user's change, and when the band lies beyond the band count.
    Signal<> m_sigChanged;

private:
    void Rebind();
    void OnSourceChanged();
    void OnBusChosen();
    void BindBusList(const std::vector<String>& vChoices, unsigned uSelected);
    bool IsBusHost() const;

    DSP::ScrallDynamics::ScrallDynamics* m_pDynamics;
    DSP::Scrall::Scrall* m_pGlobal = nullptr;
    Box* m_pBorderBox = nullptr;
    Box* m_pInteriorBox = nullptr;
    ButtonGroup* m_pButtonGroup = nullptr;
    std::vector<OrvaneProperRadioButton*> m_buttons;
    OrvaneProperComboBox* m_pBusComboBox = nullptr;
    bool m_bCompressor;
    Controller::EnumParam* m_pSource = nullptr;
    std::unique_ptr<Controller::UintParamMemory> m_pBand;
    std::unique_ptr<Controller::UintParamMemory> m_pBandCount;
    std::unique_ptr<Controller::EnumParamMemory> m_pBusList;
    ScopedConnection m_sourceConnection;
    ScopedConnection m_busConnection;
};

} // namespace UI
