#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes resource archives: a directory of entries (name, 0 byte, 32-bit
// little-endian offset from the start of the file, 32-bit little-endian size)
// closed by an empty name, followed by the data blocks.
namespace ResEmbed {

// The largest archive the reader accepts.
constexpr uint64_t kMaxArchiveSize = 100000000;

struct Entry {
    std::string m_sName;                  // relative path with "/" separators
    std::vector<unsigned char> m_vData;
};

// Lays the entries out in the given order, data blocks back to back after the
// directory. Fails (false, with a message) for an empty name, a name holding
// a 0 byte, or an archive above kMaxArchiveSize.
bool BuildArchive(const std::vector<Entry>& entries, std::vector<unsigned char>& archive, std::string& error);

// Every regular file below the folder, named by its path relative to it and
// sorted byte-wise. Fails with a message when the folder can't be read.
bool CollectFolder(const std::string& folder, std::vector<Entry>& entries, std::string& error);

// Packs the folder into the archive file: written to a temporary file beside
// it and renamed over it, so a failed run never leaves a half-written archive.
bool PackFolder(const std::string& folder, const std::string& output, std::string& error);

} // namespace ResEmbed
