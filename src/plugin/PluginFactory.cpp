/*
 * Keeps one factory per name and lets other code install the functions that make an instance's
 * transform, editor and main window. GetPluginFactory finds or creates the factory under a mutex;
 * the factory's Create methods load the installed function and call it. The makers are shared by
 * all factories, so each has to be installed before the first creation that needs it. Until then
 * the transform falls back to pass-through and the other two come back null.
 */
#include "plugin/PluginFactory.h"

#include "plugin/PassThroughTransform.h"
#include "plugin/Plugin.h"
#include "plugin/PluginEditor.h"
#include "plugin/PluginMainWindow.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <map>
#include <mutex>

namespace {

struct Registry {
    std::mutex m_lock;
    std::map<String, boost::shared_ptr<PluginFactoryImpl>> m_factories;
};

// Stores release and loads acquire, so what was written before installing a maker is visible to
// the thread that picks it up.
std::atomic<TransformMaker> g_transformMaker{nullptr};
// Holds the caller's pointer and not a copy, so the EditorMaker must stay alive while installed.
std::atomic<const EditorMaker*> g_editorMaker{nullptr};
std::atomic<MainWindowMaker> g_mainWindowMaker{nullptr};

Registry& GetRegistry()
{
    static Registry s_registry;
    return s_registry;
}

} // namespace

PluginFactory* GetPluginFactory(const String& name)
{
    // Descriptions and creations arrive without the instance locks, possibly
    // on two host threads at once, so the get-or-create is serialised here.
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.m_lock);
    // For a new name operator[] adds an empty slot, and the reference lets reset fill it inside
    // the map. The map keeps ownership; callers get a plain pointer they must not delete.
    boost::shared_ptr<PluginFactoryImpl>& pFactory = registry.m_factories[name];
    if (!pFactory)
        pFactory.reset(new PluginFactoryImpl());
    return pFactory.get();
}

const PluginDefinition* GetPluginDefinition(const String& name)
{
    // An unknown name is no error: its factory is created on the way.
    return GetPluginFactory(name)->GetDefinition();
}

void SetTransformMaker(TransformMaker pMaker) { g_transformMaker.store(pMaker, std::memory_order_release); }

std::unique_ptr<DSP::TransformBase> PluginFactoryImpl::CreateTransform(Plugin& plugin) const
{
    // Loaded once into a local, so the pointer tested is the one called.
    if (const TransformMaker pMaker = g_transformMaker.load(std::memory_order_acquire))
        return pMaker(plugin);
    return std::unique_ptr<DSP::TransformBase>(
        new DSP::PassThroughTransform(&plugin, &plugin, plugin.GetChannelConfig(), plugin.GetSampleRate()));
}

void SetEditorMaker(const EditorMaker* pMaker) { g_editorMaker.store(pMaker, std::memory_order_release); }

const EditorMaker* GetEditorMaker() { return g_editorMaker.load(std::memory_order_acquire); }

std::unique_ptr<PluginEditor> PluginFactoryImpl::CreateEditor(Plugin& plugin) const
{
    const EditorMaker* pMaker = GetEditorMaker();
    if (pMaker == nullptr || pMaker->m_pCreate == nullptr)
        return nullptr;
    return pMaker->m_pCreate(plugin);
}

void SetMainWindowMaker(MainWindowMaker pMaker) { g_mainWindowMaker.store(pMaker, std::memory_order_release); }

std::unique_ptr<PluginMainWindow> PluginFactoryImpl::CreateMainWindow(UI::Canvas* pCanvas, void* pParentView, int32_t iX,
                                                                      int32_t iY, Plugin& plugin,
                                                                      std::shared_ptr<void>& pSharedData) const
{
    if (const MainWindowMaker pMaker = g_mainWindowMaker.load(std::memory_order_acquire))
        return pMaker(pCanvas, pParentView, iX, iY, plugin, pSharedData);
    return nullptr;
}
