#pragma once

#include "base/String.h"
#include "plugin/PluginDefinitionImpl.h"

#include <cstdint>
#include <memory>

class Plugin;
class PluginEditor;
class PluginMainWindow;

namespace UI {
class Canvas;
}

namespace DSP {
class TransformBase;
}

// Makes the product-specific objects the framework cannot make itself; one
// per plug-in name, reached through GetPluginFactory.
class PluginFactory {
public:
    virtual ~PluginFactory() = default;

    // [any] The factory's own definition; lives as long as the factory.
    virtual const PluginDefinition* GetDefinition() const = 0;
    // [UI] The processing root of a new instance, built for its rate and
    // channel configuration.
    virtual std::unique_ptr<DSP::TransformBase> CreateTransform(Plugin& plugin) const = 0;
    // [UI] The editor of an instance (its UI context and root), null when
    // this build makes none.
    virtual std::unique_ptr<PluginEditor> CreateEditor(Plugin& plugin) const = 0;
    // [UI] The editor's root in the editor's canvas, on the wrapper's view
    // (null: an own window) at the position. pSharedData is the native state
    // an earlier root of the instance left (its host window is reused), or
    // empty, in which case the root puts its own there. Null when none can
    // be made.
    virtual std::unique_ptr<PluginMainWindow> CreateMainWindow(UI::Canvas* pCanvas, void* pParentView, int32_t iX,
                                                               int32_t iY, Plugin& plugin,
                                                               std::shared_ptr<void>& pSharedData) const = 0;
};

// The product's factory; its definition lives and dies with it.
class PluginFactoryImpl : public PluginFactory {
public:
    // [any]
    const PluginDefinition* GetDefinition() const override { return &m_definition; }
    // [UI] The installed maker's transform, else the pass-through graph.
    std::unique_ptr<DSP::TransformBase> CreateTransform(Plugin& plugin) const override;
    // [UI] The installed editor maker's editor (PluginEditor.h), else null.
    std::unique_ptr<PluginEditor> CreateEditor(Plugin& plugin) const override;
    // [UI] The installed main-window maker's root, else null.
    std::unique_ptr<PluginMainWindow> CreateMainWindow(UI::Canvas* pCanvas, void* pParentView, int32_t iX, int32_t iY,
                                                       Plugin& plugin, std::shared_ptr<void>& pSharedData) const override;

private:
    PluginDefinitionImpl m_definition;
};

// Makes the product's processing root for an instance.
typedef std::unique_ptr<DSP::TransformBase> (*TransformMaker)(Plugin& plugin);

// [any] Installs the product's transform maker: the product's libraries sit
// above the plug-in core, so the bundle hands it down when it loads. Without
// one, instances run the pass-through graph (the core's own tests do).
void SetTransformMaker(TransformMaker pMaker);

// Makes the product's editor root (see PluginFactory::CreateMainWindow).
typedef std::unique_ptr<PluginMainWindow> (*MainWindowMaker)(UI::Canvas* pCanvas, void* pParentView, int32_t iX,
                                                             int32_t iY, Plugin& plugin,
                                                             std::shared_ptr<void>& pSharedData);

// [any] Installs the product's main-window maker (null: none); the bundle
// hands it down as it does the transform maker, tests install their own.
void SetMainWindowMaker(MainWindowMaker pMaker);

// [any] The factory registered under the plug-in name, made on first use of
// the name (every name, the empty one too, gives this product's factory).
// Never null; it stays valid until the process ends.
PluginFactory* GetPluginFactory(const String& name);

// [any] The definition of GetPluginFactory(name).
const PluginDefinition* GetPluginDefinition(const String& name);
