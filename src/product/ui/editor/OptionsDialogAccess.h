#pragma once

#include "base/CheckedValue.h"

namespace UI {
namespace Dialog {

// The options dialog as the editor's panels reach it; the dialog sits above
// this library and implements it. UI thread only.
class OptionsDialogAccess {
public:
    // Selects the tab (unset: the last one) and shows the dialog.
    virtual void Open(const checked_value<unsigned>& tab) = 0;

protected:
    ~OptionsDialogAccess() = default;
};

} // namespace Dialog
} // namespace UI
