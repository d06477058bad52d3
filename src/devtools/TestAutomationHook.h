#pragma once

#include "base/TestAutomation.h"

#include <memory>
#include <string>

namespace Util {
class DynamicLibrary;
}

namespace TestAutomation {

class RPCServer;

// Whether a library may be loaded from the path: the file, its links
// resolved, is a regular file, and it and every folder on the way to it,
// on the path as given and on the resolved one, belong to the effective
// user or to root and are writable by nobody else (a sticky folder of
// root's passes). The resolved path is what gets loaded, so that a link
// cannot be turned to another file between the check and the load.
bool ResolveTrustedLibrary(const std::string& sPath, std::string& sResolved);

// The hook the bundle installs: loads the test-automation library from
// "Halvorn/TestAutomation/HvTestAutomation.so" in the user's data folder,
// when it is there and trusted, starts its server on the first free port
// of 54321 to 54325 and hands it the editor's reports. The server is kept
// for the process; one Canvas is registered at a time, the last one
// winning. UI thread only.
class AutomationHook : public Hook {
public:
    AutomationHook();
    ~AutomationHook();
    AutomationHook(const AutomationHook&) = delete;
    AutomationHook& operator=(const AutomationHook&) = delete;

    // The library's path; the default is the user's data folder's.
    void SetLibraryPath(const std::string& sPath) { m_sLibraryPath = sPath; }
    static std::string GetDefaultLibraryPath();

    bool Start(const String& serverName) override;
    bool IsActive() const override { return m_bActive; }
    void Poll() override;
    void SetCanvas(UI::Canvas* pCanvas) override { m_pCanvas = pCanvas; }
    UI::Canvas* GetCanvas() const { return m_pCanvas; }
    void RecordKeyEvent(int nKind, int nKey, uint32_t uFlags, bool bHandled) override;
    void RecordMouseEvent(int nKind, const UI::Point& point, uint32_t uFlags, bool bHandled,
                          UI::Frame* pFrame) override;
    void ReportWindowVisibility(const char* pEvent, UI::Window* pWindow) override;
    void ReportMessageBox(const String& title, const String& message) override;
    void SendEvent(const char* pName, const String& detail, int32_t nValue) override;

    RPCServer* GetServer() const { return m_pServer.get(); }
    // The port the server listens on; 0 when none.
    int GetPort() const { return m_nPort; }

private:
    bool LoadServer(const String& serverName);

    std::string m_sLibraryPath;
    bool m_bActive = false;
    std::unique_ptr<Util::DynamicLibrary> m_pLibrary;
    std::unique_ptr<RPCServer> m_pServer;
    int m_nPort = 0;
    UI::Canvas* m_pCanvas = nullptr;
};

} // namespace TestAutomation
