#pragma once

#include "base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

// Watches the files that "reinstantiate.txt" of a resource-override folder
// lists and calls back when one of them changes, so that a developer editing
// resources gets a fresh instance. It polls on the run loop every 100 ms;
// only files that exist when it starts are watched. UI thread only.
class ReinstantiationWatcher {
public:
    static constexpr uint32_t kPeriodMs = 100;
    // Far above any list of file names; a longer file is not read.
    static constexpr uint32_t kMaxListSize = 1024 * 1024;

    // [UI] The watcher of the files the list in sFolder names (none when the
    // folder has no list, it cannot be read or is longer than any list).
    ReinstantiationWatcher(const String& sFolder, std::function<void()> onChange);
    // [UI] Stops the timer.
    ~ReinstantiationWatcher();
    ReinstantiationWatcher(const ReinstantiationWatcher&) = delete;
    ReinstantiationWatcher& operator=(const ReinstantiationWatcher&) = delete;

    // [UI] The full paths watched.
    std::vector<String> GetWatchedFiles() const;
    // [UI] Compares every file with its last state; calls back once when
    // any changed. The timer runs it; tests may call it directly.
    void Check();

    // [any] The file names of a list: one per line, cut at every new-line or
    // carriage-return character, empty lines skipped.
    static std::vector<String> ParseList(const char* pText, size_t uLength);

private:
    struct WatchedFile {
        String m_sPath;
        int64_t m_iModified;
        int64_t m_iSize;
    };

    std::vector<WatchedFile> m_files;
    std::function<void()> m_onChange;
    uint64_t m_uTimer = 0;
};
