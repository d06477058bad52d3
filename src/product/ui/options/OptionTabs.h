#pragma once

namespace UI {
namespace Dialog {

// The options dialog's tabs, by the index the main window and the module
// panels open them with.
enum OptionTabIndex : unsigned {
    kOptionTabGeneral = 0,
    kOptionTabSpectrum = 1,
    kOptionTabIOPanel = 2,
    kOptionTabModules = 3,
    kOptionTabConvolve = 4,
    kOptionTabCount = 5
};

// The preference key under which the last shown tab is kept.
extern const char* const kLastOptionTabKey;

} // namespace Dialog
} // namespace UI
