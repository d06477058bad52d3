#pragma once

#include "base/CheckedValue.h"
#include "base/Object.h"
#include "base/String.h"
#include "params/KeyValueCoding.h"
#include "ui/core/Point.h"

#include <boost/any.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Util {
class PropertyTypeRegistry;
}

namespace UI {

class CanvasUICodeToken;
class Font;
class Frame;
class StringWidthCache;
class TextCache;
class Palette;
class Window;
class WindowFactory;
struct WindowCreationHooks;
namespace Native {
class HostWindow;
}

// The UI context of one plug-in instance's editor, shared by all its Frames:
// the palette, the property converters of layout files, the creation hooks,
// the code token, a small key-value store and the list of Frames. It
// outlives every Frame, window and host window of the editor. UI thread only.
class Canvas : private noncopyable, public Controller::KeyValueCoding {
public:
    // The string-width cache's switch and folder (a folder text ending in "/").
    struct StringWidthCacheSettings {
        StringWidthCacheSettings() = default;
        // Switched on, with the folder.
        explicit StringWidthCacheSettings(const String& folder) : m_bEnabled(true), m_cacheFolder(folder) {}

        bool m_bEnabled = false;
        checked_value<String> m_cacheFolder;
    };

    // The two reserved arguments are not used.
    Canvas(const String& productName, int32_t nProductVersion, int32_t nReserved,
           const std::shared_ptr<void>& pReserved, const String& layoutFolder,
           const StringWidthCacheSettings& settings);
    virtual ~Canvas();

    // A copy of the value stored under the key; empty when absent.
    boost::any ValueForKey(const String& key) override;
    // Stores the value when the key is absent; the first value stays.
    virtual void SetValueForKey(const String& key, const boost::any& value);

    // Takes ownership and deletes the previous palette; null leaves the
    // Canvas without one, so every look-up is invalid and setters do nothing.
    void SetPalette(Palette* pPalette);
    Palette* GetPalette() const { return m_pPalette.get(); }
    void SetPaletteColor(const String& key, uint32_t uColor);
    checked_value<uint32_t> GetPaletteColor(const String& key) const;
    void SetPaletteAlpha(const String& key, uint8_t uAlpha);
    checked_value<uint8_t> GetPaletteAlpha(const String& key) const;
    // An invalid flag or metric removes the key.
    void SetPaletteFlag(const String& key, const checked_value<bool>& bValue);
    checked_value<bool> GetPaletteFlag(const String& key) const;
    void SetPaletteMetric(const String& key, const checked_value<int>& nValue);
    checked_value<int> GetPaletteMetric(const String& key) const;
    void GetPaletteColorNames(std::vector<String>& vNames) const;
    void GetPaletteAlphaNames(std::vector<String>& vNames) const;
    void GetPaletteFlagNames(std::vector<String>& vNames) const;
    void GetPaletteMetricNames(std::vector<String>& vNames) const;

    // Every Frame made for this Canvas, in creation order; Frames add and
    // remove themselves.
    const std::vector<Frame*>& GetFrames() const { return m_frames; }
    void AddFrame(Frame* pFrame);
    void RemoveFrame(Frame* pFrame);

    // Switches the input of every other Frame with a native view off while
    // it lives, and back on for those still alive when it ends.
    class InputGuard {
    public:
        InputGuard(Canvas* pCanvas, Frame* pSpared);
        ~InputGuard();
        InputGuard(const InputGuard&) = delete;
        InputGuard& operator=(const InputGuard&) = delete;

    private:
        Canvas* m_pCanvas;
        std::vector<Frame*> m_vDisabled;
    };

    // The windows being painted, innermost last.
    void PushPaintingWindow(Window* pWindow);
    // Pops only when the window is the last entry.
    void PopPaintingWindow(Window* pWindow);
    Window* GetPaintingWindow() const { return m_paintStack.empty() ? nullptr : m_paintStack.back(); }

    std::shared_ptr<CanvasUICodeToken> GetCodeToken() const { return m_codeToken; }
    void SetCodeToken(const std::shared_ptr<CanvasUICodeToken>& pToken) { m_codeToken = pToken; }

    // The idle tick of every Frame (one added meanwhile included), then the
    // test-automation hook's idle call.
    void OnIdle();

    WindowFactory& GetWindowFactory() { return *m_pWindowFactory; }
    WindowCreationHooks& GetCreationHooks() { return *m_pCreationHooks; }
    Util::PropertyTypeRegistry& GetPropertyTypes() { return *m_pPropertyTypes; }

    const String& GetProductName() const { return m_strProductName; }
    int32_t GetProductVersion() const { return m_nProductVersion; }
    const String& GetLayoutFolder() const { return m_strLayoutFolder; }
    const StringWidthCacheSettings& GetStringWidthCacheSettings() const { return m_stringWidthCacheSettings; }
    bool IsStringWidthCacheOn() const { return m_stringWidthCacheSettings.m_bEnabled; }

