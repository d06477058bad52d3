#include "presets/HistoryFile.h"

#include "base/ByteStream.h"
#include "base/Exception.h"
#include "base/File.h"
#include "base/FileStream.h"
#include "platform/SetAside.h"
#include "plugin/HelpFile.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDefinition.h"
#include "presets/ReplaceFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

// The slots the file names, and whether it named any that cannot be kept.
struct Slots {
    Slots() : values(UI::HistoryModel::kSlotCount) {}
    std::vector<checked_value<unsigned int>> values;
    bool bDropped = false;
};

[[noreturn]] void PastTheEnd(uint64_t uCount)
{
    HV_THROW(Util::Exception::DataStreamIO(String("Can't extract %1 bytes: past the end").Arg(uCount)));
}

[[noreturn]] void ImprobableText(uint32_t uLength)
{
    HV_THROW(Util::Exception::DataStreamIO(String("Improbable string length %1").Arg(uLength)));
}

// On stderr, where an unusable preferences file is reported too: the
// session's steps are lost, and the user is to know why.
void ReportUnwritten(const FilePath& path, const char* pReason)
{
    std::fprintf(stderr, "History file %s could not be written (%s); the steps of this session are not kept\n",
                 path.ToString().CString(), pReason);
}

// The entries met in the walk, of which only the newest uKeep (all for 0)
// are remembered: a file of any number of records costs what it keeps.
class FoundEntries {
public:
    explicit FoundEntries(size_t uKeep) : m_uKeep(uKeep) {}

    void Add(const EntryAt& entry)
    {
        if (m_uKeep == 0 || m_vKept.size() < m_uKeep) {
            m_vKept.push_back(entry);
        } else {
            // Over the oldest kept.
            m_vKept[m_uOldest] = entry;
            if (++m_uOldest == m_vKept.size())
                m_uOldest = 0;
        }
        ++m_uCount;
    }
    // Every entry met.
    uint64_t GetCount() const { return m_uCount; }
    size_t GetKeptCount() const { return m_vKept.size(); }
    // The index in the file of the oldest entry kept.
    uint64_t GetFirstKept() const { return m_uCount - m_vKept.size(); }
    // The kept ones, oldest first.
    const EntryAt& GetKept(size_t u) const { return m_vKept[(m_uOldest + u) % m_vKept.size()]; }

private:
    size_t m_uKeep;
    uint64_t m_uCount = 0;
    std::vector<EntryAt> m_vKept;
    size_t m_uOldest = 0;
};

// The records read one after another out of blocks of the file, so that a
// record costs a few bytes of a block and not a call on the file; a state
// is skipped unread.
class RecordReader {
public:
    explicit RecordReader(Util::FileStream& stream)
        : m_stream(stream), m_uPosition(stream.GetPosition()), m_uSize(stream.GetSize())
    {
        m_vBlock.reserve(kBlock);
    }

