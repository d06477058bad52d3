#pragma once

#include "base/CheckedValue.h"
#include "base/HelpPages.h"
#include "base/Object.h"
#include "base/Signal.h"
#include "base/String.h"
#include "plugin/PluginMainWindow.h"
#include "devtools/AutomationRequests.h"
#include "product/ui/editor/ConsoleCommand.h"
#include "ui/core/Point.h"
#include "ui/native/HostWindow.h"

#include <cstdint>
#include <memory>

class Plugin;
class PluginDefinition;

namespace UI {

class Canvas;
class DSPFrame;
class PulseOverlayTimer;

// The host window an editor lives in, kept by the plug-in core across a
// rebuild so that the next root goes into the same native window. Dropping
// the last owner destroys the host window and with it its frame.
struct MainPluginWindowNativeState {
    std::unique_ptr<Native::HostWindow> m_pHostWindow;
};

// The editor root of one plug-in instance: it owns the drawing surface (a
// DSPFrame in a native host window), drives the pulse, answers the core's
// editor requests, sees every key before and after the frame, is the
// console's delegate and answers test automation. The product's main window
// derives from it and fills the hooks. UI thread only: the plug-in brings
// the processing side's activation changes over through its run loop.
class MainPluginWindow : public Object,
                         public KeyboardMessageHandler,
                         public ConsoleCommand::Delegate,
                         public TestAutomation::MainWindowTarget,
                         public PluginMainWindow {
public:
    // The least time between two OnPulse calls.
    static constexpr uint32_t kPulsePeriodMs = 33;
    // The host-format codes on which the window's opacity stays alone.
    static constexpr uint32_t kHostFormatRTAS = 3;
    static constexpr uint32_t kHostFormatAS = 4;

    // What the test-automation side hands HandleAutomationRequest.
    class AutomationReply {
    public:
        virtual void SetUnsigned(uint32_t uValue, const char* pKey) = 0;
        virtual void SetText(const char* pValue, const char* pKey) = 0;
        virtual void SetFloat(const char* pKey, double dValue) = 0;

    protected:
        ~AutomationReply() = default;
    };

    ~MainPluginWindow() override;

    // --- The core's requests ----------------------------------------------------------
    // Builds the frame, refreshes from the parameters and starts the pulse.
    void Open() override;
    void SetHostWindowTag(int32_t nTag, bool bFlag) override;
    int32_t GetHostWindowTag() const { return m_nHostWindowTag; }
    void OnOpened() override {}
    void* GetNativeView() const override;
    Native::HostWindow* GetHostWindow() const override { return m_pHostWindow; }
    bool HandleEditorQuery() override { return true; }
    void InvalidateEditor() override;
    void SetEditorPosition(int32_t iX, int32_t iY) override { SetFramePosition(Point(iX, iY)); }
    void SetEditorSize(int32_t iWidth, int32_t iHeight) override { SetEditorSize(Point(iWidth, iHeight)); }
    bool InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat) override;
    bool InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                     int32_t iWheelDelta) override;
    void OnParamValueChanged(DSP::Element*, const String&) override {}
    void OnStateLoaded() override {}
    void HandleEditorRequest2() {}
    void HandleEditorRequest3() {}

    // --- Keys: stage 0 before the frame, 1 after it -------------------------------------
    bool Handle(int nPhase, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers, bool bRepeat,
                bool& bSuppress) override;
    virtual bool HandleKeyMessage(int nStage, int nKind, uint32_t uKey, int8_t nCharacter, uint32_t uModifiers,
                                  bool bRepeat, bool& bPassThrough);

    // --- Hooks of the product's main window ----------------------------------------------
    bool HandleHostRequest(int32_t, int32_t, int32_t) override { return false; }
    void ExecuteConsoleCommand(const String& line) override;
    virtual bool HandleAutomationRequest(const String& request, AutomationReply& reply);
    // --- Test-automation requests -----------------------------------------------------
    bool HandleAutomationRequest(const String& request, Window* pWindow, TestAutomation::RPCReply& reply) override;
    // Runs the line unless the console refuses it from automation.
    bool ExecuteAutomationConsoleCommand(const String& line, String& error) override;
    virtual void BuildFrame() = 0;
    virtual void RefreshFromParameters() {}
    virtual void OnPulse() {}
    virtual void OnActivationChanged(bool, bool) {}
    virtual void OnEditorResized(const Point&) {}
    virtual bool OnUnhandledCustomEvent(int, void*) { return false; }
    virtual bool OnKeyMessage(int, int, uint32_t, int8_t, uint32_t, bool, bool&) { return false; }
    virtual int GetPulseInterval() { return static_cast<int>(kPulsePeriodMs); }

    // --- Console delegate ---------------------------------------------------------------
    DSPFrame* GetFrame() override;
    Util::ConfigFile* GetSettings() override;
    void SendUnhandledConsoleCommand(const String& line) override { m_UnhandledConsoleCommand(line); }
    void RequestPaletteEditor() override { m_EditPaletteRequested(); }
    void SetResourceFolder(const checked_value<FolderPath>& folder) override;
    String GetVersionInfo() override;
    DSP::DSPSetImpl* GetDSPSet() override;
    DSP::ParamSetImpl* GetParamSet() override;
    void RequestRefresh() override { RefreshFromParameters(); }
    void SendPresetMessage(const ConsoleCommand::ConsoleCommandPresetMessage& message, bool bFlag) override
    {
        m_PresetMessage(message, bFlag);
    }

    // --- Further operations --------------------------------------------------------------
    Point GetFramePosition() const;
    void SetFramePosition(const Point& position);
    // Keeps the host window's position.
    void SetEditorSize(const Point& size);
    Point GetDefaultEditorSize() const;
    void NotifyActivationChange(bool bActive, bool bFlag) override { OnActivationChanged(bActive, !bFlag); }
    // The host window's handler of the plug-in's events: code 0 refresh,
    // above 3 the product's (1 to 3 are ignored).
    void OnCustomEvent(int nCode, void* pData);
    void SetHelpTopics(uint32_t uCount, const Util::HelpContextEntry* pTopics);
    void OpenHelp(int nTopic);
    void SetWindowOpacity(float fPercent);
    uint8_t GetOpacity() const { return m_uOpacity; }
    // The one-line field over the frame; a confirmed line is executed.
    void OpenConsole();
    // The pulse tick of the host window's timer.
    void PulseTick();

    Plugin* GetPlugin() const { return m_pPlugin; }
    PulseOverlayTimer* GetPulseTimer() const { return m_pPulseTimer; }
    ConsoleCommand::Manager& GetConsole() { return *m_pConsole; }
    const std::shared_ptr<MainPluginWindowNativeState>& GetNativeState() const { return m_pNativeState; }
    bool IsOpening() const { return m_bOpening; }

    Signal<> m_FrameBuilt;
    Signal<> m_EditPaletteRequested;
    Signal<const ConsoleCommand::ConsoleCommandPresetMessage&, bool> m_PresetMessage;
    Signal<const String&> m_UnhandledConsoleCommand;

protected:
    // pParentView: the wrapper's window (an X11 window id) or null. A native
    // state that already holds a host window gets the new frame.
    MainPluginWindow(Canvas* pCanvas, void* pParentView, const Point& position, Plugin* pPlugin,
                     std::shared_ptr<MainPluginWindowNativeState>& pNativeState);

private:
    static void OnPulseTimer(void* pContext);
    static void* OnHostCustomEvent(void* pContext, uint32_t uEventId, void* pData);

    const PluginDefinition* m_pDefinition;
    void* m_hParentView;
    Plugin* m_pPlugin;
    PulseOverlayTimer* m_pPulseTimer = nullptr;
    std::shared_ptr<MainPluginWindowNativeState> m_pNativeState;
    Native::HostWindow* m_pHostWindow = nullptr;
    uint8_t m_uOpacity = 255;
    uint32_t m_uLastPulseTime = 0;
    bool m_bOpening = true;
    int32_t m_nHostWindowTag = 0;
    uint32_t m_nHelpTopicCount = 0;
    const Util::HelpContextEntry* m_pHelpTopics = nullptr;
    std::unique_ptr<ConsoleCommand::Manager> m_pConsole;
};

} // namespace UI
