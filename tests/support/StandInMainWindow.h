#pragma once

#include "base/String.h"
#include "plugin/PluginMainWindow.h"
#include "ui/core/Point.h"

#include <cstdint>
#include <memory>

class Plugin;

namespace UI {

class Canvas;
class Frame;
namespace Native {
class HostWindow;
}

// The editor's root until the product's main window exists: the host window
// "Main Window HostWindow" made as the main window makes it (titled after the
// short name, the default editor size, shown; fitted to the screen when it is
// an own window), whose Frame is black with the product's full name in the
// middle. It handles the plug-in's refresh event. UI thread only.
class StandInMainWindow : public PluginMainWindow {
public:
    // The custom event the plug-in posts when parameters changed outside the
    // editor.
    static constexpr uint32_t kRefreshEventId = kEditorEventId;

    // pParentView: the wrapper's window (an X11 window id) or null.
    StandInMainWindow(Canvas* pCanvas, Plugin& plugin, void* pParentView, const Point& position);
    ~StandInMainWindow() override;
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;

    // The stand-in is complete once made.
    void Open() override {}
    void SetHostWindowTag(int32_t nTag, bool bFlag) override;
    void OnOpened() override {}
    Native::HostWindow* GetHostWindow() const override { return m_pHostWindow.get(); }
    // The native view of the host window, null when it made none.
    void* GetNativeView() const override;
    bool HandleEditorQuery() override { return true; }
    void InvalidateEditor() override;
    void SetEditorPosition(int32_t iX, int32_t iY) override;
    // Keeps the host window's position.
    void SetEditorSize(int32_t iWidth, int32_t iHeight) override;
    bool InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat) override;
    bool InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                     int32_t iWheelDelta) override;
    bool HandleHostRequest(int32_t, int32_t, int32_t) override { return false; }
    void NotifyActivationChange(bool, bool) override {}
    // The stand-in shows no parameter.
    void OnParamValueChanged(DSP::Element*, const String&) override {}
    void OnStateLoaded() override {}

    // Never null.
    Frame* GetFrame() const;

private:
    static void* OnCustomEvent(void* pContext, uint32_t uEventId, void* pData);

    Plugin& m_plugin;
    Canvas* m_pCanvas;
    std::unique_ptr<Native::HostWindow> m_pHostWindow;
};

// A main-window maker (SetMainWindowMaker) that makes the stand-in.
std::unique_ptr<PluginMainWindow> CreateStandInMainWindow(Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                          Plugin& plugin, std::shared_ptr<void>& pSharedData);

} // namespace UI
