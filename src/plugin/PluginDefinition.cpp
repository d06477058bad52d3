#include "plugin/PluginDefinition.h"

#include "base/Dir.h"
#include "base/ResourceManager.h"
#include "plugin/Translator.h"

namespace {

const uint32_t kDefaultWindowColours[8] = {
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FFFF, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF,
};

} // namespace

PluginDefinition::PluginDefinition() : m_pTranslator(new Language::Translator())
{
    // The archive is optional at this point: a bundle without one still
    // describes itself, and resources are looked up (and missed) later.
    Util::ResourceManager::GetInstance().Load(FolderPath(Util::Dir::GetBundleFolder(true)));
}

PluginDefinition::~PluginDefinition() = default;

uint32_t GetDefaultWindowColour(int32_t iIndex)
{
    if (iIndex < 0 || iIndex >= 8)
        return 0;
    return kDefaultWindowColours[iIndex];
}
