#pragma once

namespace UI {
namespace Native {

class HostWindowBackend;

// The desktop's side of the accessibility model. A layer above the
// framework installs an exporter; the host windows tell it of each view a
// client may see (own windows, popups that hold the input such as a combo
// box's list or an inline field, and views in the wrapper's window) as the
// view appears and before it goes. Without an exporter
// nothing happens. UI thread only.
class AccessibilityExporter {
public:
    virtual ~AccessibilityExporter() = default;
    virtual void OnViewCreated(HostWindowBackend* pHostWindow) = 0;
    virtual void OnViewDestroyed(HostWindowBackend* pHostWindow) = 0;
};

// Not owned; null uninstalls.
void SetAccessibilityExporter(AccessibilityExporter* pExporter);
AccessibilityExporter* GetAccessibilityExporter();

} // namespace Native
} // namespace UI
