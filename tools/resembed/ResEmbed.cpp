/*
 * Packs a folder tree into one binary archive: the files are read into memory as named entries,
 * laid out as a directory followed by their data, and written to disk through a temporary file.
 * Each step returns false with a message in the caller's error string, and the first failure ends
 * the run.
 */
#include "resembed/ResEmbed.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace ResEmbed {

namespace {

// Shifting out the low byte first makes the stored order independent of the host's: 258 becomes 2,
// 1, 0, 0.
void PutLE32(std::vector<unsigned char>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

bool ReadWholeFile(const fs::path& path, std::vector<unsigned char>& data, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "can't open " + path.string();
        return false;
    }
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "can't read " + path.string();
        return false;
    }
    return true;
}

} // namespace

// Each directory record is the name, a zero byte, then 32-bit offset and size; one more zero byte
// ends the directory. Offsets count from the archive's start, so the directory must be measured
// first. Entries "a" (3 bytes) and "b/c" (2 bytes) give 1 + 10 + 12 = 23, hence offsets 23 and 26
// and 28 bytes in all.
bool BuildArchive(const std::vector<Entry>& entries, std::vector<unsigned char>& archive, std::string& error)
{
    uint64_t uDirectorySize = 1;
    uint64_t uDataSize = 0;
    for (const Entry& entry : entries) {
        // An empty name would read as the directory's end, and an embedded zero would cut the name
        // short.
        if (entry.m_sName.empty() || entry.m_sName.find('\0') != std::string::npos) {
            error = "invalid resource name \"" + entry.m_sName + "\"";
            return false;
        }
        uDirectorySize += entry.m_sName.size() + 1 + 8;
        uDataSize += entry.m_vData.size();
        // Checked in 64 bits before the 32-bit casts below, and before the caller's archive is
        // touched.
        if (uDirectorySize + uDataSize > kMaxArchiveSize) {
            error = "archive would exceed " + std::to_string(kMaxArchiveSize) + " bytes";
            return false;
        }
    }

    archive.clear();
    archive.reserve(static_cast<size_t>(uDirectorySize + uDataSize));
    uint32_t uOffset = static_cast<uint32_t>(uDirectorySize);
    for (const Entry& entry : entries) {
        archive.insert(archive.end(), entry.m_sName.begin(), entry.m_sName.end());
        archive.push_back(0);
        PutLE32(archive, uOffset);
        PutLE32(archive, static_cast<uint32_t>(entry.m_vData.size()));
        uOffset += static_cast<uint32_t>(entry.m_vData.size());
    }
    archive.push_back(0);
    // Must follow the same order as the directory loop, or the offsets point at the wrong data.
    for (const Entry& entry : entries)
        archive.insert(archive.end(), entry.m_vData.begin(), entry.m_vData.end());
    return true;
}

bool CollectFolder(const std::string& folder, std::vector<Entry>& entries, std::string& error)
{
    entries.clear();
    std::error_code ec;
    fs::path root(folder);
    if (!fs::is_directory(root, ec)) {
        error = "not a folder: " + folder;
        return false;
    }
    fs::recursive_directory_iterator it(root, ec);
    fs::recursive_directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        Entry entry;
        // Names are relative with forward slashes: root "res" and file "res/img/a.png" give
        // "img/a.png".
        entry.m_sName = it->path().lexically_relative(root).generic_string();
        if (!ReadWholeFile(it->path(), entry.m_vData, error))
            return false;
        entries.push_back(std::move(entry));
    }
    if (ec) {
        error = "can't list " + folder + ": " + ec.message();
        return false;
    }
    // Listing order is unspecified; sorting makes equal trees give equal archives.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.m_sName < b.m_sName; });
    return true;
}

bool PackFolder(const std::string& folder, const std::string& output, std::string& error)
{
    std::vector<Entry> entries;
    std::vector<unsigned char> archive;
    if (!CollectFolder(folder, entries, error) || !BuildArchive(entries, archive, error))
        return false;

    // An existing output stays untouched until the archive is completely written.
    std::string temporary = output + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "can't create " + temporary;
            return false;
        }
        out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
        // Closing flushes the buffer, so a late write error shows in the check that follows.
        out.close();
        if (!out) {
            error = "can't write " + temporary;
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), output.c_str()) != 0) {
        error = "can't rename " + temporary + " to " + output;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace ResEmbed
