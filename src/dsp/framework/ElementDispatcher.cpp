/*
 * Backs an element whose parameters are registered by index and then used by index or by name. The
 * Register calls collect entries in State, and chained calls on the returned ParamRegistration
 * edit those entries or queue links. FinishParamRegistration then turns the entries into
 * dispatcher records and named handles and frees them, so registration has to be complete by then.
 * Afterwards access by index goes straight to the dispatcher, and access by name first finds a
 * handle in the map. The controller set is built at its first use.
 */
#include "dsp/framework/ElementDispatcher.h"

#include "dsp/framework/ElementDispatcherControllerSet.h"

#include <cassert>
#include <cstdio>
#include <list>
#include <map>
#include <stdexcept>
#include <variant>
#include <vector>

namespace DSP {

namespace {

// Keeps the arguments of RegisterFloatParam until FinishParamRegistration, which moves the two
// callbacks into the dispatcher and drops the record.
struct FloatParamRegistrationInfo {
    String m_sName;
    value_range<float> m_range;
    float m_fDefault;
    // Belongs to whoever registers the parameter. The dispatcher is given this pointer as well, so
    // the variable must outlive its use there.
    float* m_pStorage;
    ElementDispatcher::Callback<float> m_fnProcess;
    ElementDispatcher::Callback<float> m_fnUI;
};

struct BoolParamRegistrationInfo {
    String m_sName;
    // No range is kept for a bool; FinishParamRegistration supplies false to true.
    bool m_bDefault;
    bool* m_pStorage;
    ElementDispatcher::Callback<bool> m_fnProcess;
    ElementDispatcher::Callback<bool> m_fnUI;
};

struct EnumParamRegistrationInfo {
    String m_sName;
    value_range<unsigned int> m_range;
    unsigned int m_uDefault;
    // Null for an enumeration without names. Only the pointer is kept here, so the array must last
    // at least until FinishParamRegistration has passed it on.
    const char* const* m_ppValueNames;
    unsigned int* m_pStorage;
    ElementDispatcher::Callback<unsigned int> m_fnProcess;
    ElementDispatcher::Callback<unsigned int> m_fnUI;
};

// The slot of one parameter index. It can exist before its parameter is registered, because
// registering a higher index creates every slot below it.
struct RegistrationEntry {
    // std::monostate comes first so that a slot made by resizing starts out empty. A slot still
    // empty at the end is reported as a gap.
    std::variant<std::monostate, FloatParamRegistrationInfo, BoolParamRegistrationInfo, EnumParamRegistrationInfo>
        m_registration;
    // Link actions wait here because they address a dispatcher record by index, and
    // FinishParamRegistration is what creates the records.
    std::vector<std::function<void()>> m_deferred;
    ElementParamInfo m_info;
};

// The reference points into the entry, or at a static empty string for an empty slot, so it holds
// only as long as the entry is neither moved nor replaced.
const String& NameOf(const RegistrationEntry& entry)
{
    static const String sNone;
    if (const auto* p = std::get_if<FloatParamRegistrationInfo>(&entry.m_registration))
        return p->m_sName;
    if (const auto* p = std::get_if<BoolParamRegistrationInfo>(&entry.m_registration))
        return p->m_sName;
    if (const auto* p = std::get_if<EnumParamRegistrationInfo>(&entry.m_registration))
        return p->m_sName;
    return sNone;
}

// Answers null in three cases: the name is unknown, the parameter is of another kind, or the
// handle's implementation is not a TImpl. Callers can therefore probe one kind after another with
// the same name.
template <typename TImpl, typename THandle>
TImpl* FindImpl(const ElementParamMap& params, const String& sName)
{
    auto it = params.find(sName);
    if (it == params.end())
        return nullptr;
    const THandle* pHandle = std::get_if<THandle>(&it->second);
    return pHandle != nullptr ? dynamic_cast<TImpl*>(pHandle->GetImpl()) : nullptr;
}

} // namespace

// Members in reverse order of their destruction: the controller set goes
// first, so that a controller ending an edit that is still open finds the
// handles and dispatch records alive.
struct ElementDispatcher::State {
    explicit State(DSPCommandMailbox* pMailbox) : m_dispatcher(pMailbox) {}

