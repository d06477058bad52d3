#pragma once

#include "dsp/framework/DSPSetImpl.h"
#include "presets/PresetData.h"

namespace Preset {

class PresetMetadataBase;

// Which category flags decide what a merge takes for parameters.
enum MergeFilter : int { MergeFilterNone = 0, MergeFilterSource = 1, MergeFilterDestination = 2 };

// Builds preset records from the live elements, merges records by category
// and applies them. What a record carries comes from the metadata: state
// parameters (persistence 0) it files under a category, and the extra state
// of elements it gives a category. Values are read and set with the UI
// thread's index. UI thread only; takes no locks.
class PresetDSPInterfaceBase {
public:
    // Not owned: the element set replaces metadata and interface together.
    explicit PresetDSPInterfaceBase(PresetMetadataBase* pMetadata);
    virtual ~PresetDSPInterfaceBase();

    // [UI] The elements by key, in the element set's key order.
    virtual const DSP::ElementMap& GetElements() const = 0;

    // [UI] Every carried parameter at its default, every carried extra state
    // at the element's default, every category enabled.
    PresetData CaptureDefaults() const;
    // [UI] The same with the values the UI thread sees and the extra state
    // the elements save now.
    PresetData CaptureCurrent() const;
    // [UI] Copies values of the source into the destination's existing
    // entries; never adds one. Parameters follow the filter's category flags,
    // extra bytes the destination's.
    void Merge(const PresetData& source, PresetData& destination, const MergeFilter& filter) const;
    // [UI] Sets the elements from the record with every element suspended.
    // Entries not bound to the current elements (made before a rebuild and
    // not rebound) are skipped, never dereferenced. Elements are resumed even
    // when an element throws; the exception passes on.
    void Apply(const PresetData& record) const;
    // [UI] Binds the record's entries to the current elements by element and
    // parameter ID; entries whose element or parameter (of the same kind) is
    // gone are dropped.
    void Rebind(PresetData& record) const;

    PresetMetadataBase* GetMetadata() const { return m_pMetadata; }

private:
    void BuildEntries(PresetData& record) const;

    PresetMetadataBase* m_pMetadata;
};

// The interface over the product's element set, made at the end of every
// graph build together with the metadata.
class PresetDSPSetInterface : public PresetDSPInterfaceBase {
public:
    // Neither is owned.
    PresetDSPSetInterface(DSP::DSPSetBase* pDSPSet, PresetMetadataBase* pMetadata);

    const DSP::ElementMap& GetElements() const override;

private:
    DSP::DSPSetBase* m_pDSPSet;
};

} // namespace Preset
