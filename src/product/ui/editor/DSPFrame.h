#pragma once

#include "params/ControllerSet.h"
#include "ui/core/Frame.h"

class Plugin;
namespace DSP {
class DSPSetImpl;
}
namespace Util {
class ConfigFile;
}

namespace UI {

class MainPluginWindow;

// The editor's drawing surface, carrying the plug-in context its windows
// reach through PluginWindow: the plug-in, its element set, preference store
// and the sample rate when the frame was made. A double click with Command,
// Option and Shift in its top-left 20 x 20 corner opens the console.
// UI thread only.
class DSPFrame : public Frame, public Controller::ControllerSet {
public:
    DSPFrame(Canvas* pCanvas, const Point& position, Plugin* pPlugin, const String& name, const Rect& rect,
             MainPluginWindow* pMainWindow);

    bool PreviewMouseEvent(int nKind, const Point& framePoint, uint32_t uFlags, int nWheelDelta) override;

    // "Element.Parameter" names an element and one of its parameters.
    Controller::FloatParam* GetFloatController(const String& sName) override;
    Controller::BoolParam* GetBoolController(const String& sName) override;
    Controller::EnumParam* GetEnumController(const String& sName) override;
    // Null when the element or the parameter does not exist.
    Controller::FloatParam* GetFloatParam(const String& sElement, const String& sParam);
    Controller::BoolParam* GetBoolParam(const String& sElement, const String& sParam);
    Controller::EnumParam* GetEnumParam(const String& sElement, const String& sParam);

    Plugin* GetPlugin() const { return m_pPlugin; }
    DSP::DSPSetImpl* GetDSPSet() const { return m_pDSPSet; }
    Util::ConfigFile* GetSettings() const { return m_pSettings; }
    MainPluginWindow* GetMainPluginWindow() const { return m_pMainWindow; }
    float GetSampleRate() const { return m_fSampleRate; }

    // The modifier bit of mouse events for Command.
    static constexpr uint32_t kCommandFlag = 0x20;
    static constexpr uint32_t kShiftFlag = 0x10;

private:
    Plugin* m_pPlugin;
    DSP::DSPSetImpl* m_pDSPSet;
    Util::ConfigFile* m_pSettings;
    MainPluginWindow* m_pMainWindow;
    float m_fSampleRate;
};

} // namespace UI
