#include "host/ImpulseFolder.h"

#include "platform/Preferences.h"

namespace Host {

namespace {

// The plug-in's preference domain and key.
const char* const kDomain = "com.halvorn.zododaduz.Scrall2";
const char* const kKey = "ImpulseFolder";

} // namespace

bool PointImpulseFolderAtBundle(const std::string& sBundle)
{
    const std::shared_ptr<Platform::Preferences> pPreferences = Platform::Preferences::Shared();
    if (pPreferences->Copy(kDomain, kKey, Platform::Preferences::Scope::CurrentUser))
        return true;
    std::string sFolder = sBundle;
    if (sFolder.empty() || sFolder.back() != '/')
        sFolder += '/';
    pPreferences->Set(kDomain, kKey, Platform::Preferences::Value(sFolder + "Contents/Resources/Impulses/"));
    return pPreferences->Synchronize(kDomain);
}

} // namespace Host
