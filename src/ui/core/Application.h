#pragma once

#include "base/Signal.h"

#include <memory>

namespace UI {

class CanvasUICodeToken;

// The process-wide application object of a stand-alone editor. A plug-in
// makes none, so GetInstance answers null there. UI thread only.
class Application {
public:
    Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one instance, or null; set by whoever makes the application.
    static Application* GetInstance();
    static void SetInstance(Application* pApplication);

    // Clears the veto, emits the request and answers true unless a listener
    // set m_bQuitVetoed meanwhile.
    bool RequestQuit();
    // A shared copy of the application's token.
    std::shared_ptr<CanvasUICodeToken> GetCodeToken() const { return m_pCodeToken; }

    Signal<> m_sigQuitRequested;
    bool m_bQuitVetoed = false;
    std::shared_ptr<CanvasUICodeToken> m_pCodeToken;
};

} // namespace UI