    // True only while CreateControllerSet runs, which lets GetControllerSet detect a call back
    // into itself.
    bool m_bCreating = false;
    ElementParamMap m_params;
    ParamDispatcher m_dispatcher;
    std::vector<RegistrationEntry> m_registrations;
    // Serves registration only and is emptied at its end. When a name is registered at two
    // indices, the later registration wins here.
    std::map<String, uint32_t> m_indexByName;
    // The names by index, which GetParamName needs after the registrations are gone.
    std::vector<String> m_names;
    bool m_bFinished = false;
    // Gives GetParamInfo something to return a reference to when the name is unknown.
    ElementParamInfo m_missingInfo;
    // The mirror parameters' storage. These are lists because pointers to the elements are handed
    // out, and adding to a list never moves what it already holds. A std::vector<bool> could not
    // give out a bool pointer at all.
    std::list<float> m_mirrorFloats;
    std::list<bool> m_mirrorBools;
    std::list<unsigned int> m_mirrorEnums;
    std::list<std::vector<String>> m_mirrorNameTexts;
    std::list<std::vector<const char*>> m_mirrorNames;
    std::unique_ptr<Controller::ControllerSet> m_pControllerSet;

    // Answers null for an index out of range, which after FinishParamRegistration means every
    // index, as the vector is empty by then. The pointer is valid only until the vector next
    // grows.
    RegistrationEntry* FindEntry(uint32_t uIndex)
    {
        return uIndex < m_registrations.size() ? &m_registrations[uIndex] : nullptr;
    }
};

// The dispatcher inside State receives this element as its command mailbox.
ElementDispatcher::ElementDispatcher(ElementHost* pHost, const String& sName, ChannelConfig config,
                                     uint32_t uExtraInputGroups, uint32_t uExtraOutputGroups, float fSampleRate)
    : ElementImpl(pHost, sName, config, uExtraInputGroups, uExtraOutputGroups, fSampleRate),
      m_pState(new State(this))
{
}

// Defined here because State is a complete type only from its definition above, and destroying it
// needs the complete type.
ElementDispatcher::~ElementDispatcher() = default;

// Registration --------------------------------------------------------------

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::StoreInPreferences()
{
    // The entry is looked up by index in each chained call, since the vector may have grown after
    // the registration. Once registration is finished there is no entry left, and the chained
    // calls change nothing.
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex))
        pEntry->m_info.SetPersistence(1);
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::ExcludeFromState()
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex))
        pEntry->m_info.SetPersistence(2);
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::SetUnits(const String& sUnits)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex))
        pEntry->m_info.SetUnits(sUnits);
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::SetMinusInfAtMinimum()
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex))
        pEntry->m_info.SetMinusInfAtMinimum(true);
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::SetHostNumber(uint32_t uHostNumber)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex))
        pEntry->m_info.SetHostNumber(uHostNumber);
    return *this;
}

// Makes a change of this parameter set the target's parameter too. The target is addressed by its
// index and held as a plain pointer, so it must stay alive for as long as this element can still
// pass values on.
ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::LinkFloat(ElementDispatcher* pTarget,
                                                                                     uint32_t uTargetIndex)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex)) {
        ParamDispatcher* pDispatcher = &m_pDispatcher->m_pState->m_dispatcher;
        const uint32_t uIndex = m_uIndex;
        // The action captures copies instead of this, because the ParamRegistration is normally a
        // temporary that is gone long before the action runs.
        pEntry->m_deferred.push_back([pDispatcher, uIndex, pTarget, uTargetIndex] {
            pDispatcher->AddLink(uIndex, ParamDispatcher::Link<float>([pTarget, uTargetIndex](ElementThreadID id, float f) {
                pTarget->SetFloatParam(id, uTargetIndex, f);
            }));
        });
    }
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::LinkBool(ElementDispatcher* pTarget,
                                                                                    uint32_t uTargetIndex)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex)) {
        ParamDispatcher* pDispatcher = &m_pDispatcher->m_pState->m_dispatcher;
        const uint32_t uIndex = m_uIndex;
        pEntry->m_deferred.push_back([pDispatcher, uIndex, pTarget, uTargetIndex] {
            pDispatcher->AddLink(uIndex, ParamDispatcher::Link<bool>([pTarget, uTargetIndex](ElementThreadID id, bool b) {
                pTarget->SetBoolParam(id, uTargetIndex, b);
            }));
        });
    }
    return *this;
}