    bool AtEnd() const { return m_uPosition >= m_uSize; }
    uint64_t GetRemaining() const { return m_uSize - std::min(m_uPosition, m_uSize); }
    uint32_t Read32()
    {
        // A position before the block wraps round to a large offset.
        uint64_t uOffset = m_uPosition - m_uBlockStart;
        if (uOffset + 4 > m_vBlock.size()) {
            Fill();
            uOffset = 0;
        }
        const unsigned char* p = m_vBlock.data() + uOffset;
        m_uPosition += 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    // Moves past uCount bytes, which must be there; returns where they lie.
    uint32_t Skip(uint32_t uCount)
    {
        if (uCount > GetRemaining())
            PastTheEnd(uCount);
        const uint32_t uAt = static_cast<uint32_t>(m_uPosition);
        m_uPosition += uCount;
        return uAt;
    }

    // The rest of a slot record. A slot number past the last slot ends the
    // reading: false then. A second record of a slot replaces the first,
    // which is then lost.
    bool ReadSlot(Slots& slots)
    {
        const uint32_t uSlot = Read32();
        const uint32_t uIndex = Read32();
        if (uSlot >= UI::HistoryModel::kSlotCount)
            return false;
        checked_value<unsigned int>& slot = slots.values[uSlot];
        if (slot.m_bValid)
            slots.bDropped = true;
        slot = checked_value<unsigned int>(uIndex);
        return true;
    }
    // Notes an entry's state of uLength bytes here and moves past it and its
    // description, whose length is checked as the stream checks it on
    // reading.
    void SkipEntry(uint32_t uLength, FoundEntries& found)
    {
        const uint32_t uState = Skip(uLength);
        const uint32_t uText = Read32();
        if (uText > Util::DataStream::kMaxStringLength)
            ImprobableText(uText);
        Skip(uText);
        found.Add(EntryAt{uState, uLength});
    }

private:
    static constexpr uint32_t kBlock = 64 * 1024;
    static constexpr uint32_t kPage = 4 * 1024;

    void Fill();

    Util::FileStream& m_stream;
    uint64_t m_uPosition;
    uint64_t m_uSize;
    uint64_t m_uBlockStart = 0;
    std::vector<unsigned char> m_vBlock;
};

// Small records one after another are read on in whole blocks; after a jump
// past a long state only a page is read, as the next header is all that is
// needed there.
void RecordReader::Fill()
{
    if (GetRemaining() < 4)
        PastTheEnd(4);
    const bool bOnward = m_uPosition <= m_uBlockStart + m_vBlock.size() + kPage;
    const uint64_t uLength = std::min<uint64_t>(bOnward ? kBlock : kPage, GetRemaining());
    m_vBlock.resize(static_cast<size_t>(uLength));
    m_stream.SetPosition(m_uPosition);
    m_stream.ExtractBytes(static_cast<uint32_t>(uLength), m_vBlock.data());
    m_uBlockStart = m_uPosition;
}

// The older layout: every entry holds exactly the header's state size, which
// must be the current one; any damage discards the whole file. Returns
// whether every record was read.
bool ScanUnsized(Util::FileStream& stream, StateSource& source, Slots& slots, FoundEntries& found)
{
    uint32_t uStateSize = 0;
    stream >> uStateSize;
    if (uStateSize != source.GetStateSize())
        HV_THROW(Exception::InvalidHistoryFile(String("Invalid total param size %1").Arg(uStateSize)));
    RecordReader reader(stream);
    while (!reader.AtEnd()) {
        const uint32_t uTag = reader.Read32();
        if (uTag == kSlotTag) {
            if (!reader.ReadSlot(slots))
                return false;
        } else if (uTag == kEntryTag) {
            reader.SkipEntry(uStateSize, found);
        } else {
            HV_THROW(Exception::InvalidHistoryFile(String("Unknown history record %1").Arg(uTag)));
        }
    }
    return true;
}

// The sized layout: each entry carries its own length, so a damaged tail
// costs only what lies past the last complete entry, whatever the damage.
// An entry that is all there and longer than any state makes the file no
// history of ours. Returns whether every record was read, false for a
// damaged tail.
bool ScanSized(Util::FileStream& stream, Slots& slots, FoundEntries& found)
{
    try {
        RecordReader reader(stream);
        while (!reader.AtEnd()) {
            const uint32_t uTag = reader.Read32();
            if (uTag == kSlotTag) {
                if (!reader.ReadSlot(slots))
                    return false;
            } else if (uTag == kEntryTag) {
                const uint32_t uLength = reader.Read32();
                if (uLength > kMaxEntryBytes && uLength <= reader.GetRemaining())
                    HV_THROW(Exception::InvalidHistoryFile(String("Improbable state size %1").Arg(uLength)));
                reader.SkipEntry(uLength, found);
            } else {
                HV_THROW(Util::Exception::DataStreamIO(String("Unknown history record %1").Arg(uTag)));
            }
        }
    } catch (const Util::Exception::DataStreamIO&) {
        return false;
    } catch (const Util::Exception::FileIO&) {
        return false;
    }
    return true;
}

// Reads the entries kept; the slots follow their entries, and a slot whose
// entry is not kept (left out, or never there) is emptied. One whose entry
// was never there counts as dropped.
void ReadEntries(Util::FileStream& stream, const FoundEntries& found, Slots& slots, UI::HistoryModel& model)
{
    model.entries.reserve(found.GetKeptCount());
    for (size_t u = 0; u < found.GetKeptCount(); ++u) {
        const EntryAt& at = found.GetKept(u);
        UI::HistoryEntry entry;
        entry.state.resize(at.uLength);
        stream.SetPosition(at.uState);
        stream >> entry.state >> entry.description;
        model.entries.push_back(std::move(entry));
    }
    const uint64_t uFirst = found.GetFirstKept();
    for (checked_value<unsigned int>& slot : slots.values) {
        if (slot.m_bValid && slot.m_val >= found.GetCount())
            slots.bDropped = true;
        if (slot.m_bValid && slot.m_val >= uFirst && slot.m_val < found.GetCount())
            slot = checked_value<unsigned int>(static_cast<unsigned int>(slot.m_val - uFirst));
        else
            slot = checked_value<unsigned int>();
    }
}

// The entries and slots of the file at the path; throws when the file is no
// history of this version. Returns whether everything the file holds was
// kept (entries left out for uKeep count as kept).
bool Read(StateSource& source, const FilePath& path, size_t uKeep, UI::HistoryModel& model)
{
    // Positions in the stream are 32-bit, and no model the writer can hold
    // makes a file that long.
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
    if (uVersion != source.GetParamsVersion())
        HV_THROW(Exception::InvalidHistoryFile(String("Other parameter version %1").Arg(uVersion)));
    Slots slots;
    FoundEntries found(uKeep);
    const bool bWhole =
        uMagic == kMagic ? ScanUnsized(stream, source, slots, found) : ScanSized(stream, slots, found);
    ReadEntries(stream, found, slots, model);
    std::copy(slots.values.begin(), slots.values.end(), model.slots.begin());
    return bWhole && !slots.bDropped;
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
    FilePath path;
    try {
        path = source.GetPath();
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
        Preset::ReplaceFile(path, bytes.data(), bytes.size());
    } catch (const Util::Exception::FileIO& error) {
        // The old file stays.
        ReportUnwritten(path, error.GetErrorNumber() != 0 ? std::strerror(error.GetErrorNumber())
                                                          : error.GetMessage().CString());
    } catch (const Util::Exception::DataStreamIO& error) {
        ReportUnwritten(path, error.GetMessage().CString());
    }
}

bool Load(StateSource& source, UI::HistoryModel& model, size_t uKeep)
{
    model.entries.clear();
    if (model.slots.size() < UI::HistoryModel::kSlotCount)
        model.slots.resize(UI::HistoryModel::kSlotCount);
    FilePath path;
    bool bWhole = true;
    // A history refused keeps nothing of itself, slots included.
    const auto Refuse = [&] {
        model.entries.clear();
        std::fill(model.slots.begin(), model.slots.end(), checked_value<unsigned int>());
        bWhole = false;
    };
    try {
        path = source.GetPath();
        if (Util::File(path).Exists())
            bWhole = Read(source, path, uKeep, model);
    } catch (const Util::Exception::FileIO&) {
        Refuse();
    } catch (const Util::Exception::DataStreamIO&) {
        Refuse();
    } catch (const Exception::InvalidHistoryFile&) {
        Refuse();
    }
    // The history window always needs a first entry to stand on.
    if (model.entries.empty())
        ResetToInitialState(source, model);
    // What the history does not hold stays in the file, kept aside before
    // anything can be written in its place, or else left where it is.
    if (bWhole || path.IsEmpty())
        return true;
    return Platform::SetAside(path.ToString().CString()) || !Util::File(path).Exists();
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

bool Load(Plugin& plugin, UI::HistoryModel& model, size_t uKeep)
{
    PluginStateSource source(plugin);
    return Load(source, model, uKeep);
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
