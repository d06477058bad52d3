#pragma once

#include "product/ui/options/HostToolDialog.h"

#include <vector>

namespace UI {

class OrvaneProperListBox;

namespace Dialog {

// Lists the block sizes the host hands to the processing call: Start has
// the plug-in record them (19 at most), Clear empties the record, Copy puts
// the list on the clipboard, one size a line. Capturing stops once the
// dialog is fully hidden. UI thread only.
class BufferSize : public HostTool {
public:
    BufferSize(Frame* pFrame, Window* pParent, Plugin* pPlugin);

    OrvaneProperListBox* GetList() const { return m_pList; }
    OrvaneDialogButton* GetButton(unsigned uIndex) const { return m_vButtons[uIndex]; }

    void OnRectChanged() override;

protected:
    // Start/Stop, Clear, Copy, Close, "?", then the list.
    void GetTabOrder(std::vector<Window*>& vTabOrder) override;
    void OnHidden() override;
    void Refresh() override;

private:
    enum { kStartStop, kClear, kCopy, kClose, kHelp };

    void SetCapturing(bool bOn);
    void OnStartStop();
    void OnClear();
    void OnCopy();

    OrvaneProperListBox* m_pList = nullptr;
    Text* m_pLabel = nullptr;
    std::vector<OrvaneDialogButton*> m_vButtons;
    bool m_bCapturing = false;
};

} // namespace Dialog
} // namespace UI