// Passes on the opposite value: true here sets false in the target. The rest works as in LinkBool.
ElementDispatcher::ParamRegistration&
ElementDispatcher::ParamRegistration::LinkBoolInverted(ElementDispatcher* pTarget, uint32_t uTargetIndex)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex)) {
        ParamDispatcher* pDispatcher = &m_pDispatcher->m_pState->m_dispatcher;
        const uint32_t uIndex = m_uIndex;
        pEntry->m_deferred.push_back([pDispatcher, uIndex, pTarget, uTargetIndex] {
            pDispatcher->AddLink(uIndex, ParamDispatcher::Link<bool>([pTarget, uTargetIndex](ElementThreadID id, bool b) {
                pTarget->SetBoolParam(id, uTargetIndex, !b);
            }));
        });
    }
    return *this;
}

ElementDispatcher::ParamRegistration& ElementDispatcher::ParamRegistration::LinkEnum(ElementDispatcher* pTarget,
                                                                                    uint32_t uTargetIndex)
{
    if (RegistrationEntry* pEntry = m_pDispatcher->m_pState->FindEntry(m_uIndex)) {
        ParamDispatcher* pDispatcher = &m_pDispatcher->m_pState->m_dispatcher;
        const uint32_t uIndex = m_uIndex;
        pEntry->m_deferred.push_back([pDispatcher, uIndex, pTarget, uTargetIndex] {
            pDispatcher->AddLink(uIndex, ParamDispatcher::Link<unsigned int>(
                                             [pTarget, uTargetIndex](ElementThreadID id, unsigned int u) {
                                                 pTarget->SetEnumParam(id, uTargetIndex, u);
                                             }));
        });
    }
    return *this;
}

namespace {

// Puts the registration at its index, keeping that entry's info and deferred
// actions. After FinishParamRegistration only the default is written.
template <typename TInfo>
void PlaceRegistration(std::vector<RegistrationEntry>& registrations, std::map<String, uint32_t>& indexByName,
                       bool bFinished, uint32_t uIndex, TInfo info)
{
    if (bFinished)
        return;
    // Registering index 5 first makes six slots, 0 to 5, with 0 to 4 empty until their own
    // registrations arrive in whatever order. Widening to size_t before adding 1 keeps the largest
    // 32-bit index from wrapping to 0 where size_t is wider.
    if (registrations.size() < static_cast<size_t>(uIndex) + 1)
        registrations.resize(static_cast<size_t>(uIndex) + 1);
    // Copied out first, because the next line moves the record and the map still needs its name.
    const String sName = info.m_sName;
    registrations[uIndex].m_registration = std::move(info);
    indexByName[sName] = uIndex;
}

} // namespace

// Writes the default into the caller's storage at once, so the variable is usable before
// registration is finished. The callbacks and the range are only stored here and reach the
// dispatcher later.
ElementDispatcher::ParamRegistration ElementDispatcher::RegisterFloatParam(uint32_t uIndex, const String& sName,
                                                                           const value_range<float>& range,
                                                                           float fDefault, float* pStorage,
                                                                           Callback<float> fnProcess,
                                                                           Callback<float> fnUI)
{
    *pStorage = fDefault;
    PlaceRegistration(m_pState->m_registrations, m_pState->m_indexByName, m_pState->m_bFinished, uIndex,
                      FloatParamRegistrationInfo{sName, range, fDefault, pStorage, std::move(fnProcess), std::move(fnUI)});
    // Carries the element and the index, not a pointer to the entry, so it survives later
    // registrations that move the entries.
    return ParamRegistration(this, uIndex);
}

