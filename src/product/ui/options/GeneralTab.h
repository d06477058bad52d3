#pragma once

#include "product/ui/options/OptionTab.h"

#include <memory>

namespace Controller {
class EnumParamMemory;
}

namespace UI {

class OrvaneDialogButton;

namespace Dialog {
namespace OptionTab {

// The editor-wide settings: graphics, the host, the undo depth and keys, and
// how often the updater looks for updates. The update interval is the
// updater's own preference, so Cancel restores it beside the parameters and
// Reset leaves it. UI thread only.
class General : public Base {
public:
    General(Frame* pFrame, Window* pParent);
    ~General() override;

    void CollectFocusWindows(std::vector<Window*>& vWindows) override;
    std::vector<BoundParam> GetBoundParams() override;
    void OnSnapshotTaken(Util::DataStream& stream) override;
    void OnSnapshotRestored(Util::DataStream& stream) override;
    void OnDialogOpening(const checked_value<unsigned>& tag, uint32_t uDuration,
                         const checked_value<unsigned>& after) override;
    void OnDialogClosing(const checked_value<unsigned>& tag, uint32_t uDuration,
                         const checked_value<unsigned>& after) override;

    // 0 never, 1 daily, 2 weekly, 3 monthly; anything else stored reads 0.
    static unsigned ReadUpdateInterval();
    static void WriteUpdateInterval(unsigned uInterval);

private:
    void RunUpdater();

    DSP::Element* m_pGlobal;
    OrvaneDialogButton* m_pDelayCompensationButton = nullptr;
    OrvaneDialogButton* m_pBufferSizeButton = nullptr;
    OrvaneDialogButton* m_pHostSyncButton = nullptr;
    std::unique_ptr<Controller::EnumParamMemory> m_pUpdateInterval;
};

} // namespace OptionTab
} // namespace Dialog
} // namespace UI
