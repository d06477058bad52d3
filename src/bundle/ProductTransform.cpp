#include "plugin/PluginFactory.h"
#include "product/dsp/Transform.h"

#include <memory>

namespace {

std::unique_ptr<DSP::TransformBase> MakeProductTransform(Plugin& plugin)
{
    return std::make_unique<DSP::Transform>(&plugin);
}

// Installed while the bundle loads, before a host can make an instance.
const bool g_bInstalled = (SetTransformMaker(&MakeProductTransform), true);

} // namespace