// The same registration without a UI callback: an empty function is stored in its place.
ElementDispatcher::ParamRegistration ElementDispatcher::RegisterFloatParam(uint32_t uIndex, const String& sName,
                                                                           const value_range<float>& range,
                                                                           float fDefault, float* pStorage,
                                                                           Callback<float> fnProcess)
{
    return RegisterFloatParam(uIndex, sName, range, fDefault, pStorage, std::move(fnProcess), Callback<float>());
}

ElementDispatcher::ParamRegistration ElementDispatcher::RegisterBoolParam(uint32_t uIndex, const String& sName,
                                                                          bool bDefault, bool* pStorage,
                                                                          Callback<bool> fnProcess,
                                                                          Callback<bool> fnUI)
{
    *pStorage = bDefault;
    PlaceRegistration(m_pState->m_registrations, m_pState->m_indexByName, m_pState->m_bFinished, uIndex,
                      BoolParamRegistrationInfo{sName, bDefault, pStorage, std::move(fnProcess), std::move(fnUI)});
    return ParamRegistration(this, uIndex);
}

ElementDispatcher::ParamRegistration ElementDispatcher::RegisterBoolParam(uint32_t uIndex, const String& sName,
                                                                          bool bDefault, bool* pStorage,
                                                                          Callback<bool> fnProcess)
{
    return RegisterBoolParam(uIndex, sName, bDefault, pStorage, std::move(fnProcess), Callback<bool>());
}

ElementDispatcher::ParamRegistration
ElementDispatcher::RegisterEnumParam(uint32_t uIndex, const String& sName, const value_range<unsigned int>& range,
                                     unsigned int uDefault, const char* const* ppValueNames, unsigned int* pStorage,
                                     Callback<unsigned int> fnProcess, Callback<unsigned int> fnUI)
{
    *pStorage = uDefault;
    PlaceRegistration(m_pState->m_registrations, m_pState->m_indexByName, m_pState->m_bFinished, uIndex,
                      EnumParamRegistrationInfo{sName, range, uDefault, ppValueNames, pStorage, std::move(fnProcess),
                                                std::move(fnUI)});
    return ParamRegistration(this, uIndex);
}

ElementDispatcher::ParamRegistration
ElementDispatcher::RegisterEnumParam(uint32_t uIndex, const String& sName, const value_range<unsigned int>& range,
                                     unsigned int uDefault, const char* const* ppValueNames, unsigned int* pStorage,
                                     Callback<unsigned int> fnProcess)
{
    return RegisterEnumParam(uIndex, sName, range, uDefault, ppValueNames, pStorage, std::move(fnProcess),
                             Callback<unsigned int>());
}

