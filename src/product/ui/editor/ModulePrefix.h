#pragma once

#include "base/String.h"

namespace UI {

// The module index shared by the panel stack, the navigation buttons, the
// active lights, the undo prefixes, the solo/mute coupling and the
// signal-flow graph. The spectrum tap appears in the signal-flow graph only.
enum ModuleIndex : int {
    kModuleFilter1 = 0,
    kModuleDistortion = 1,
    kModuleFilter2 = 2,
    kModuleBoxModeler = 3,
    kModuleDynamics = 4,
    kModuleDelay = 5,
    kModuleSpectrumTap = 6,
    kModuleCount = 7
};

// One row of the module table; a text the module lacks is empty.
struct ModuleTableEntry {
    const char* m_pShortName;
    const char* m_pName;
    const char* m_pUndoPrefix;
};

// [any] The row of a module index, null outside the table.
const ModuleTableEntry* GetModuleTableEntry(int iModule);

// [any] The undo-text prefix of a module index ("Filter 1:", "Scrall:", ...);
// empty for an index without one.
String GetModulePrefix(int iModule);

} // namespace UI
