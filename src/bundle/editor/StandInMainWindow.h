#pragma once

#include "base/String.h"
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
class StandInMainWindow {
public:
    // The custom event the plug-in posts when parameters changed outside the
    // editor.
    static constexpr uint32_t kRefreshEventId = 1238721;

    // pParentView: the wrapper's window (an X11 window id) or null.
    StandInMainWindow(Canvas* pCanvas, Plugin& plugin, void* pParentView, const Point& position);
    ~StandInMainWindow();
    StandInMainWindow(const StandInMainWindow&) = delete;
    StandInMainWindow& operator=(const StandInMainWindow&) = delete;

    Native::HostWindow* GetHostWindow() const { return m_pHostWindow.get(); }
    // Never null.
    Frame* GetFrame() const;
    // The native view of the host window, null when it made none.
    void* GetNativeView() const;
    // Keeps the host window's position.
    void SetEditorSize(const Point& size);

private:
    static void* OnCustomEvent(void* pContext, uint32_t uEventId, void* pData);

    Plugin& m_plugin;
    Canvas* m_pCanvas;
    std::unique_ptr<Native::HostWindow> m_pHostWindow;
};

} // namespace UI
