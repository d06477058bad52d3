#include "product/ui/editor/ModulePrefix.h"

namespace UI {

String GetModulePrefix(int iModule)
{
    switch (iModule) {
    case 0: return String("Filter 1:");
    case 1: return String("Scrall:");
    case 2: return String("Filter 2:");
    case 3: return String("Convolve:");
    case 4: return String("Dynamics:");
    case 5: return String("Delay:");
    default: return String();
    }
}

} // namespace UI
