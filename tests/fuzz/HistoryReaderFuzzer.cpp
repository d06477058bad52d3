// Feeds arbitrary files to the undo history reader. The first byte picks the
// current state size; an odd second byte puts a valid header of the sized
// layout in front of the rest, an even one a valid header of the older
// layout. Whatever is read must hold at least one entry, no slot past its
// entries, and survive being written and read again unchanged; a file set
// aside is removed again.
#include "presets/HistoryFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class FuzzSource : public HistoryFile::StateSource {
public:
    FuzzSource(const std::string& sPath, uint32_t uStateSize) : m_sPath(sPath), m_uStateSize(uStateSize) {}
    uint32_t GetStateSize() override { return m_uStateSize; }
    bool SaveState(uint32_t uSize, void* pBuffer) override
    {
        for (uint32_t i = 0; i < uSize; ++i)
            static_cast<uint8_t*>(pBuffer)[i] = static_cast<uint8_t>(i);
        return true;
    }
    uint32_t GetParamsVersion() override { return 1; }
    FilePath GetPath() override { return FilePath(String(m_sPath.c_str())); }

private:
    std::string m_sPath;
    uint32_t m_uStateSize;
};

void Put32(std::vector<uint8_t>& bytes, uint32_t uValue)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(uValue >> (8 * i)));
}

void Write(const std::string& sPath, const std::vector<uint8_t>& bytes)
{
    std::FILE* pFile = std::fopen(sPath.c_str(), "wb");
    if (!pFile)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), pFile);
    std::fclose(pFile);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize < 2)
        return 0;
    static const std::string sPath = "/tmp/fuzz_history_reader." + std::to_string(getpid()) + ".hst";
    const uint32_t uStateSize = pData[0] % 32;
    std::vector<uint8_t> bytes;
    if (pData[1] & 1) {
        Put32(bytes, HistoryFile::kMagicSized);
        Put32(bytes, 1);
    } else if (pData[1] & 2) {
        Put32(bytes, HistoryFile::kMagic);
        Put32(bytes, 1);
        Put32(bytes, uStateSize);
    }
    bytes.insert(bytes.end(), pData + 2, pData + uSize);
    Write(sPath, bytes);

    FuzzSource source(sPath, uStateSize);
    UI::HistoryModel model;
    HistoryFile::Load(source, model);
    if (model.entries.empty() || model.slots.size() != UI::HistoryModel::kSlotCount)
        std::abort();
    for (const checked_value<unsigned int>& slot : model.slots) {
        if (slot.m_bValid && slot.m_val >= model.entries.size())
            std::abort();
    }
    std::remove((sPath + ".corrupt").c_str());

    HistoryFile::Save(source, model);
    UI::HistoryModel again;
    HistoryFile::Load(source, again);
    if (again.entries.size() != model.entries.size() || again.slots != model.slots)
        std::abort();
    for (size_t i = 0; i < model.entries.size(); ++i) {
        if (again.entries[i].state != model.entries[i].state ||
            again.entries[i].description != model.entries[i].description)
            std::abort();
    }
    std::remove(sPath.c_str());
    return 0;
}
