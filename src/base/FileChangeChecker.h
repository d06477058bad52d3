#pragma once

#include "base/Path.h"
#include "base/Signal.h"
#include "platform/RunLoop.h"

#include <cstdint>
#include <vector>

namespace UI {

// Watches a fixed list of files by polling their modification times
// (whole seconds) on a repeating timer of the main run loop, and names each
// file whose time differs from the last poll's. A file missing when the
// checker is made is never watched; one that goes later reads as
// 0xFFFFFFFF, so its deletion and its return are each reported once.
// The run loop never fires the timer inside its own task, so a slot that
// runs a nested loop sees no second poll of the same change. A slot must
// not destroy the checker. UI thread only.
class FileChangeChecker {
public:
    FileChangeChecker(int nPeriodMs, const std::vector<FilePath>& vFiles);
    ~FileChangeChecker();
    FileChangeChecker(const FileChangeChecker&) = delete;
    FileChangeChecker& operator=(const FileChangeChecker&) = delete;

    // One poll: the timer's task.
    void CheckFiles();
    const std::vector<FilePath>& GetFiles() const { return m_files; }

    static bool FileExists(const FilePath& path);
    // 0xFFFFFFFF when the time cannot be read.
    static uint32_t GetModificationTime(const FilePath& path);

    Signal<const FilePath&> m_fileChanged;

private:
    std::vector<FilePath> m_files;
    Platform::RunLoop::TimerId m_timer;
    std::vector<uint32_t> m_times;
};

} // namespace UI
