/*
 * Maps a module index to its row in a constant table and on to the prefix of undo texts; an index
 * outside the table gives null or an empty string.
 */
#include "product/ui/editor/ModulePrefix.h"

namespace UI {

namespace {

// Rows stand in ModuleIndex order, because the index is used directly as the position.
const ModuleTableEntry kModules[kModuleCount] = {
    {"FILT1", "Filter 1", "Filter 1:"},  {"SCRALL", "Scrall", "Scrall:"},       {"FILT2", "Filter 2", "Filter 2:"},
    {"CONV", "Convolve", "Convolve:"},   {"DYN", "Dynamics", "Dynamics:"},      {"DLY", "Delay", "Delay:"},
    {"", "Spectrum", ""},
};

} // namespace

const ModuleTableEntry* GetModuleTableEntry(int iModule)
{
    return iModule >= 0 && iModule < kModuleCount ? &kModules[iModule] : nullptr;
}

String GetModulePrefix(int iModule)
{
    const ModuleTableEntry* pEntry = GetModuleTableEntry(iModule);
    return pEntry ? String(pEntry->m_pUndoPrefix) : String();
}

} // namespace UI
