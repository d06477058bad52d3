#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Host {

// Every file the host reads is opened here: a directory, or anything that
// cannot be opened or read, is refused with the reason in error, never
// thrown. Answers the open descriptor, or -1.
int OpenForReading(const std::string& sPath, std::string& error);

// The whole of a file of at most uMaxBytes; false with the reason in error.
bool ReadWholeFile(const std::string& sPath, uint64_t uMaxBytes, std::vector<unsigned char>& vBytes,
                   std::string& error);

// True when both names reach one file: the same device and inode, through
// links too, or, for a name with no file yet, the same name in the same
// folder.
bool IsSameFile(const std::string& sPath, const std::string& sOther);

} // namespace Host
