#pragma once

#include "ui/core/CanvasUICodeToken.h"

#include <memory>

class PluginUICodeToken;

namespace UI {

// The Canvas's code token over the instance's: every stretch of UI code the
// window layer brackets (a view event, a timer tick) holds the instance's
// UI lock and tells the wrapper, as the instance's own timers do. Once the
// instance has detached its token, a stretch only takes the lock.
class PluginCanvasToken : public CanvasUICodeToken {
public:
    explicit PluginCanvasToken(std::shared_ptr<PluginUICodeToken> pToken);

    Atomic::CriticalSection* GetLock() override;

protected:
    void OnEnterUI() override;
    void OnLeaveUI() override;

private:
    std::shared_ptr<PluginUICodeToken> m_pToken;
};

} // namespace UI
