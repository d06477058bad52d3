#pragma once

#include "base/Atomic.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace UI {

// The process's one FreeType library. Every FreeType call of the process,
// on any face of any renderer, is made holding the lock "FreeType Critical
// Section", taken for each call rather than for whole strings.
class FTLibraryWrapper {
public:
    // [any] The recursive lock of all FreeType work; made on first use.
    static Atomic::CriticalSection& GetLock();
    // [any] The library, made on first use and done at exit; null when
    // FreeType could not start. Use it only while holding the lock.
    static FT_Library GetLibrary();

    virtual ~FTLibraryWrapper();

private:
    FTLibraryWrapper();
    FTLibraryWrapper(const FTLibraryWrapper&) = delete;
    FTLibraryWrapper& operator=(const FTLibraryWrapper&) = delete;

    FT_Library m_library;
};

// Holds the FreeType lock for its scope.
class FTLock {
public:
    FTLock() { FTLibraryWrapper::GetLock().Lock(); }
    ~FTLock() { FTLibraryWrapper::GetLock().Unlock(); }
    FTLock(const FTLock&) = delete;
    FTLock& operator=(const FTLock&) = delete;
};

} // namespace UI
