// The plug-in's one entry for the wrapper.
#include "plugin/PluginEntry.h"

#include <cstdint>

// Hands all five arguments unchanged to Entry::Dispatch and returns its answer; C linkage keeps
// the exported symbol's name free of C++ mangling.
extern "C" __attribute__((visibility("default"))) int32_t PluginCoreCallback(int32_t iMagic, uint32_t uSelector,
                                                                            uint32_t uThreadIndex, void* pInstance,
                                                                            void* pBlock)
{
    return Entry::Dispatch(iMagic, uSelector, uThreadIndex, pInstance, pBlock);
}
