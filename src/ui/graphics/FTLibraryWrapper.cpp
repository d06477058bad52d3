/*
 * Creates the lock and the library as function-local statics, each on first use.
 */
#include "ui/graphics/FTLibraryWrapper.h"

namespace UI {

Atomic::CriticalSection& FTLibraryWrapper::GetLock()
{
    static Atomic::CriticalSection s_lock("FreeType Critical Section");
    return s_lock;
}

FT_Library FTLibraryWrapper::GetLibrary()
{
    // Also builds the lock before s_wrapper, so the lock is destroyed later and the wrapper's
    // destructor can still take it.
    FTLock lock;
    static FTLibraryWrapper s_wrapper;
    return s_wrapper.m_library;
}

FTLibraryWrapper::FTLibraryWrapper() : m_library(nullptr)
{
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

FTLibraryWrapper::~FTLibraryWrapper()
{
    FTLock lock;
    if (m_library)
        FT_Done_FreeType(m_library);
}

} // namespace UI
