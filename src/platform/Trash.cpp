#include "platform/Trash.h"

#include "platform/OutputFile.h"
#include "platform/PercentEncoding.h"
#include "platform/StandardFolders.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

bool IsRealFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const std::string& path, mode_t mode)
{
    if (::mkdir(path.c_str(), mode) == 0)
        return true;
    return errno == EEXIST && IsRealFolder(path);
}

// Creates every missing level of an absolute folder path.
bool MakeFolders(const std::string& path, mode_t mode)
{
    for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1)) {
        if (!MakeFolder(path.substr(0, pos), mode))
            return false;
    }
    return MakeFolder(path, mode);
}

// The mount point of the file system that holds the path: the highest
// ancestor on the same device.
std::string MountPointOf(const std::string& path, dev_t device)
{
    std::string current = path;
    for (;;) {
        size_t slash = current.rfind('/');
        std::string parent = slash == 0 ? std::string("/") : current.substr(0, slash);
        struct stat st;
        if (parent == current || ::stat(parent.c_str(), &st) != 0 || st.st_dev != device)
            return current;
        current = parent;
    }
}

// Picks a trash for an item on the given device. `infoPath` is the text that
// goes into the info file: absolute for the home trash, relative to the
// mount point for a volume's own trash.
bool ChooseTrash(const std::string& path, dev_t device, std::string& trash, std::string& infoPath)
{
    std::string dataFolder = StandardFolders::GetUserDataFolder();
    if (!dataFolder.empty()) {
        std::string homeTrash = dataFolder + "Trash";
        if (MakeFolders(homeTrash, 0700)) {
            struct stat st;
            if (::stat(homeTrash.c_str(), &st) == 0 && st.st_dev == device) {
                trash = homeTrash;
                infoPath = path;
                return true;
            }
        }
    }

    std::string top = MountPointOf(path, device);
    std::string uid = std::to_string(::getuid());
    std::string prefix = top == "/" ? std::string() : top;

    // An administrator-made $topdir/.Trash counts only when it is a real
    // folder with the sticky bit; a symbolic link there must not be followed.
    std::string shared = prefix + "/.Trash";
    struct stat st;
    if (::lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        std::string candidate = shared + "/" + uid;
        if (MakeFolder(candidate, 0700) && ::stat(candidate.c_str(), &st) == 0 && st.st_dev == device) {
            trash = candidate;
            infoPath = path.substr(prefix.size() + 1);
            return true;
        }
    }
    std::string own = prefix + "/.Trash-" + uid;
    if (MakeFolder(own, 0700) && ::stat(own.c_str(), &st) == 0 && st.st_dev == device) {
        trash = own;
        infoPath = path.substr(prefix.size() + 1);
        return true;
    }
    return false;
}

std::string DeletionDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    char buffer[32] = {0};
    if (::localtime_r(&now, &local) != nullptr)
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &local);
    return buffer;
}

} // namespace

bool MoveToTrash(const std::string& givenPath)
{
    std::string path = givenPath;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path.empty() || path.front() != '/' || path == "/")
        return false;

    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return false;

    std::string trash;
    std::string infoPath;
    if (!ChooseTrash(path, st.st_dev, trash, infoPath))
        return false;
    std::string filesFolder = trash + "/files/";
    std::string infoFolder = trash + "/info/";
    if (!MakeFolder(trash + "/files", 0700) || !MakeFolder(trash + "/info", 0700))
        return false;
    // Never trash the trash itself or anything inside it.
    if ((trash + "/").compare(0, path.size() + 1, path + "/") == 0 || path.compare(0, trash.size() + 1, trash + "/") == 0)
        return false;

    std::string name = path.substr(path.rfind('/') + 1);
    std::string contents = "[Trash Info]\nPath=" + PercentEncode(infoPath, "/-_.~") + "\nDeletionDate=" + DeletionDate() + "\n";

    // The info file is put in place first, only under a free name: it
    // reserves the name against other processes trashing an item of the
    // same name. The item then takes the name only while it is free too.
    for (unsigned uTry = 1; uTry < 10000; ++uTry) {
        std::string trashName = uTry == 1 ? name : name + "." + std::to_string(uTry);
        std::string infoFile = infoFolder + trashName + ".trashinfo";
        OutputFile info;
        std::string error;
        if (!info.Open(infoFile, error, OutputFile::Placing::kNewName, 0600) ||
            !info.Write(contents.data(), contents.size()) || !info.Commit(error)) {
            if (info.GetErrorNumber() == EEXIST)
                continue;
            return false;
        }
        std::string target = filesFolder + trashName;
        if (RenameWithoutReplacing(path, target))
            return true;
        const int nError = errno;
        ::unlink(infoFile.c_str());
        if (nError == EEXIST)
            continue;  // a stray item without info holds this name; try the next
        return false;
    }
    return false;
}

} // namespace Platform
