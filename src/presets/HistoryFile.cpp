#include "presets/HistoryFile.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileStream.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "presets/ReplaceFile.h"

namespace HistoryFile {

namespace {

const char* const kInitialState = "<Initial State>";

// The rest of a slot record. A slot number past the last slot ends the
// reading: false then.
bool ReadSlot(Util::FileStream& stream, UI::HistoryModel& model, uint32_t& uSlot)
{
    uint32_t uIndex = 0;
    stream >> uSlot >> uIndex;
    if (uSlot >= UI::HistoryModel::kSlotCount)
        return false;
    model.slots[uSlot] = checked_value<unsigned int>(uIndex);
    return true;
}

// The older layout: every entry holds exactly the header's state size, which
// must be the current one; any damage discards the whole file.
void ReadUnsized(Util::FileStream& stream, StateSource& source, UI::HistoryModel& model)
{
    uint32_t uStateSize = 0;
    stream >> uStateSize;
    const uint32_t uCurrentSize = source.GetStateSize();
    if (uStateSize != uCurrentSize)
        HV_THROW(Exception::InvalidHistoryFile(String("Invalid total param size %1").Arg(uStateSize)));
    for (;;) {
        if (stream.GetPosition() == stream.GetSize())
            return;
        uint32_t uTag = 0;
        stream >> uTag;
        if (uTag == kSlotTag) {
            uint32_t uSlot = 0;
            if (!ReadSlot(stream, model, uSlot))
                return;
        } else if (uTag == kEntryTag) {
            UI::HistoryEntry entry;
            entry.state.resize(uCurrentSize);
            stream >> entry.state >> entry.description;
            model.entries.push_back(std::move(entry));
        } else {
            ResetToInitialState(source, model);
            return;
        }
    }
}

// The sized layout: each entry carries its own length, so a damaged tail
// costs only what lies past the last complete entry.
void ReadSized(Util::FileStream& stream, UI::HistoryModel& model)
{
    std::vector<uint32_t> slotsRead;
    bool bDamaged = false;
    try {
        for (;;) {
            if (stream.GetPosition() >= stream.GetSize())
                break;
            uint32_t uTag = 0;
            stream >> uTag;
            if (uTag == kSlotTag) {
                uint32_t uSlot = 0;
                if (!ReadSlot(stream, model, uSlot))
                    break;
                slotsRead.push_back(uSlot);
            } else if (uTag == kEntryTag) {
                uint32_t uLength = 0;
                stream >> uLength;
                // A damaged length must not make a huge buffer.
                if (uLength > stream.GetRemaining())
                    HV_THROW(Util::Exception::DataStreamIO(String("Can't extract %1 bytes: past the end").Arg(uLength)));
                UI::HistoryEntry entry;
                entry.state.resize(uLength);
                stream >> entry.state >> entry.description;
                model.entries.push_back(std::move(entry));
            } else {
                HV_THROW(Util::Exception::DataStreamIO(String("Unknown history record %1").Arg(uTag)));
            }
        }
    } catch (const Util::Exception::DataStreamIO&) {
        bDamaged = true;
    } catch (const Util::Exception::FileIO&) {
        bDamaged = true;
    }
    if (bDamaged) {
        for (uint32_t uSlot : slotsRead) {
            if (model.slots[uSlot].m_bValid && model.slots[uSlot].m_val >= model.entries.size())
                model.slots[uSlot] = checked_value<unsigned int>();
        }
    }
}

} // namespace

uint32_t PluginStateSource::GetStateSize() { return m_plugin.GetStateSize(); }
bool PluginStateSource::SaveState(uint32_t uSize, void* pBuffer) { return m_plugin.SaveState(uSize, pBuffer); }
uint32_t PluginStateSource::GetParamsVersion()
{
    return static_cast<uint32_t>(m_plugin.GetDefinition()->GetStateFormatVersion());
}
FilePath PluginStateSource::GetPath() { return HistoryFile::GetPath(m_plugin); }

FilePath GetPath(Plugin& plugin)
{
    const PluginDefinition& definition = *plugin.GetDefinition();
    return PluginHelp::GetDataFolder(definition) + String("Hv%1.hst").Arg(definition.GetShortName());
}

void Save(StateSource& source, const UI::HistoryModel& model)
{
    try {
        Util::ByteStream stream(0);
        stream.SetByteOrder(Util::DataStream::kLittleEndian);
        stream << kMagicSized << source.GetParamsVersion();
        for (const UI::HistoryEntry& entry : model.entries)
            stream << kEntryTag << static_cast<uint32_t>(entry.state.size()) << entry.state << entry.description;
        for (uint32_t uSlot = 0; uSlot < model.slots.size() && uSlot < UI::HistoryModel::kSlotCount; ++uSlot) {
            if (model.slots[uSlot].m_bValid)
                stream << kSlotTag << uSlot << model.slots[uSlot].m_val;
        }
        const std::vector<unsigned char>& bytes = stream.GetData();
        Preset::ReplaceFile(source.GetPath(), bytes.data(), bytes.size());
    } catch (const Util::Exception::FileIO&) {
        // The old file stays; the history is only lost for the next session.
    } catch (const Util::Exception::DataStreamIO&) {
    }
}

void Load(StateSource& source, UI::HistoryModel& model)
{
    model.entries.clear();
    if (model.slots.size() < UI::HistoryModel::kSlotCount)
        model.slots.resize(UI::HistoryModel::kSlotCount);
    try {
        const FilePath path = source.GetPath();
        if (!Util::File(path).Exists()) {
            ResetToInitialState(source, model);
            return;
        }
        Util::FileStream stream(path, Util::File::kOpenRead);
        stream.SetByteOrder(Util::DataStream::kLittleEndian);
        uint32_t uMagic = 0;
        stream >> uMagic;
        if (uMagic != kMagic && uMagic != kMagicSized)
            HV_THROW(Exception::InvalidHistoryFile(String("Invalid magic number %1").Arg(uMagic)));
        uint32_t uVersion = 0;
        stream >> uVersion;
        if (uVersion != source.GetParamsVersion()) {
            ResetToInitialState(source, model);
            return;
        }
        if (uMagic == kMagic)
            ReadUnsized(stream, source, model);
        else
            ReadSized(stream, model);
    } catch (const Util::Exception::FileIO&) {
        ResetToInitialState(source, model);
    } catch (const Util::Exception::DataStreamIO&) {
        ResetToInitialState(source, model);
    } catch (const Exception::InvalidHistoryFile&) {
        ResetToInitialState(source, model);
    }
    // The history window always needs a first entry to stand on.
    if (model.entries.empty())
        ResetToInitialState(source, model);
}

void ResetToInitialState(StateSource& source, UI::HistoryModel& model)
{
    model.entries.clear();
    UI::HistoryEntry entry;
    entry.state.assign(source.GetStateSize(), 0);
    source.SaveState(static_cast<uint32_t>(entry.state.size()), entry.state.data());
    entry.description = String(kInitialState);
    model.entries.push_back(std::move(entry));
}

void Delete(StateSource& source)
{
    try {
        Util::File file(source.GetPath());
        if (file.Exists())
            file.Remove(true);
    } catch (const Util::Exception::FileIO&) {
    }
}

void Save(Plugin& plugin, const UI::HistoryModel& model)
{
    PluginStateSource source(plugin);
    Save(source, model);
}

void Load(Plugin& plugin, UI::HistoryModel& model)
{
    PluginStateSource source(plugin);
    Load(source, model);
}

void ResetToInitialState(Plugin& plugin, UI::HistoryModel& model)
{
    PluginStateSource source(plugin);
    ResetToInitialState(source, model);
}

void Delete(Plugin& plugin)
{
    PluginStateSource source(plugin);
    Delete(source);
}

} // namespace HistoryFile
