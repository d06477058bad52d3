#include "base/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

namespace Util {

DynamicLibrary::DynamicLibrary(const String& path) : m_sPath(path), m_pHandle(nullptr) {}

DynamicLibrary::~DynamicLibrary()
{
    Unload();
}

bool DynamicLibrary::Load()
{
    if (m_pHandle)
        return true;
    if (m_sPath.IsEmpty())
        return false;
    m_pHandle = dlopen(m_sPath.CString(), RTLD_LAZY | RTLD_LOCAL);
    return m_pHandle != nullptr;
}

void* DynamicLibrary::GetSymbol(const String& name) const
{
    if (!m_pHandle || name.IsEmpty())
        return nullptr;
    return dlsym(m_pHandle, name.CString());
}

void DynamicLibrary::Unload()
{
    if (m_pHandle) {
        dlclose(m_pHandle);
        m_pHandle = nullptr;
    }
}

bool KeepOwnImageLoaded()
{
    Dl_info info;
    struct link_map* pMap = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&KeepOwnImageLoaded), &info, reinterpret_cast<void**>(&pMap),
                RTLD_DL_LINKMAP) == 0 ||
        !info.dli_fname)
        return false;
    // The main program is the first entry of the link map and never unloaded.
    if (pMap && !pMap->l_prev)
        return true;
    // Opening our own file again with RTLD_NOLOAD only finds the image that
    // is already there; RTLD_NODELETE then keeps it mapped for good. The
    // handle is kept: the image stays anyway.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}

namespace {

const bool g_bOwnImagePinned = KeepOwnImageLoaded();

} // namespace

} // namespace Util