// Registers a copy of a parameter of another element, with the same kind, range, default and info,
// and links it so that a change here sets the source. The source must have finished its
// registration, because the lookups search its finished parameter map; before that they find
// nothing. An unknown source name leaves uIndex unregistered.
void ElementDispatcher::RegisterMirrorParam(uint32_t uIndex, const String& sName, ElementDispatcher* pSource,
                                            const String& sSourceName)
{
    State& state = *m_pState;
    // The source is finished: its info is the found parameter's.
    const ElementParamInfo* pInfo = nullptr;
    // The name is tried as each kind in turn; at most one lookup succeeds, since a name has one
    // handle.
    if (ElementDispatcherParam<float>* pFloat = pSource->GetFloatParamImpl(sSourceName)) {
        pInfo = &pFloat->GetInfo();
        // The element is added before its address is taken. Its first value does not matter,
        // because registering writes the source's default over it.
        state.m_mirrorFloats.push_back(0.0f);
        RegisterFloatParam(uIndex, sName, pFloat->GetRange(), pFloat->GetDefault(), &state.m_mirrorFloats.back())
            .LinkFloat(pSource, pFloat->GetIndex());
    } else if (ElementDispatcherParam<bool>* pBool = pSource->GetBoolParamImpl(sSourceName)) {
        pInfo = &pBool->GetInfo();
        state.m_mirrorBools.push_back(false);
        RegisterBoolParam(uIndex, sName, pBool->GetDefault(), &state.m_mirrorBools.back())
            .LinkBool(pSource, pBool->GetIndex());
    } else if (ElementDispatcherParamEnum* pEnum = pSource->GetEnumParamImpl(sSourceName)) {
        pInfo = &pEnum->GetInfo();
        const value_range<unsigned int> range = pEnum->GetRange();
        // Only as many names as the source has: a source without names may
        // have a range far too wide to spell out.
        const char* const* ppNames = nullptr;
        if (pEnum->GetValueNameCount() != 0) {
            std::vector<String> texts;
            // Names are asked for by value, not by position: with a range starting at 2 and three
            // names, this reads the names of 2, 3 and 4.
            for (uint32_t u = 0; u < pEnum->GetValueNameCount(); ++u)
                texts.push_back(pEnum->GetValueName(range.m_min + u));
            state.m_mirrorNameTexts.push_back(std::move(texts));
            std::vector<const char*> names;
            // The pointers are taken from the strings in their final place in the list, which
            // keeps them valid as long as State lives.
            for (const String& sText : state.m_mirrorNameTexts.back())
                names.push_back(sText.CString());
            state.m_mirrorNames.push_back(std::move(names));
            ppNames = state.m_mirrorNames.back().data();
        }
        state.m_mirrorEnums.push_back(0);
        RegisterEnumParam(uIndex, sName, range, pEnum->GetDefault(), ppNames, &state.m_mirrorEnums.back())
            .LinkEnum(pSource, pEnum->GetIndex());
    } else {
        return;
    }
    // Comes after the registration, which creates the entry this writes to. The pointer is still
    // good, because it leads into the source element's parameter and not into the entries here.
    GetParamInfo(sName) = *pInfo;
}

// Finds the writable info in the pending entry during registration and in the parameter's
// implementation afterwards. A reference obtained during registration must not be kept: a later
// registration can move the entries, and finishing frees them.
ElementParamInfo& ElementDispatcher::GetParamInfo(const String& sName)
{
    State& state = *m_pState;
    if (!state.m_bFinished) {
        auto it = state.m_indexByName.find(sName);
        if (it != state.m_indexByName.end() && it->second < state.m_registrations.size())
            return state.m_registrations[it->second].m_info;
    } else if (auto pFloat = GetFloatParamImpl(sName)) {
        return pFloat->GetMutableInfo();
    } else if (auto pBool = GetBoolParamImpl(sName)) {
        return pBool->GetMutableInfo();
    } else if (auto pEnum = GetEnumParamImpl(sName)) {
        return pEnum->GetMutableInfo();
    }
    // A fresh record each time, so that a caller writing into it changes
    // nothing else.
    state.m_missingInfo = ElementParamInfo();
    return state.m_missingInfo;
}

