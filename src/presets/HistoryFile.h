#pragma once

#include "base/Path.h"
#include "presets/HistoryModel.h"

#include <cstddef>
#include <cstdint>

class Plugin;

// The undo history's file, one per product and user, read when the editor
// opens and written when it closes. All little-endian 32-bit values. Files
// are written in the sized layout: magic kMagicSized, the parameter-set
// version, then entry records (tag, state length, state, description) and
// slot records (tag, slot, entry index). Files of the older layout (magic
// kMagic, version, one state size for every entry, entries without a length)
// are still read. UI thread only.
namespace HistoryFile {

constexpr uint32_t kMagic = 3891293;
constexpr uint32_t kMagicSized = 3891294;
constexpr uint32_t kEntryTag = 81232;
constexpr uint32_t kSlotTag = 17711;
// Far larger than any state chunk the plug-in writes (at most about 150 KB,
// with every waveshaper curve at the editor's limit of points); a longer
// entry that the file holds whole makes the file no history of ours.
constexpr uint32_t kMaxEntryBytes = 16 * 1024 * 1024;

// What the history file needs of the plug-in.
class StateSource {
public:
    virtual ~StateSource() = default;
    // The size of a state chunk now.
    virtual uint32_t GetStateSize() = 0;
    // Fills the buffer with the current state chunk.
    virtual bool SaveState(uint32_t uSize, void* pBuffer) = 0;
    // The parameter-set version the file is stamped with.
    virtual uint32_t GetParamsVersion() = 0;
    virtual FilePath GetPath() = 0;
};

// The plug-in's history file "Hv<short name>.hst" in its user data folder.
class PluginStateSource : public StateSource {
public:
    explicit PluginStateSource(Plugin& plugin) : m_plugin(plugin) {}
    uint32_t GetStateSize() override;
    bool SaveState(uint32_t uSize, void* pBuffer) override;
    uint32_t GetParamsVersion() override;
    FilePath GetPath() override;

private:
    Plugin& m_plugin;
};

// [UI] The path; makes the folders that hold it when missing.
FilePath GetPath(Plugin& plugin);

// [UI] Writes the whole model through a temporary file renamed over the old
// one (through a link, over the file it names). A failure leaves the old
// file and says so on stderr, as an unusable preferences file does.
void Save(StateSource& source, const UI::HistoryModel& model);
// [UI] Replaces the entries and the slots from the file, each slot following
// its entry; a slot whose entry is not kept is empty. A missing file gives a
// fresh history and leaves the slots as they were. A foreign or unreadable
// file, or one of another version, gives a fresh history with empty slots.
// In the sized layout a damaged tail keeps the complete entries before it. A
// uKeep other than 0 keeps only the newest uKeep entries: the others are
// walked past, neither read nor remembered. A file of which anything but
// those left out for uKeep is not kept (refused, with a damaged tail, or
// naming a slot twice or one whose entry it does not hold) is set aside
// (".corrupt", where a link points) before anything can be written
// in its place. Returns whether the file may be written over or deleted in
// this session: false when such a file could not be set aside. Never throws.
bool Load(StateSource& source, UI::HistoryModel& model, size_t uKeep = 0);
// [UI] One entry "<Initial State>" with the current state; slots unchanged.
void ResetToInitialState(StateSource& source, UI::HistoryModel& model);
// [UI] Removes the file when there is one; reports nothing.
void Delete(StateSource& source);

// The same for a plug-in.
void Save(Plugin& plugin, const UI::HistoryModel& model);
bool Load(Plugin& plugin, UI::HistoryModel& model, size_t uKeep = 0);
void ResetToInitialState(Plugin& plugin, UI::HistoryModel& model);
void Delete(Plugin& plugin);

} // namespace HistoryFile
