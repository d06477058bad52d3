#include "base/FileChangeChecker.h"

#include "base/Exception.h"
#include "base/File.h"

#include <algorithm>

namespace UI {

namespace {

const uint32_t kUnreadable = 0xFFFFFFFFu;

} // namespace

FileChangeChecker::FileChangeChecker(int nPeriodMs, const std::vector<FilePath>& vFiles) : m_files(vFiles)
{
    m_timer = Platform::RunLoop::Main().AddTimer(static_cast<uint32_t>(std::max(nPeriodMs, 1)), true,
                                                 [this]() { CheckFiles(); },
                                                 Platform::RunLoop::FirstFire::kNextPump);
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(), [](const FilePath& path) { return !FileExists(path); }),
                  m_files.end());
    m_times.reserve(m_files.size());
    for (const FilePath& path : m_files)
        m_times.push_back(GetModificationTime(path));
}

FileChangeChecker::~FileChangeChecker()
{
    Platform::RunLoop::Main().RemoveTimer(m_timer);
}

void FileChangeChecker::CheckFiles()
{
    for (size_t u = 0; u < m_files.size(); ++u) {
        const uint32_t uTime = GetModificationTime(m_files[u]);
        if (uTime != m_times[u])
            m_fileChanged(m_files[u]);
        m_times[u] = uTime;
    }
}

bool FileChangeChecker::FileExists(const FilePath& path)
{
    return Util::File(path).Exists();
}

uint32_t FileChangeChecker::GetModificationTime(const FilePath& path)
{
    try {
        return static_cast<uint32_t>(Util::File(path).GetTime().modificationTime);
    } catch (const Util::Exception::FileIO&) {
        return kUnreadable;
    }
}

} // namespace UI
