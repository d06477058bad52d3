#pragma once

#include "platform/OutputFile.h"

#include <cstdint>
#include <initializer_list>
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

// True when both names reach one file as the host reads and writes them:
// through links the file the last one names, also one not there yet; then
// the same device and inode or, with no file there yet, the same name in
// the same folder.
bool IsSameFile(const std::string& sPath, const std::string& sOther);

// True for an option whose value names a file or a folder (--state,
// --bundle, --screenshot...): an empty value names none and is refused.
bool NamesAFile(const std::string& sOption);

// A file the command line names, with the words that name its role.
struct NamedFile {
    const char* m_pRole;
    const std::string& m_sPath;
};

// No output may name one of the run's inputs, nor (with bOutputsApart)
// another output: checked before anything is read or written, so that
// every file stays as it was; false with both names in error. Empty names
// are no files.
bool CheckOutputs(const std::vector<NamedFile>& vInputs, const std::vector<NamedFile>& vOutputs, bool bOutputsApart,
                  std::string& error);

// The host's own messages go to stderr when one of the outputs reaches the
// file, pipe or terminal its standard output is, so that the output holds
// only what was asked for.
void KeepMessagesOffOutputs(const std::vector<std::string>& vOutputs);

// Every file the host writes goes through a Platform::OutputFile, opened
// before anything of the run is written and committed at its end; false
// with "can't write PATH: reason" in error.
bool OpenOutput(Platform::OutputFile& file, const std::string& sPath, std::string& error);
bool CommitOutputs(std::initializer_list<Platform::OutputFile*> files, std::string& error);

} // namespace Host
