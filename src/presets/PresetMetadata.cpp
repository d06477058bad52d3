/*
 * Builds and answers the lookups that decide which element parameters a preset carries and under
 * which category. The tables are filled once, on the first lookup, and stay unchanged afterwards,
 * which is why readers take no lock. Parameter rows come from the elements actually found in the
 * DSP set, while categories and element rows come from fixed tables. A new element therefore
 * usually needs two entries in Fill: an AddElementParams call for its parameters and a row for the
 * element itself.
 */
#include "presets/PresetMetadata.h"

#include "dsp/framework/DSPSetImpl.h"
#include "dsp/framework/Element.h"

namespace Preset {

// The position counts only for code that walks this array; GetCategories returns a sorted set,
// which starts with "BoxModeler" and not "Global". The size is fixed at 8 here and in the class:
// with fewer names the rest would be null pointers, which Fill and GetAllCategories would turn
// into strings.
const char* const PresetMetadata::kCategoryNames[8] = {"Global",  "Meters",  "Distortion", "BoxModeler",
                                                        "Delay",   "Limiter", "Dynamics",   "Filter"};

namespace {

bool IsStateParam(const DSP::ElementParamHandle& handle)
{
    // The handle is a variant over the parameter types, so the visitor is generic and asks
    // whichever type is held for its persistence.
    return std::visit([](const auto& param) { return param.GetInfo().GetPersistence() == 0; }, handle);
}

String HistogramKey(const char* pTemplate, unsigned int uBand) { return String(pTemplate).Arg(uBand); }

} // namespace

PresetMetadata::PresetMetadata(DSP::DSPSetBase* pDSPSet) : m_pDSPSet(pDSPSet) {}

// The public lookups go through here before they touch a table. Threads that arrive during the
// first call wait until Fill is done. If Fill throws, the flag stays unset and the next lookup
// runs it again, which works because its steps insert, assign or erase by key. Fill itself must
// not call a public lookup, as that would enter the same call_once again and never return.
const PresetMetadata& PresetMetadata::Filled() const
{
    std::call_once(m_filled, [this] { const_cast<PresetMetadata*>(this)->Fill(); });
    return *this;
}

// Reads the set as it is at the first lookup, not at construction, so the set must still exist
// then. With a null set the categories and element rows are still made, but there are no parameter
// rows.
void PresetMetadata::Fill()
{
    for (const char* pName : kCategoryNames)
        m_categories.insert(String(pName));

    // Has to come before the two removals, which would otherwise find nothing and let the rows be
    // added afterwards.
    AddElementParams(String("Global"), String("Global"));
    // State parameters of the editor's own bookkeeping, never carried.
    RemoveParam(String("Global"), String("Global Last Visible Panel Index"));
    RemoveParam(String("Global"), String("Global Dirty Flag"));

    // The gain element: its levels belong to the global settings, its lock
    // switches to the meters, its choices to nothing.
    const String sGain("Gain");
    if (std::shared_ptr<DSP::Element> pGain = m_pDSPSet ? m_pDSPSet->FindElement(sGain) : nullptr) {
        for (const auto& param : pGain->GetParams()) {
            if (!IsStateParam(param.second))
                continue;
            // The variant's index picks the category: alternative 0 goes to "Global", alternative
            // 1 to "Meters", and other types get no row. Reordering the alternatives of the handle
            // type would silently move these parameters.
            if (param.second.index() == 0)
                m_params[std::make_pair(sGain, param.first)] = checked_value<String>(String("Global"));
            else if (param.second.index() == 1)
                m_params[std::make_pair(sGain, param.first)] = checked_value<String>(String("Meters"));
        }
    }

    AddElementParams(String("Distortion"), String("Distortion"));
    AddElementParams(String("Distortion Crossover"), String("Distortion"));
    AddElementParams(String("Box Modeler"), String("BoxModeler"));
    AddElementParams(String("Delay"), String("Delay"));
    AddElementParams(String("Dynamics"), String("Dynamics"));
    AddElementParams(String("Dynamics Crossover"), String("Dynamics"));
    // Bands count from 1, so the keys run from "Dynamics Input Histogram 1" to "Dynamics Input
    // Histogram 4". The loop further down must cover the same bands.
    for (unsigned int uBand = 1; uBand <= 4; ++uBand) {
        AddElementParams(HistogramKey("Dynamics Input Histogram %1", uBand), String("Dynamics"));
        AddElementParams(HistogramKey("Dynamics Output Histogram %1", uBand), String("Dynamics"));
    }
    AddElementParams(String("Primary Filter"), String("Filter"));
    AddElementParams(String("Secondary Filter"), String("Filter"));
    AddElementParams(String("Primary Filter Input Meter"), String("Meters"));
    AddElementParams(String("Secondary Filter Input Meter"), String("Meters"));
    AddElementParams(String("Sidechain Filter Input Meter"), String("Meters"));
    AddElementParams(String("Limiter"), String("Limiter"));
    AddElementParams(String("Input/Output Level"), String("Meters"));
    AddElementParams(String("Spectrum"), String("Meters"));
    AddElementParams(String("Spectrum State"), String("Meters"));

    // These rows do not depend on the set, so HasElement can be true for an element the set lacks.
    // The two crossover adaptation elements appear only here: they have a category but no
    // parameter rows.
    static const char* const kElementRows[][2] = {
        {"Global", "Global"},
        {"Gain", "Global"},
        {"Distortion", "Distortion"},
        {"Distortion Crossover", "Distortion"},
        {"Distortion Crossover Adaptation", "Distortion"},
        {"Box Modeler", "BoxModeler"},
        {"Delay", "Delay"},
        {"Input/Output Level", "Meters"},
        {"Preset State", nullptr},
        {"Spectrum", "Meters"},
        {"Spectrum State", "Meters"},
        {"Dynamics", "Dynamics"},
        {"Dynamics Crossover", "Dynamics"},
        {"Dynamics Crossover Adaptation", "Dynamics"},
        {"Primary Filter", "Filter"},
        {"Secondary Filter", "Filter"},
        {"Primary Filter Input Meter", "Meters"},
        {"Sidechain Filter Input Meter", "Meters"},
        {"Secondary Filter Input Meter", "Meters"},
        {"Limiter", "Limiter"},
    };
    // A null category still makes a row: for "Preset State" HasElement is true while
    // GetElementCategory is invalid.
    for (const auto& row : kElementRows)
        m_elements[String(row[0])] = row[1] ? checked_value<String>(String(row[1])) : checked_value<String>();
    for (unsigned int uBand = 1; uBand <= 4; ++uBand) {
        m_elements[HistogramKey("Dynamics Input Histogram %1", uBand)] = checked_value<String>(String("Dynamics"));
        m_elements[HistogramKey("Dynamics Output Histogram %1", uBand)] = checked_value<String>(String("Dynamics"));
    }
}

void PresetMetadata::AddElementParams(const DSP::Element* pElement, const String& sElementKey,
                                      const String& sCategory)
{
    if (!pElement)
        return;
    // The parameters come in name order: each goes just after the one before,
    // so the map is searched once per element rather than once per parameter.
    auto itNext = m_params.lower_bound(std::make_pair(sElementKey, String()));
    for (const auto& param : pElement->GetParams()) {
        // The position is only a hint, so an element with differently ordered names would cost
        // time but not give wrong rows. A key already present takes the new category.
        if (IsStateParam(param.second))
            itNext = std::next(m_params.insert_or_assign(itNext, std::make_pair(sElementKey, param.first),
                                                         checked_value<String>(sCategory)));
    }
}

void PresetMetadata::AddElementParams(const String& sElementKey, const String& sCategory)
{
    if (!m_pDSPSet)
        return;
    // The shared pointer keeps the element alive during the call; an element not found arrives
    // there as null and adds nothing.
    std::shared_ptr<DSP::Element> pElement = m_pDSPSet->FindElement(sElementKey);
    AddElementParams(pElement.get(), sElementKey, sCategory);
}

void PresetMetadata::RemoveParam(const String& sElementKey, const String& sParamName)
{
    // Erasing a missing key does nothing, so this also holds when the element is not in the set.
    m_params.erase(std::make_pair(sElementKey, sParamName));
}

checked_value<String> PresetMetadata::GetParamCategory(const String& sElementKey, const String& sParamName) const
{
    const auto& params = Filled().m_params;
    auto it = params.find(std::make_pair(sElementKey, sParamName));
    return it == params.end() ? checked_value<String>() : it->second;
}

bool PresetMetadata::HasParam(const String& sElementKey, const String& sParamName) const
{
    return Filled().m_params.count(std::make_pair(sElementKey, sParamName)) != 0;
}

// This is one category for the whole element and can differ from that of its parameters: "Gain"
// gives "Global" here, though some of its parameters are filed under "Meters".
checked_value<String> PresetMetadata::GetElementCategory(const String& sElementKey) const
{
    const auto& elements = Filled().m_elements;
    auto it = elements.find(sElementKey);
    return it == elements.end() ? checked_value<String>() : it->second;
}

bool PresetMetadata::HasElement(const String& sElementKey) const
{
    return Filled().m_elements.count(sElementKey) != 0;
}

} // namespace Preset
