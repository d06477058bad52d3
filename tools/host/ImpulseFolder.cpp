#include "host/ImpulseFolder.h"

#include "platform/MakeFolders.h"
#include "platform/Preferences.h"
#include "platform/StandardFolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace Host {

namespace {

// The plug-in's preference domain and key, and its default folder below the
// user's Documents.
const char* const kDomain = "com.halvorn.zododaduz.Scrall2";
const char* const kKey = "ImpulseFolder";
const char* const kDefaultFolder = "Halvorn/Scrall 2/Impulses/";
const char* const kLinkName = "Factory";
// What every bundle's factory folder ends with: a link whose target ends so
// was made by a run of ours (or by hand, to the same end) and may follow
// the bundle of this run.
const std::string kFactoryInBundle = "/Contents/Resources/Impulses/Factory";

bool IsFolder(const std::string& sPath)
{
    struct stat info;
    return stat(sPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder the user chose, at either scope, that exists: the plug-in reads
// that one and never the default.
bool HasChosenFolder()
{
    const std::shared_ptr<Platform::Preferences> pPreferences = Platform::Preferences::Shared();
    for (Platform::Preferences::Scope scope :
         {Platform::Preferences::Scope::CurrentUser, Platform::Preferences::Scope::AnyUser}) {
        const auto value = pPreferences->Copy(kDomain, kKey, scope);
        if (value && std::holds_alternative<std::string>(*value))
            return IsFolder(std::get<std::string>(*value));
    }
    return false;
}

bool EndsWith(const std::string& sText, const std::string& sEnd)
{
    return sText.size() >= sEnd.size() && sText.compare(sText.size() - sEnd.size(), sEnd.size(), sEnd) == 0;
}

} // namespace

bool LinkFactoryImpulses(const std::string& sBundle, std::string& error)
{
    if (HasChosenFolder())
        return true;
    const std::string sDocuments = Platform::StandardFolders::GetDocumentsFolder();
    char real[PATH_MAX];
    if (sDocuments.empty() || realpath(sBundle.c_str(), real) == nullptr)
        return true; // no home to link into, or no bundle: nothing to offer
    const std::string sTarget = std::string(real) + kFactoryInBundle;
    const std::string sFolder = sDocuments + kDefaultFolder;
    const std::string sLink = sFolder + kLinkName;
    if (!IsFolder(sTarget))
        return true;

    struct stat info;
    if (lstat(sLink.c_str(), &info) == 0) {
        if (!S_ISLNK(info.st_mode))
            return true; // the user's own folder
        char current[PATH_MAX];
        const ssize_t iLength = readlink(sLink.c_str(), current, sizeof current);
        const std::string sCurrent = iLength > 0 ? std::string(current, size_t(iLength)) : std::string();
        if (sCurrent == sTarget || !EndsWith(sCurrent, kFactoryInBundle))
            return true;
    } else if (!Platform::MakeFolders(sFolder, 0777)) {
        error = "can't make the impulse folder " + sFolder;
        return false;
    }
    // Made beside the old link and renamed over it, so that the library
    // never sees the folder without it. Under a name nothing has: symlink
    // never replaces what stands there, a file of the user's included.
    const std::string sStem = sFolder + "." + kLinkName + "-";
    std::string sNew;
    int iMade = -1;
    for (int i = 0; i < 100 && iMade != 0; ++i) {
        sNew = sStem + std::to_string(i);
        iMade = symlink(sTarget.c_str(), sNew.c_str());
        if (iMade != 0 && errno != EEXIST)
            break;
    }
    if (iMade != 0 || std::rename(sNew.c_str(), sLink.c_str()) != 0) {
        const int iError = errno;
        if (iMade == 0)
            unlink(sNew.c_str());
        error = "can't link " + sLink + " to " + sTarget + ": " + std::strerror(iError);
        return false;
    }
    return true;
}

} // namespace Host