    // Whether the runtime layout editor may come up on this Canvas's Frames.
    bool m_bDesignModeAllowed = true;
    // The main window's Frame, and the Frame that takes keys no other
    // Frame handled; each Frame clears them when it goes.
    Frame* m_pMainFrame = nullptr;
    Frame* m_pKeyFrame = nullptr;
    // Frames make their host window key on a press.
    bool m_bActivateOnClick = true;

private:
    String m_strProductName;
    int32_t m_nProductVersion;
    String m_strLayoutFolder;
    std::unique_ptr<Util::PropertyTypeRegistry> m_pPropertyTypes;
    std::unique_ptr<WindowFactory> m_pWindowFactory;
    std::unique_ptr<WindowCreationHooks> m_pCreationHooks;
    std::map<String, boost::any> m_values;
    std::vector<Frame*> m_frames;
    std::vector<Window*> m_paintStack;
    StringWidthCacheSettings m_stringWidthCacheSettings;
    std::unique_ptr<Palette> m_pPalette;
    std::shared_ptr<CanvasUICodeToken> m_codeToken;

    // --- Fonts and text caches (CanvasFonts.cpp) -----------------------------
public:
    // Null with an empty table. An unset slot means slot 0; a slot past the
    // end gives slot 0's font unless the exact slot is demanded.
    Font* GetFont(const checked_value<unsigned>& slot, bool bExact) const;
    // Grows the table with empty slots as needed.
    void SetFont(unsigned uSlot, const std::shared_ptr<Font>& pFont);
    unsigned GetFontCount() const { return static_cast<unsigned>(m_fonts.size()); }
    // The first Frame of a Canvas without fonts: slots 0, 1 and 2 share one
    // "Arial" 11 pt of the system renderer without antialiasing.
    void InstallDefaultFont();

    // Empty when the switch is off or the system font renderer is forced;
    // made with the Canvas and saved when the Canvas goes.
    StringWidthCache* GetStringWidthCache() const { return m_stringWidthCache.get(); }

    // Dialogs whose text is drawn through the rendered-text cache, in
    // registration order; off drops what was cached for the window.
    void SetTextCaching(Window* pWindow, bool bOn);
    // Made on first use.
    TextCache* GetTextCache();
    // The first registered window that is the window or one of its ancestors.
    bool FindTextCachedWindow(Window* pWindow, Window*& pFound) const;

    // No part of the system installs a translator; the owner of the Canvas may.
    bool HasStringTranslator() const { return static_cast<bool>(m_translator); }
    String TranslateString(const String& text) const;
    void SetStringTranslator(const std::function<String(const String&)>& translator) { m_translator = translator; }

private:
    std::shared_ptr<StringWidthCache> MakeStringWidthCache() const;

    std::function<String(const String&)> m_translator;
    std::vector<std::shared_ptr<Font>> m_fonts;
    std::shared_ptr<TextCache> m_pTextCache;
    std::vector<Window*> m_textCachedWindows;
    // After the settings it is made from.
    std::shared_ptr<StringWidthCache> m_stringWidthCache = MakeStringWidthCache();

    // --- Tool-tips (ToolTipTracking.cpp) --------------------------------------
    // One tool-tip at a time for all Frames: shown in a borderless host
    // window of its own below the mouse once the mouse has rested over a
    // window with a tool-tip text; hidden when the mouse leaves that window
    // or anything but a move happens. Times are the UI clock's 32 bits.
public:
    // The Frame of the tool-tip host window, made on the first call.
    Frame* GetToolTipFrame();
    // Null stops all tool-tips; nothing before GetToolTipFrame.
    void SetToolTipWindow(Window* pWindow);
    // Every mouse event a Frame accepts, before its dispatch; the position
    // in that Frame's coordinates.
    void TrackMouseForToolTip(Frame* pFrame, int nKind, const Point& position);
    // The tick of OnIdle.
    void UpdateToolTip();
    void ShowToolTip(Window* pWindow);
    // The deepest, topmost window with a tool-tip under the position.
    bool FindToolTipWindow(Frame* pFrame, Window* pWindow, const Point& position, Window*& pFound);
    // Whether a visible dialog painted above the window holds the position.
    bool IsCoveredByDialog(Window* pWindow, const Point& position);
    // A window destroyed or moved (its descendants with it).
    void OnWindowRemoved(Window* pWindow);
    Window* GetToolTipOwner() const { return m_pToolTipOwner; }
    // Null until GetToolTipFrame made it.
    Native::HostWindow* GetToolTipHostWindow() const { return m_toolTipHost.Get(); }

    uint32_t m_uToolTipDelay = 750;
    uint32_t m_uToolTipQuickDelay = 1000;

private:
    // Owns the tool-tip host window; it goes first when the Canvas goes.
    class ToolTipHost {
    public:
        ToolTipHost() = default;
        ~ToolTipHost();
        ToolTipHost(const ToolTipHost&) = delete;
        ToolTipHost& operator=(const ToolTipHost&) = delete;
        Native::HostWindow* Get() const { return m_pHost; }
        void Set(Native::HostWindow* pHost) { m_pHost = pHost; }

    private:
        Native::HostWindow* m_pHost = nullptr;
    };

    void HideToolTip();
    void ResetToolTipTimes();

    Window* m_pToolTip = nullptr;
    Window* m_pToolTipOwner = nullptr;
    Window* m_pToolTipLastOwner = nullptr;
    checked_value<uint32_t> m_hoverStart;
    checked_value<uint32_t> m_lastHide;
    checked_value<uint32_t> m_lastLeaveCheck;
    checked_value<Point> m_lastMousePos;
    bool m_bToolTipHidden = false;
    // The host window is on screen.
    bool m_bToolTipShown = false;
    // Last, so that it goes before every other member.
    ToolTipHost m_toolTipHost;
};

} // namespace UI