// Turns the collected entries into live parameters, in index order: a dispatcher record, an
// implementation that refers to it, a handle in the name map, the host notifier and finally the
// links. A second call does nothing.
void ElementDispatcher::FinishParamRegistration()
{
    State& state = *m_pState;
    if (state.m_bFinished)
        return;
    // Set before the work starts, so that from here on a Register call adds no entry to the vector
    // being walked and GetParamInfo turns to the finished parameters.
    state.m_bFinished = true;

    // Reverses the map into a list by index. With "Gain" at 0 and "Mix" at 2, it becomes "Gain",
    // an empty string, "Mix".
    for (const auto& entry : state.m_indexByName) {
        if (state.m_names.size() < static_cast<size_t>(entry.second) + 1)
            state.m_names.resize(static_cast<size_t>(entry.second) + 1);
        state.m_names[entry.second] = entry.first;
    }

    // The host is told the name the map keeps: a node's key stays where it
    // is, and a function holding only two pointers needs no allocation.
    const auto notifier = [this](ElementParamMap::const_iterator it) {
        const String* pName = &it->first;
        return [this, pName](auto) { GetHost()->ParamValueChanged(this, *pName); };
    };
    // Indices without a registration and names already taken are collected here and reported
    // together after the loop; the remaining parameters are still set up.
    std::vector<uint32_t> gaps;
    std::vector<String> repeated;
    state.m_dispatcher.Reserve(static_cast<uint32_t>(state.m_registrations.size()));
    // The registrations go once this is done: their callbacks move into the records.
    for (uint32_t i = 0; i < state.m_registrations.size(); ++i) {
        RegistrationEntry& entry = state.m_registrations[i];
        if (std::holds_alternative<std::monostate>(entry.m_registration)) {
            gaps.push_back(i);
            continue;
        }
        const String sName = NameOf(entry);
        // One search serves twice: the position shows whether the name is taken, and otherwise it
        // is the hint for the insertion below. Of two entries with the same name, the one at the
        // lower index is kept.
        const auto itAt = state.m_params.lower_bound(sName);
        if (itAt != state.m_params.end() && !(sName < itAt->first)) {
            repeated.push_back(sName);
            continue;
        }
        uint32_t r = 0;
        // The default is written to the storage a second time, so a value put there between
        // registration and this point is lost.
        if (auto* pFloat = std::get_if<FloatParamRegistrationInfo>(&entry.m_registration)) {
            *pFloat->m_pStorage = pFloat->m_fDefault;
            r = state.m_dispatcher.AddFloatParam(pFloat->m_pStorage, pFloat->m_range, std::move(pFloat->m_fnProcess),
                                                 std::move(pFloat->m_fnUI));
            // The implementation is given r, the index of the dispatcher's record, and not i, so
            // that access by name reaches the right record even when the two differ. It also
            // receives its own copies of the range and default.
            auto pImpl = std::make_shared<ElementDispatcherParam<float>>(sName, this, &state.m_dispatcher, r,
                                                                         pFloat->m_range, pFloat->m_fDefault,
                                                                         entry.m_info);
            const auto itParam = state.m_params.emplace_hint(itAt, sName, ElementParam<float>(pImpl));
            // Possible only now, because the notifier points at the key inside the map node that
            // was just inserted.
            state.m_dispatcher.SetHostNotifier(r, ParamDispatcher::Callback<float>(notifier(itParam)));
        } else if (auto* pBool = std::get_if<BoolParamRegistrationInfo>(&entry.m_registration)) {
            *pBool->m_pStorage = pBool->m_bDefault;
            const value_range<bool> range(false, true);
            r = state.m_dispatcher.AddBoolParam(pBool->m_pStorage, range, std::move(pBool->m_fnProcess),
                                                std::move(pBool->m_fnUI));
            auto pImpl = std::make_shared<ElementDispatcherParam<bool>>(sName, this, &state.m_dispatcher, r, range,
                                                                        pBool->m_bDefault, entry.m_info);
            const auto itParam = state.m_params.emplace_hint(itAt, sName, ElementParam<bool>(pImpl));
            state.m_dispatcher.SetHostNotifier(r, ParamDispatcher::Callback<bool>(notifier(itParam)));
        } else if (auto* pEnum = std::get_if<EnumParamRegistrationInfo>(&entry.m_registration)) {
            *pEnum->m_pStorage = pEnum->m_uDefault;
            r = state.m_dispatcher.AddEnumParam(pEnum->m_pStorage, pEnum->m_range, std::move(pEnum->m_fnProcess),
                                                std::move(pEnum->m_fnUI));
            auto pImpl = std::make_shared<ElementDispatcherParamEnum>(sName, this, &state.m_dispatcher, r,
                                                                      pEnum->m_range, pEnum->m_uDefault,
                                                                      pEnum->m_ppValueNames, entry.m_info);
            const auto itParam = state.m_params.emplace_hint(itAt, sName, ElementParamEnum(pImpl));
            state.m_dispatcher.SetHostNotifier(r, ParamDispatcher::Callback<unsigned int>(notifier(itParam)));
        }
        // The link actions captured the registration index. If index 1 was never registered, the
        // entry at 2 may get another record number, and its links would be attached to the wrong
        // record; they are left out instead.
        if (r == i) {
            for (const auto& fnAction : entry.m_deferred)
                fnAction();
        }
    }

    // With only 0, 1 and 4 registered, the line reads: registers its parameters with a gap at
    // index 2, 3. It goes to stderr in every build, while the assert stops only builds without
    // NDEBUG; elsewhere setup goes on with the parameters that were accepted.
    if (!gaps.empty() || !repeated.empty()) {
        String sLine = String("Element \"%1\" registers its parameters").Arg(GetName());
        if (!gaps.empty()) {
            String sIndices;
            for (uint32_t uGap : gaps)
                sIndices = sIndices.IsEmpty() ? String::Number(static_cast<int>(uGap))
                                              : sIndices + String(", ") + String::Number(static_cast<int>(uGap));
            sLine = sLine + String(" with a gap at index ") + sIndices;
        }
        for (const String& sName : repeated)
            sLine = sLine + String(", with the name \"%1\" at two indices").Arg(sName);
        std::fprintf(stderr, "%s\n", sLine.CString());
        assert(!"parameter indices must run from 0 without gaps and names must be unique");
    }

    // Follows the loop, so that the records and links are all in place when the first values go
    // out.
    state.m_dispatcher.PushInitialValues();
    // Only registration reads these: their memory goes back for the next
    // element's, instead of staying with every element of every instance.
    std::vector<RegistrationEntry>().swap(state.m_registrations);
    // Swapping with a temporary releases the contents together with the temporary; for the vector
    // above, clear() would have kept its capacity.
    std::map<String, uint32_t>().swap(state.m_indexByName);
}

