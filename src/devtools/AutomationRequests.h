#pragma once

#include "base/String.h"

namespace UI {
class Canvas;
class Window;
} // namespace UI

namespace TestAutomation {

class RPCReply;
class RPCServer;

// The editor root as test-automation requests reach it. UI thread only.
class MainWindowTarget {
public:
    // The request text, the window it concerns (or null) and the reply.
    virtual bool HandleAutomationRequest(const String& request, UI::Window* pWindow, RPCReply& reply) = 0;
    // False, running nothing, for a line that automation may not run; a
    // failure of the command it ran goes to the error text.
    virtual bool ExecuteAutomationConsoleCommand(const String& line, String& error) = 0;

protected:
    ~MainWindowTarget() = default;
};

// One root is registered at a time: the last registration wins and any
// clearing (null) empties the slot.
void RegisterMainWindow(MainWindowTarget* pMainWindow);
MainWindowTarget* GetRegisteredMainWindow();

// The Canvas the requests search, as the hook keeps it; the handlers are
// registered with the server once it has started.
void RegisterRequestHandlers(RPCServer& server, UI::Canvas* const* ppCanvas);

// The window of a "|"-separated path of names, outer first; levels may be
// left out. Null with the error "Widget not found"; found, its hierarchy
// text goes under "hierarchy".
UI::Window* FindWidget(const String& path, UI::Canvas* pCanvas, RPCReply& reply);

} // namespace TestAutomation
