#pragma once

#include "base/String.h"

namespace Util {

// A shared library loaded by path, with lazy binding and its symbols kept to
// itself (RTLD_LAZY | RTLD_LOCAL). Belongs to one owner at a time.
class DynamicLibrary {
public:
    explicit DynamicLibrary(const String& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    bool IsLoaded() const { return m_pHandle != nullptr; }
    // True when loaded, also when it already was; false for an empty path or
    // a file the dynamic loader refuses.
    bool Load();
    // The symbol's address; null when not loaded or there is no such symbol.
    void* GetSymbol(const String& name) const;
    // Closes the library when it is loaded.
    void Unload();

private:
    String m_sPath;
    void* m_pHandle;
};

// Marks the code image holding this library as never to be unloaded, so that
// threads, timers and callbacks that run after the host closed the plug-in
// still find their code. Runs once among the static initialisers of this
// unit; answers whether the image is pinned (the main program always is).
bool KeepOwnImageLoaded();

} // namespace Util