// Access ------------------------------------------------------------------

void ElementDispatcher::UpdateUIFromProcessing()
{
    // Sub-elements go first, so their UI copies are already up to date when this element's hook
    // runs.
    for (ElementImpl* pSub : GetSubElements())
        pSub->UpdateUIFromProcessing();
    const bool bAnyChanged = m_pState->m_dispatcher.PollChanges();
    try {
        OnParamsUpdatedFromProcessing(bAnyChanged);
    } catch (...) {
        // The poll has already taken place, so the changes are emitted even when the hook throws;
        // the exception then goes on to the caller.
        m_pState->m_dispatcher.EmitChanges();
        throw;
    }
    m_pState->m_dispatcher.EmitChanges();
}

uint32_t ElementDispatcher::GetParamCount() const { return static_cast<uint32_t>(m_pState->m_params.size()); }

ParamValue ElementDispatcher::GetParamValue(ElementThreadID threadID, const String& sName) const
{
    auto it = m_pState->m_params.find(sName);
    if (it == m_pState->m_params.end())
        return ParamValue();
    // The handle returns its own type, and the matching ParamValue constructor records the kind.
    return std::visit([threadID](const auto& handle) { return ParamValue(handle.GetValue(threadID)); }, it->second);
}

void ElementDispatcher::SetParamValue(ElementThreadID threadID, const String& sName, const ParamValue& value)
{
    auto it = m_pState->m_params.find(sName);
    // The index of the variant is the number of the kind, so one comparison rejects a bool value
    // for a float parameter, for example. Values are not converted between kinds.
    if (it == m_pState->m_params.end() || it->second.index() != value.GetKind())
        return;
    // The value type is taken from the handle's default, so a single lambda covers the three
    // kinds. The check above ensures that As reads the kind the value really holds.
    std::visit(
        [threadID, &value](const auto& handle) {
            using T = std::decay_t<decltype(handle.GetDefault())>;
            handle.SetValue(threadID, value.As<T>());
        },
        it->second);
}

ElementParamMap& ElementDispatcher::GetParams() { return m_pState->m_params; }
const ElementParamMap& ElementDispatcher::GetParams() const { return m_pState->m_params; }

// Creates the set on the first call and returns the same one from then on.
Controller::ControllerSet& ElementDispatcher::GetControllerSet()
{
    State& state = *m_pState;
    // During creation the set's pointer is still null, so without this check a constructor calling
    // back would start another creation, and so on without end.
    if (state.m_bCreating)
        throw std::logic_error("Calling ElementDispatcher::GetControllerSet() recursively. Make sure your custom "
                               "controller set's constructor does not call through to GetControllerSet()!");
    if (!state.m_pControllerSet) {
        state.m_bCreating = true;
        try {
            // The element takes ownership of the object that CreateControllerSet returns with new.
            state.m_pControllerSet.reset(CreateControllerSet());
        } catch (...) {
            // Cleared on failure too. Otherwise each later call would report recursion instead of
            // trying again.
            state.m_bCreating = false;
            throw;
        }
        state.m_bCreating = false;
    }
    return *state.m_pControllerSet;
}

