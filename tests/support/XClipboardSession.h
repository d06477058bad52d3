#pragma once

// The desktop clipboard for a test whose editor runs headless: a virtual X
// server of its own and an X11 backend on it, which carries the clipboard
// (the editor's windows stay on the installed backend), and xclip as the
// other program. The backend's events are dispatched while xclip runs.

#include "platform/ui/PeerProcess.h"
#include "platform/ui/XvfbServer.h"
#include "platform/ui/X11Backend.h"

#include <memory>
#include <string>
#include <vector>

class XClipboardSession {
public:
    // False, with the reason, when there is no server to run on.
    bool Start(std::string& sReason)
    {
        if (!m_server.Start()) {
            sReason = m_server.GetError();
            return false;
        }
        m_pBackend = UI::Native::X11Backend::Open(m_server.GetDisplayName().c_str(), &sReason);
        return m_pBackend != nullptr;
    }

    // What xclip prints for the clipboard (or its target), with its exit
    // status.
    int XclipOut(std::string& sOutput, const std::string& sTarget = "")
    {
        PeerProcess xclip;
        std::vector<std::string> vArgs = {"xclip", "-selection", "clipboard", "-o"};
        if (!sTarget.empty()) {
            vArgs.push_back("-t");
            vArgs.push_back(sTarget);
        }
        if (!xclip.Start(vArgs, m_server.GetDisplayName()))
            return -2;
        UI::Native::X11Backend* pBackend = m_pBackend.get();
        return xclip.Finish(sOutput, [pBackend] { pBackend->DispatchPendingEvents(); });
    }

private:
    XvfbServer m_server;
    std::unique_ptr<UI::Native::X11Backend> m_pBackend;
};
