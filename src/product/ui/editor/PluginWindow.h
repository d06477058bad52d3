#pragma once

class Plugin;
namespace DSP {
class DSPSetImpl;
}
namespace Util {
class ConfigFile;
}

namespace UI {

class DSPFrame;
class Window;

// How an editor window reaches the plug-in instance it belongs to: through
// its frame, the plug-in's DSPFrame. Owns nothing. UI thread only.
class PluginWindow {
public:
    explicit PluginWindow(Window* pWindow) : m_pWindow(pWindow) {}

    // Null when the window's frame is no DSPFrame.
    DSPFrame* GetPluginContext() const;
    Plugin* GetPlugin() const;
    DSP::DSPSetImpl* GetDSPSet() const;
    Util::ConfigFile* GetSettings() const;
    // Hz; 0 without a plug-in frame.
    float GetSampleRate() const;

private:
    Window* m_pWindow;
};

} // namespace UI
