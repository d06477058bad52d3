#pragma once

#include "base/String.h"

#include <cstdint>

namespace DSP {
class Element;
}
namespace UI {
namespace Native {
class HostWindow;
}
} // namespace UI

// The editor's root as the plug-in core sees it: made by the factory's
// CreateMainWindow at every opening and deleted at the close. The core sits
// below the window framework, so it speaks to the root in plain types (the
// host window is opaque here). UI thread only.
class PluginMainWindow {
public:
    // The custom event the plug-in posts to the root's view; its data is
    // null for the refresh (code 0) or a PostedEditorEvent.
    static constexpr uint32_t kEditorEventId = 1238721;
    // A heap record for the codes other than the refresh; the receiver
    // frees it.
    struct PostedEditorEvent {
        int32_t m_nCode;
        void* m_pData;
    };

    virtual ~PluginMainWindow() = default;

    // Builds the window tree and starts the pulse; called once, at once
    // after construction.
    virtual void Open() = 0;
    // The integer the core stores on the host window.
    virtual void SetHostWindowTag(int32_t nTag, bool bFlag) = 0;
    // Once, after Open and the tag.
    virtual void OnOpened() = 0;

    // Null without a host window (or a view).
    virtual void* GetNativeView() const = 0;
    virtual UI::Native::HostWindow* GetHostWindow() const = 0;

    // The wrapper's editor requests.
    virtual bool HandleEditorQuery() = 0;
    virtual void InvalidateEditor() = 0;
    virtual void SetEditorPosition(int32_t iX, int32_t iY) = 0;
    virtual void SetEditorSize(int32_t iWidth, int32_t iHeight) = 0;
    // The key values in record order; answers whether the frame handled it.
    virtual bool InjectKey(int32_t iKind, int32_t iKey, int32_t iCharacter, int32_t iFlags, int32_t iRepeat) = 0;
    // Kind, point (bCurrentPointer: the frame's pointer instead), flags and
    // wheel delta; answers whether a window took the event.
    virtual bool InjectMouse(int32_t iKind, int32_t iX, int32_t iY, bool bCurrentPointer, int32_t iFlags,
                             int32_t iWheelDelta) = 0;

    // The processing state was activated or deactivated; bFlag false for a
    // second activation of the UI side.
    virtual void NotifyActivationChange(bool bActive, bool bFlag) = 0;
    // A host property request from the UI side that neither the core nor
    // the transform took: the property id and its two values; true takes it.
    virtual bool HandleHostRequest(int32_t iCode, int32_t iValue, int32_t iValue2) = 0;

    // A user change of an element parameter, before the host hears of it.
    virtual void OnParamValueChanged(DSP::Element* pElement, const String& sParamName) = 0;
    // After a state chunk was loaded.
    virtual void OnStateLoaded() = 0;
    // A line for the developer console, as its field hands it on; a root
    // without a console ignores it.
    virtual void ExecuteConsoleCommand(const String& line) { (void)line; }
};
