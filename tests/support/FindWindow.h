// Finds a window of a built tree by its name, as layout files and design
// tools name them.
#pragma once

#include "base/String.h"
#include "ui/core/Window.h"

// The root or the first window under it with the name, depth first; null
// when there is none.
inline UI::Window* FindWindowNamed(UI::Window* pRoot, const String& name)
{
    if (pRoot->GetName() == name)
        return pRoot;
    for (unsigned u = 0; u < pRoot->GetChildCount(); ++u)
        if (UI::Window* pChild = pRoot->GetChild(u))
            if (UI::Window* pFound = FindWindowNamed(pChild, name))
                return pFound;
    return nullptr;
}