Controller::ControllerSet* ElementDispatcher::CreateControllerSet()
{
    return new Controller::ElementDispatcherControllerSet(this);
}

// The calls by index skip the name map and hand the index to the dispatcher as it is, which suits
// code that runs often.
float ElementDispatcher::GetFloatParam(ElementThreadID threadID, uint32_t uIndex) const
{
    return m_pState->m_dispatcher.GetFloat(threadID, uIndex);
}

bool ElementDispatcher::GetBoolParam(ElementThreadID threadID, uint32_t uIndex) const
{
    return m_pState->m_dispatcher.GetBool(threadID, uIndex);
}

unsigned int ElementDispatcher::GetEnumParam(ElementThreadID threadID, uint32_t uIndex) const
{
    return m_pState->m_dispatcher.GetEnum(threadID, uIndex);
}

void ElementDispatcher::SetFloatParam(ElementThreadID threadID, uint32_t uIndex, float fValue)
{
    // The argument's type selects the kind of the ParamValue, here float; the bool and enumeration
    // setters below work the same way.
    m_pState->m_dispatcher.Set(threadID, uIndex, ParamValue(fValue));
}

void ElementDispatcher::SetBoolParam(ElementThreadID threadID, uint32_t uIndex, bool bValue)
{
    m_pState->m_dispatcher.Set(threadID, uIndex, ParamValue(bValue));
}

void ElementDispatcher::SetEnumParam(ElementThreadID threadID, uint32_t uIndex, unsigned int uValue)
{
    m_pState->m_dispatcher.Set(threadID, uIndex, ParamValue(uValue));
}

void ElementDispatcher::AddPendingChange(uint32_t uIndex) { m_pState->m_dispatcher.AddPendingChange(uIndex); }
void ElementDispatcher::RemovePendingChange(uint32_t uIndex) { m_pState->m_dispatcher.RemovePendingChange(uIndex); }
bool ElementDispatcher::HasPendingChange(uint32_t uIndex) const
{
    return m_pState->m_dispatcher.HasPendingChange(uIndex);
}

void ElementDispatcher::PublishFloatToUI(uint32_t uIndex, float fValue)
{
    m_pState->m_dispatcher.PublishFloatToUI(uIndex, fValue);
}

void ElementDispatcher::PublishEnumToUI(uint32_t uIndex, unsigned int uValue)
{
    m_pState->m_dispatcher.PublishEnumToUI(uIndex, uValue);
}

void ElementDispatcher::StoreFloatForProcessing(uint32_t uIndex, float fValue)
{
    m_pState->m_dispatcher.StoreFloatForProcessing(uIndex, fValue);
}

String ElementDispatcher::GetParamName(uint32_t uIndex) const
{
    // An index past the end gives an empty string, as does one that was never registered. The name
    // is returned as a copy.
    return uIndex < m_pState->m_names.size() ? m_pState->m_names[uIndex] : String();
}

ParamDispatcher& ElementDispatcher::GetParamDispatcher() { return m_pState->m_dispatcher; }

// Answers null for every name until FinishParamRegistration has filled the map. The pointer
// belongs to the shared implementation behind the handle, so callers must not delete it.
ElementDispatcherParam<float>* ElementDispatcher::GetFloatParamImpl(const String& sName) const
{
    return FindImpl<ElementDispatcherParam<float>, ElementParam<float>>(m_pState->m_params, sName);
}

ElementDispatcherParam<bool>* ElementDispatcher::GetBoolParamImpl(const String& sName) const
{
    return FindImpl<ElementDispatcherParam<bool>, ElementParam<bool>>(m_pState->m_params, sName);
}

ElementDispatcherParamEnum* ElementDispatcher::GetEnumParamImpl(const String& sName) const
{
    return FindImpl<ElementDispatcherParamEnum, ElementParamEnum>(m_pState->m_params, sName);
}

} // namespace DSP
