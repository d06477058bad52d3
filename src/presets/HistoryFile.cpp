#include "presets/HistoryFile.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileStream.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "presets/ReplaceFile.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace HistoryFile {

namespace {

const char* const kInitialState = "<Initial State>";

// Where an entry's state lies in the file, and its length.
struct EntryAt {
    uint32_t uState;
    uint32_t uLength;
};

[[noreturn]] void PastTheEnd(uint32_t uCount)
{
    HV_THROW(Util::Exception::DataStreamIO(String("Can't extract %1 bytes: past the end").Arg(uCount)));
}

// The records read one after another. The position and size are kept here,
// so that the file is asked for them once and not at every record.
class RecordReader {
public:
    explicit RecordReader(Util::FileStream& stream)
        : m_stream(stream), m_uPosition(stream.GetPosition()), m_uSize(stream.GetSize())
    {
    }

    bool AtEnd() const { return m_uPosition >= m_uSize; }
    uint32_t Read32()
    {
        uint32_t u = 0;
        m_stream >> u;
        m_uPosition += 4;
        return u;
    }
    // Moves past uCount bytes, which must be there; returns where they lie.
    uint32_t Skip(uint32_t uCount)
    {
        if (uCount > m_uSize - std::min(m_uPosition, m_uSize))
            PastTheEnd(uCount);
        const uint32_t uAt = m_uPosition;
        m_uPosition += uCount;
        m_stream.SetPosition(m_uPosition);
        return uAt;
    }

    // The rest of a slot record. A slot number past the last slot ends the
    // reading: false then.
    bool ReadSlot(UI::HistoryModel& model, uint32_t& uSlot)
    {
        uSlot = Read32();
        const uint32_t uIndex = Read32();
        if (uSlot >= UI::HistoryModel::kSlotCount)
            return false;
        model.slots[uSlot] = checked_value<unsigned int>(uIndex);
        return true;
    }
    // Notes an entry's state of uLength bytes here and moves past it and its
    // description, whose length is checked as the stream checks it on
    // reading.
    void SkipEntry(uint32_t uLength, std::vector<EntryAt>& vEntries)
    {
        const uint32_t uState = Skip(uLength);
        const uint32_t uText = Read32();
        if (uText > Util::DataStream::kMaxStringLength)
            HV_THROW(Util::Exception::DataStreamIO(String("Improbable string length %1").Arg(uText)));
        Skip(uText);
        vEntries.push_back(EntryAt{uState, uLength});
    }

private:
    Util::FileStream& m_stream;
    uint32_t m_uPosition;
    uint32_t m_uSize;
};

// The older layout: every entry holds exactly the header's state size, which
// must be the current one; any damage discards the whole file.
void ScanUnsized(Util::FileStream& stream, StateSource& source, UI::HistoryModel& model,
                 std::vector<EntryAt>& vEntries)
{
    uint32_t uStateSize = 0;
    stream >> uStateSize;
    if (uStateSize != source.GetStateSize())
        HV_THROW(Exception::InvalidHistoryFile(String("Invalid total param size %1").Arg(uStateSize)));
    RecordReader reader(stream);
    while (!reader.AtEnd()) {
        const uint32_t uTag = reader.Read32();
        if (uTag == kSlotTag) {
            uint32_t uSlot = 0;
            if (!reader.ReadSlot(model, uSlot))
                return;
        } else if (uTag == kEntryTag) {
            reader.SkipEntry(uStateSize, vEntries);
        } else {
            HV_THROW(Exception::InvalidHistoryFile(String("Unknown history record %1").Arg(uTag)));
        }
    }
}

// The sized layout: each entry carries its own length, so a damaged tail
// costs only what lies past the last complete entry. An entry longer than
// any state makes the file no history of ours.
void ScanSized(Util::FileStream& stream, UI::HistoryModel& model, std::vector<EntryAt>& vEntries)
{
    std::vector<uint32_t> slotsRead;
    bool bDamaged = false;
    try {
        RecordReader reader(stream);
        while (!reader.AtEnd()) {
            const uint32_t uTag = reader.Read32();
            if (uTag == kSlotTag) {
                uint32_t uSlot = 0;
                if (!reader.ReadSlot(model, uSlot))
                    break;
                slotsRead.push_back(uSlot);
            } else if (uTag == kEntryTag) {
                const uint32_t uLength = reader.Read32();
                if (uLength > kMaxEntryBytes)
                    HV_THROW(Exception::InvalidHistoryFile(String("Improbable state size %1").Arg(uLength)));
                reader.SkipEntry(uLength, vEntries);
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
            if (model.slots[uSlot].m_bValid && model.slots[uSlot].m_val >= vEntries.size())
                model.slots[uSlot] = checked_value<unsigned int>();
        }
    }
}

// Reads the newest uKeep of the entries found (all for 0); the slots follow
// their entries, and a slot whose entry was left out is emptied.
void ReadEntries(Util::FileStream& stream, const std::vector<EntryAt>& vEntries, size_t uKeep,
                 UI::HistoryModel& model)
{
    const size_t uFirst = uKeep != 0 && vEntries.size() > uKeep ? vEntries.size() - uKeep : 0;
    model.entries.reserve(vEntries.size() - uFirst);
    for (size_t u = uFirst; u < vEntries.size(); ++u) {
        UI::HistoryEntry entry;
        entry.state.resize(vEntries[u].uLength);
        stream.SetPosition(vEntries[u].uState);
        stream >> entry.state >> entry.description;
        model.entries.push_back(std::move(entry));
    }
    for (checked_value<unsigned int>& slot : model.slots) {
        if (!slot.m_bValid || uFirst == 0)
            continue;
        slot = slot.m_val >= uFirst ? checked_value<unsigned int>(static_cast<unsigned int>(slot.m_val - uFirst))
                                    : checked_value<unsigned int>();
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

void Load(StateSource& source, UI::HistoryModel& model, size_t uKeep)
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
        // Positions in the stream are 32-bit, and no model the writer can
        // hold makes a file that long.
        const checked_value<unsigned long long> size = Util::File(path).GetSize();
        if (size.m_bValid && size.m_val > std::numeric_limits<uint32_t>::max())
            HV_THROW(Exception::InvalidHistoryFile(String("Improbable file size %1").Arg(size.m_val)));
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
        std::vector<EntryAt> vEntries;
        if (uMagic == kMagic)
            ScanUnsized(stream, source, model, vEntries);
        else
            ScanSized(stream, model, vEntries);
        ReadEntries(stream, vEntries, uKeep, model);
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

void Load(Plugin& plugin, UI::HistoryModel& model, size_t uKeep)
{
    PluginStateSource source(plugin);
    Load(source, model, uKeep);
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
