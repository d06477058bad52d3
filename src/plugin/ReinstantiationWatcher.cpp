/*
 * Polls the modification time and size of a fixed set of files and makes one callback per check in
 * which any of them differs. The constructor reads the list, records each file's first state and
 * starts a repeating timer on the main run loop; the timer runs Check until the destructor removes
 * it.
 */
#include "plugin/ReinstantiationWatcher.h"

#include "base/Exception.h"
#include "base/File.h"
#include "platform/RunLoop.h"

#include <sys/stat.h>

#include <string>

namespace {

// Anything but a regular file fails here, so a folder named in the list is not watched.
bool ReadState(const String& sPath, int64_t& iModified, int64_t& iSize)
{
    struct stat info;
    if (::stat(sPath.CString(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // In nanoseconds, 2 s and 5 ns giving 2000000005, so that two writes within one second can
    // still differ.
    iModified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    iSize = static_cast<int64_t>(info.st_size);
    return true;
}

} // namespace

std::vector<String> ReinstantiationWatcher::ParseList(const char* pText, size_t uLength)
{
    std::vector<String> vNames;
    std::string line;
    // Runs one step past the end so that a last line without a line break is added too. The length
    // is tested before the character is read, so a null text of length 0 is fine.
    for (size_t i = 0; i <= uLength; ++i) {
        if (i == uLength || pText[i] == '\n' || pText[i] == '\r') {
            if (!line.empty())
                vNames.push_back(String(line.c_str()));
            line.clear();
        } else {
            line += pText[i];
        }
    }
    return vNames;
}

ReinstantiationWatcher::ReinstantiationWatcher(const String& sFolder, std::function<void()> onChange)
    : m_onChange(std::move(onChange))
{
    String sBase = sFolder.EndsWith(String("/")) ? sFolder : sFolder + String("/");
    std::vector<unsigned char> vList;
    try {
        Util::File list(FilePath(sBase + String("reinstantiate.txt")));
        list.Open(Util::File::kOpenRead);
        vList = list.ReadRemaining(kMaxListSize);
    } catch (const Util::Exception::FileIO&) {
    }
    for (const String& name : ParseList(reinterpret_cast<const char*>(vList.data()), vList.size())) {
        WatchedFile file{sBase + name, 0, 0};
        if (ReadState(file.m_sPath, file.m_iModified, file.m_iSize))
            m_files.push_back(file);
    }
    // Removing the timer on the pumping thread stops it for good, even from
    // inside its own task, so the task may use this watcher as it is.
    m_uTimer = Platform::RunLoop::Main().AddTimer(kPeriodMs, true, [this]() { Check(); });
}

ReinstantiationWatcher::~ReinstantiationWatcher()
{
    if (m_uTimer != 0)
        Platform::RunLoop::Main().RemoveTimer(m_uTimer);
}

std::vector<String> ReinstantiationWatcher::GetWatchedFiles() const
{
    std::vector<String> vPaths;
    for (const WatchedFile& file : m_files)
        vPaths.push_back(file.m_sPath);
    return vPaths;
}

void ReinstantiationWatcher::Check()
{
    bool bChanged = false;
    for (WatchedFile& file : m_files) {
        int64_t iModified = 0, iSize = 0;
        // A file that is gone gets the state -1, -1, so its removal counts as one change and its
        // return as another.
        if (!ReadState(file.m_sPath, iModified, iSize))
            iModified = iSize = -1;
        if (iModified != file.m_iModified || iSize != file.m_iSize) {
            file.m_iModified = iModified;
            file.m_iSize = iSize;
            bChanged = true;
        }
    }
    if (bChanged && m_onChange)
        m_onChange();
}
