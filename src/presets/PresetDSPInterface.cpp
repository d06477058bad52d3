/*
 * Moves parameter values and extra state bytes between live DSP elements and PresetData records.
 * BuildEntries lays out a record from the elements and the metadata, and the two captures then
 * fill in default or current values. Merge copies values between records by category, and Apply
 * writes a record back while the elements are suspended. A record holds parameter handles and raw
 * element pointers, so after the elements are replaced it has to go through Rebind before Apply
 * will set anything from it. The derived class at the end supplies the element map that the others
 * walk.
 */
#include "presets/PresetDSPInterface.h"

#include "dsp/framework/Element.h"
#include "presets/PresetMetadata.h"

#include <type_traits>

namespace Preset {

namespace {

// GetValue and SetValue both take this index, so a captured value is read from the same thread's
// view that Apply later writes.
constexpr DSP::ElementThreadID kUIThread = 1;

// The entry type of a handle type.
template <typename Handle>
struct EntryOf;
// The primary template has no definition, so a handle type without a specialization here stops
// BuildEntries from compiling.
template <>
struct EntryOf<DSP::ElementParam<float>> {
    typedef PresetParam<float> Type;
};
template <>
struct EntryOf<DSP::ElementParam<bool>> {
    typedef PresetParam<bool> Type;
};
template <>
struct EntryOf<DSP::ElementParamEnum> {
    typedef PresetParam<unsigned int> Type;
};

// Looks up the element by the first half of the key and its parameter by the second; a missing or
// null element and an unknown parameter all give null. The result points into the element's
// parameter map, so use it before the elements change.
const DSP::ElementParamHandle* FindParam(const DSP::ElementMap& elements, const PresetParamKey& key)
{
    const auto itElement = elements.find(key.first);
    if (itElement == elements.end() || !itElement->second)
        return nullptr;
    const DSP::ElementParamMap& params = itElement->second->GetParams();
    const auto itParam = params.find(key.second);
    return itParam == params.end() ? nullptr : &itParam->second;
}

// The element under that key when it is the one the entry was made from.
DSP::Element* CurrentElement(const DSP::ElementMap& elements, const String& sKey, const PresetExtraBytes& extra)
{
    const auto it = elements.find(sKey);
    // The stored pointer is only compared, not followed, because its element may already be
    // destroyed. A new element under the same key has another address and gives null.
    if (it == elements.end() || it->second.get() != extra.m_pElement)
        return nullptr;
    return extra.m_pElement;
}

// Suspends every element and resumes them all when it goes, also on an
// exception.
class SuspendAll {
public:
    explicit SuspendAll(const DSP::ElementMap& elements) : m_elements(elements)
    {
        for (const auto& element : m_elements)
            if (element.second)
                element.second->Suspend();
    }
    ~SuspendAll()
    {
        for (const auto& element : m_elements)
            if (element.second)
                element.second->Resume();
    }
    // A copy would resume every element a second time, and too early.
    SuspendAll(const SuspendAll&) = delete;
    SuspendAll& operator=(const SuspendAll&) = delete;

private:
    // Held by reference: the map must outlive the guard and keep the same elements, so that those
    // resumed are those suspended.
    const DSP::ElementMap& m_elements;
};

} // namespace

PresetDSPInterfaceBase::PresetDSPInterfaceBase(PresetMetadataBase* pMetadata) : m_pMetadata(pMetadata) {}

PresetDSPInterfaceBase::~PresetDSPInterfaceBase() = default;

// Without metadata nothing is added, so both captures return an empty record. Parameter values are
// left for the caller to fill in.
void PresetDSPInterfaceBase::BuildEntries(PresetData& record) const
{
    if (!m_pMetadata)
        return;
    for (const String& sCategory : m_pMetadata->GetCategories())
        record.m_categories[sCategory] = true;

    for (const auto& element : GetElements()) {
        const String& sKey = element.first;
        DSP::Element* pElement = element.second.get();
        if (!pElement)
            continue;
        for (const auto& param : pElement->GetParams()) {
            std::visit(
                [&](const auto& handle) {
                    // Returning leaves only the visitor, so the loop goes on with the element's
                    // next parameter.
                    if (handle.GetInfo().GetPersistence() != 0)
                        return;
                    const checked_value<String> category = m_pMetadata->GetParamCategory(sKey, param.first);
                    if (!category.m_bValid)
                        return;
                    typename EntryOf<std::decay_t<decltype(handle)>>::Type entry;
                    entry.m_strCategory = category.m_val;
                    entry.m_param = handle;
                    record.m_params.emplace(PresetParamKey(sKey, param.first), entry);
                },
                param.second);
        }

        const checked_value<String> category = m_pMetadata->GetElementCategory(sKey);
        if (!category.m_bValid)
            continue;
        PresetExtraBytes extra;
        extra.m_pElement = pElement;
        // An element with a category but no state still gets an entry, with no bytes and an empty
        // category, which Merge and Apply pass over. A variable-size element whose size is now 0
        // keeps its category with an empty block.
        if ((pElement->GetExtraStateSize() != 0 || pElement->HasVariableStateSize()) && !category.m_val.IsEmpty()) {
            extra.m_bytes.assign(pElement->GetExtraStateSize(), 0);
            extra.m_strCategory = category.m_val;
        }
        record.m_extraBytes.emplace(sKey, std::move(extra));
    }
}

PresetData PresetDSPInterfaceBase::CaptureDefaults() const
{
    PresetData record;
    BuildEntries(record);
    for (auto& entry : record.m_params)
        std::visit([](auto& param) { param.m_value = param.m_param.GetDefault(); }, entry.second);
    for (auto& entry : record.m_extraBytes) {
        PresetExtraBytes& extra = entry.second;
        // The default state may differ in length from the current one that BuildEntries sized the
        // block for. With 64 bytes now and a default of 16, the block shrinks to 16 before the
        // element writes into it.
        const uint32_t uSize = extra.m_pElement->GetDefaultExtraStateSize();
        if (uSize == 0 || extra.m_strCategory.IsEmpty()) {
            extra.m_bytes.clear();
            continue;
        }
        extra.m_bytes.resize(uSize, 0);
        extra.m_pElement->SaveDefaultExtraState(extra.m_bytes.data(), static_cast<uint32_t>(extra.m_bytes.size()));
    }
    for (auto& category : record.m_categories)
        category.second = true;
    return record;
}

PresetData PresetDSPInterfaceBase::CaptureCurrent() const
{
    PresetData record;
    BuildEntries(record);
    for (auto& entry : record.m_params)
        std::visit([](auto& param) { param.m_value = param.m_param.GetValue(kUIThread); }, entry.second);
    for (auto& entry : record.m_extraBytes) {
        PresetExtraBytes& extra = entry.second;
        if (extra.m_pElement->GetExtraStateSize() == 0 && !extra.m_pElement->HasVariableStateSize())
            continue;
        // A variable-size state may have grown since the entry was sized: the
        // element writes at most what the block holds.
        if (!extra.m_strCategory.IsEmpty() && !extra.m_bytes.empty())
            extra.m_pElement->SaveExtraState(extra.m_bytes.data(), static_cast<uint32_t>(extra.m_bytes.size()));
    }
    for (auto& category : record.m_categories)
        category.second = true;
    return record;
}

// The destination's element pointers are followed here without a check against the live elements,
// so a destination made before a rebuild must be rebound first. The source's pointers are not
// used.
void PresetDSPInterfaceBase::Merge(const PresetData& source, PresetData& destination, const MergeFilter& filter) const
{
    static const std::map<String, bool> kNoFilter;
    const std::map<String, bool>& flags = filter == MergeFilterSource        ? source.m_categories
                                          : filter == MergeFilterDestination ? destination.m_categories
                                                                             : kNoFilter;
    // A self-merge copies every value onto itself: nothing to do.
    if (&source == &destination)
        return;

    for (const auto& entry : source.m_params) {
        const auto itDestination = destination.m_params.find(entry.first);
        // Equal variant indexes mean the same value type, which the std::get below relies on.
        if (itDestination == destination.m_params.end() || itDestination->second.index() != entry.second.index())
            continue;
        std::visit(
            [&](const auto& from) {
                typedef std::decay_t<decltype(from)> Entry;
                // An empty flag map lets every parameter through, which is how MergeFilterNone
                // works. Otherwise a category must be present and true: with A true and B false, A
                // is copied while B and an unlisted C are not.
                if (!flags.empty()) {
                    const auto itFlag = flags.find(from.m_strCategory);
                    if (itFlag == flags.end() || !itFlag->second)
                        return;
                }
                Entry& to = std::get<Entry>(itDestination->second);
                // A destination entry with a valid slider or check box ID keeps its own value.
                // Enum entries have no such test.
                if constexpr (std::is_same_v<Entry, PresetParam<float>>) {
                    if (to.m_sliderID.m_bValid)
                        return;
                } else if constexpr (std::is_same_v<Entry, PresetParam<bool>>) {
                    if (to.m_checkBoxID.m_bValid)
                        return;
                }
                // Only the value is copied; the destination keeps its handle and category.
                to.m_value = from.m_value;
            },
            entry.second);
    }

    for (auto& entry : destination.m_extraBytes) {
        const auto itSource = source.m_extraBytes.find(entry.first);
        if (itSource == source.m_extraBytes.end())
            continue;
        const PresetExtraBytes& from = itSource->second;
        PresetExtraBytes& to = entry.second;
        if (from.m_strCategory.IsEmpty())
            continue;
        // Unlike for parameters, the filter plays no part here, and an empty flag map lets nothing
        // through.
        const auto itFlag = destination.m_categories.find(from.m_strCategory);
        if (itFlag == destination.m_categories.end() || !itFlag->second)
            continue;
        if (!to.m_pElement)
            continue;
        // The size only decides whether to copy. For a variable-size element an empty source block
        // leaves the destination's bytes as they were.
        const size_t uSize = to.m_pElement->HasVariableStateSize() ? from.m_bytes.size()
                                                                   : to.m_pElement->GetExtraStateSize();
        if (uSize == 0)
            continue;
        to.m_bytes = from.m_bytes;
    }
}

void PresetDSPInterfaceBase::Apply(const PresetData& record) const
{
    const DSP::ElementMap& elements = GetElements();
    // Lives to the end of the function, so elements resume only after both parameters and extra
    // state are set.
    SuspendAll suspended(elements);

    for (const auto& entry : record.m_params) {
        const DSP::ElementParamHandle* pCurrent = FindParam(elements, entry.first);
        // The handle and entry variants must list their kinds in the same order: equal indexes are
        // what make the std::get on the live handle valid.
        if (!pCurrent || pCurrent->index() != entry.second.index())
            continue;
        std::visit(
            [&](const auto& param) {
                typedef std::decay_t<decltype(param.m_param)> Handle;
                // BuildEntries accepts a valid but empty category, so such a parameter is carried
                // in the record but not set.
                if (param.m_strCategory.IsEmpty())
                    return;
                // Only the parameter of the live element: a handle of a
                // replaced element keeps its implementation alive but not
                // the element it points into.
                const Handle& live = std::get<Handle>(*pCurrent);
                if (live.GetImpl() != param.m_param.GetImpl())
                    return;
                live.SetValue(kUIThread, param.m_value.m_val);
            },
            entry.second);
    }

    for (const auto& entry : record.m_extraBytes) {
        const PresetExtraBytes& extra = entry.second;
        if (extra.m_strCategory.IsEmpty())
            continue;
        DSP::Element* pElement = CurrentElement(elements, entry.first, extra);
        if (!pElement)
            continue;
        // A fixed-size element with an empty block is still called, with null and length 0. A
        // variable-size element whose state is now empty is called only when the record has bytes:
        // 12 recorded bytes are loaded, none are skipped.
        if (pElement->GetExtraStateSize() != 0 || (pElement->HasVariableStateSize() && !extra.m_bytes.empty()))
            pElement->LoadExtraState(extra.m_bytes.empty() ? nullptr : extra.m_bytes.data(),
                                     static_cast<uint32_t>(extra.m_bytes.size()));
    }
}

// Changes only handles and element pointers; recorded values, bytes and categories stay as they
// were.
void PresetDSPInterfaceBase::Rebind(PresetData& record) const
{
    const DSP::ElementMap& elements = GetElements();
    for (auto it = record.m_params.begin(); it != record.m_params.end();) {
        const DSP::ElementParamHandle* pCurrent = FindParam(elements, it->first);
        if (!pCurrent || pCurrent->index() != it->second.index()) {
            // Erasing gives the next entry's iterator, so the loop advances by itself only past
            // entries it keeps.
            it = record.m_params.erase(it);
            continue;
        }
        std::visit(
            [&](auto& param) {
                typedef std::decay_t<decltype(param.m_param)> Handle;
                param.m_param = std::get<Handle>(*pCurrent);
            },
            it->second);
        ++it;
    }
    for (auto it = record.m_extraBytes.begin(); it != record.m_extraBytes.end();) {
        const auto itElement = elements.find(it->first);
        if (itElement == elements.end() || !itElement->second) {
            it = record.m_extraBytes.erase(it);
            continue;
        }
        it->second.m_pElement = itElement->second.get();
        ++it;
    }
}

PresetDSPSetInterface::PresetDSPSetInterface(DSP::DSPSetBase* pDSPSet, PresetMetadataBase* pMetadata)
    : PresetDSPInterfaceBase(pMetadata), m_pDSPSet(pDSPSet)
{
}

const DSP::ElementMap& PresetDSPSetInterface::GetElements() const
{
    // Static because a reference to it is returned. With no element set, captures hold no
    // parameters or extra state, Apply sets nothing and Rebind drops every entry.
    static const DSP::ElementMap kNone;
    return m_pDSPSet ? m_pDSPSet->GetElements() : kNone;
}

} // namespace Preset
