// The plug-in instance: host parameters, their info records and edit gestures.

#include "plugin/Plugin.h"

#include "dsp/framework/ParamSetImpl.h"
#include "dsp/toolkit/DenormalGuard.h"
#include "plugin/PluginDefinition.h"
#include "plugin/PluginInternal.h"
#include "plugin/PluginMainWindow.h"
#include "plugin/Translator.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Entry;

namespace {

// Parameter info records.
const size_t kAutomatableInfoSize = 4392;
// Four bytes longer than the automatable record: the list index at 4372 moves the five limit
// fields to 4376, and they end at 4396.
const size_t kElementInfoSize = 4396;
// Each text field starts where the one before it ends: 256 + 1024 = 1280, 1280 + 1024 = 2304, 2304
// + 2048 = 4352. The 32-bit fields follow without gaps. Bytes 0 to 255 of a record are left as the
// caller had them.
const size_t kInfoName = 256, kInfoNameSize = 1024, kInfoUnits = 1280, kInfoUnitsSize = 1024, kInfoValueNames = 2304,
             kInfoValueNamesSize = 2048, kInfoKind = 4352, kInfoPersistence = 4356, kInfoFlagA = 4360,
             kInfoFlagB = 4364, kInfoZero = 4368;
// The element record puts the index in the automatable list before the limits.
const size_t kAutomatableInfoLimits = 4372, kElementInfoListIndex = 4372;
// Upper bound of the host number in a record; a parameter's 40 is written as 25.
const uint32_t kMaxHostNumber = 25;

struct ParamLimits {
    float m_fMin;
    float m_fMax;
    float m_fDefault;
};

// The variant index tells the kind: 0 is a float, 1 a switch whose false and true become 0 and 1,
// and 2 an enumeration whose unsigned indices are converted, so a range of 0 to 3 gives 0.0 to
// 3.0.
ParamLimits GetLimits(const DSP::ElementParamHandle& handle)
{
    switch (handle.index()) {
    case 0: {
        const auto& param = std::get<0>(handle);
        return {param.GetRange().m_min, param.GetRange().m_max, param.GetDefault()};
    }
    case 1: {
        const auto& param = std::get<1>(handle);
        return {param.GetRange().m_min ? 1.0f : 0.0f, param.GetRange().m_max ? 1.0f : 0.0f,
                param.GetDefault() ? 1.0f : 0.0f};
    }
    default: {
        const auto& param = std::get<2>(handle);
        return {static_cast<float>(param.GetRange().m_min), static_cast<float>(param.GetRange().m_max),
                static_cast<float>(param.GetDefault())};
    }
    }
}

const DSP::ElementParamInfo& GetInfo(const DSP::ElementParamHandle& handle)
{
    // The return type is spelled out because a lambda would otherwise deduce a plain value, and
    // the function would return a reference to a dead temporary.
    return std::visit([](const auto& param) -> const DSP::ElementParamInfo& { return param.GetInfo(); }, handle);
}

// Uses the same mapping to float as GetLimits, so a value can be compared directly with the limits
// in its info record.
float HostValue(const DSP::ElementParamHandle& handle, DSP::ElementThreadID side)
{
    switch (handle.index()) {
    case 0:
        return std::get<0>(handle).GetValue(side);
    case 1:
        return std::get<1>(handle).GetValue(side) ? 1.0f : 0.0f;
    default:
        return static_cast<float>(std::get<2>(handle).GetValue(side));
    }
}

String Translated(const PluginDefinition& definition, const String& text)
{
    const Language::Translator& translator = definition.GetTranslator();
    // Language index 0 means the source texts themselves are shown, so no lookup is made.
    if (translator.GetLanguageIndex() == 0)
        return text;
    return translator.Translate(text, String());
}

// The enumeration's value names joined by tabs, or empty when one is missing.
String JoinValueNames(const PluginDefinition& definition, const DSP::ElementParamEnum& param)
{
    value_range<unsigned int> range = param.GetRange();
    // The loop below ends only when u equals the maximum, so an inverted range would run on
    // through the unsigned wrap.
    if (range.m_min > range.m_max)
        return String();
    std::vector<String> vNames;
    // The end test sits inside the body because u <= m_max would hold for ever with a maximum of
    // 4294967295.
    for (unsigned int u = range.m_min;; ++u) {
        String name = param.GetValueName(u);
        if (!name.IsEmpty())
            vNames.push_back(Translated(definition, name));
        if (u == range.m_max)
            break;
    }
    // Unnamed values were skipped above, so a short list means a gap: a range of 2 to 4 needs 3
    // names. The position in the joined text is all that ties a name to its value, and a gap would
    // shift the later names, so no list is given at all.
    if (vNames.size() != static_cast<size_t>(range.m_max - range.m_min) + 1)
        return String();
    return String::Join(String("\t"), vNames);
}

// Fills the fields whose offsets and sources are the same in both record kinds. The flags, the
// zero field and the limits are left to the callers.
void WriteCommonInfo(const PluginDefinition& definition, unsigned char* pRecord, const String& displayName,
                     const DSP::ElementParamHandle& handle)
{
    const DSP::ElementParamInfo& info = GetInfo(handle);
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoName), Translated(definition, displayName),
                     kInfoNameSize);
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoUnits), info.GetUnits(), kInfoUnitsSize);
    String valueNames;
    if (handle.index() == 2)
        valueNames = JoinValueNames(definition, std::get<2>(handle));
    CopyTextToBuffer(reinterpret_cast<char*>(pRecord + kInfoValueNames), valueNames, kInfoValueNamesSize);
    // The kind the host sees is the variant's index, so the order of the types in
    // ElementParamHandle is part of the record layout.
    WriteField<uint32_t>(pRecord, kInfoKind, static_cast<uint32_t>(handle.index()));
    WriteField<int32_t>(pRecord, kInfoPersistence, info.GetPersistence());
}

// Minimum, maximum, default, the minus-infinity flag and the host number,
// one after another from uOffset: both info records end with them.
void WriteLimits(unsigned char* pRecord, size_t uOffset, const DSP::ElementParamHandle& handle)
{
    const ParamLimits limits = GetLimits(handle);
    const DSP::ElementParamInfo& info = GetInfo(handle);
    WriteField<float>(pRecord, uOffset, limits.m_fMin);
    WriteField<float>(pRecord, uOffset + 4, limits.m_fMax);
    WriteField<float>(pRecord, uOffset + 8, limits.m_fDefault);
    WriteField<uint32_t>(pRecord, uOffset + 12, info.IsMinusInfAtMinimum() ? 1 : 0);
    WriteField<uint32_t>(pRecord, uOffset + 16, std::min(info.GetHostNumber(), kMaxHostNumber));
}

} // namespace

int32_t Plugin::GetAutomatableParamCount(uint32_t& uCount)
{
    uCount = static_cast<uint32_t>(GetParamSet().GetParams().size());
    return kResultOK;
}

int32_t Plugin::GetAutomatableParamInfo(uint32_t uCount, void* pRecords)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    // The count must match exactly. It is the caller's only statement of how much room pRecords
    // has, so one taken before the list changed is refused.
    if (uCount != entries.size())
        return kResultUnsupported;
    if (uCount != 0 && pRecords == nullptr)
        return kResultNoBlock;
    const PluginDefinition& definition = *GetDefinition();
    for (uint32_t i = 0; i < uCount; ++i) {
        // Records lie back to back; the third starts at byte 2 * 4392 = 8784.
        unsigned char* pRecord = static_cast<unsigned char*>(pRecords) + i * kAutomatableInfoSize;
        const DSP::ElementParamHandle& handle = entries[i].m_param;
        WriteCommonInfo(definition, pRecord, entries[i].m_sName, handle);
        // Being in this list is what makes a parameter automatable, so both flags are fixed at 1;
        // GetElementParamInfo has to look them up.
        WriteField<uint32_t>(pRecord, kInfoFlagA, 1);
        WriteField<uint32_t>(pRecord, kInfoFlagB, 1);
        WriteField<uint32_t>(pRecord, kInfoZero, 0);
        WriteLimits(pRecord, kAutomatableInfoLimits, handle);
    }
    return kResultOK;
}

// The index is the position in the automatable list. Thread index 0 reads the processing side's
// value, any other the UI side's.
int32_t Plugin::GetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    if (uIndex >= entries.size())
        return kResultUnsupported;
    fValue = HostValue(entries[uIndex].m_param, uThreadIndex == 0 ? 0 : 1);
    return kResultOK;
}

int32_t Plugin::SetAutomatableParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue)
{
    const DSP::ParamSetEntries& entries = GetParamSet().GetParams();
    if (uIndex >= entries.size())
        return kResultUnsupported;
    return SetParamFromHost(uThreadIndex, entries[uIndex].m_param, fValue);
}

// Counts on the elements themselves, while the calls below work on m_elementParams; the two must
// agree for the host's count to be accepted by GetElementParamInfo.
int32_t Plugin::GetElementParamCount(uint32_t& uCount)
{
    uCount = 0;
    ForEachElement([&uCount](const String&, DSP::Element& element) { uCount += element.GetParamCount(); });
    return kResultOK;
}

int32_t Plugin::GetElementParamInfo(uint32_t uCount, void* pRecords)
{
    if (uCount != m_elementParams.size())
        return kResultUnsupported;
    if (uCount != 0 && pRecords == nullptr)
        return kResultNoBlock;
    const PluginDefinition& definition = *GetDefinition();
    const DSP::ParamSetImpl& paramSet = GetParamSet();
    for (uint32_t i = 0; i < uCount; ++i) {
        unsigned char* pRecord = static_cast<unsigned char*>(pRecords) + i * kElementInfoSize;
        const DSP::ElementParamHandle& handle = m_elementParams[i];
        const DSP::Element* pElement = nullptr;
        String sParamName;
        std::visit(
            [&](const auto& param) {
                if (param.GetImpl() != nullptr) {
                    pElement = param.GetImpl()->GetElement();
                    sParamName = param.GetImpl()->GetName();
                }
            },
            handle);
        // The element's key in the set: two elements of one kind share their
        // own name ("CrossOver"), and the host needs every name once.
        WriteCommonInfo(definition, pRecord, String("%1 %2").Arg(m_elementParamKeys[i]).Arg(sParamName), handle);
        // Looked up by the element and the parameter's own name, not by the keyed name the host
        // sees. The result links this record to the automatable list.
        checked_value<unsigned int> automatable = paramSet.FindParamIndex(pElement, sParamName);
        WriteField<uint32_t>(pRecord, kInfoFlagA, automatable.m_bValid ? 1 : 0);
        WriteField<uint32_t>(pRecord, kInfoFlagB, automatable.m_bValid ? 1 : 0);
        WriteField<uint32_t>(pRecord, kInfoZero, 0);
        // The index field is not written for a parameter outside the list, so it has a meaning
        // only when the flags are 1.
        if (automatable.m_bValid)
            WriteField<uint32_t>(pRecord, kElementInfoListIndex, automatable.m_val);
        // Starts at 4376, behind the list index, where the automatable record has its limits at
        // 4372.
        WriteLimits(pRecord, kElementInfoListIndex + 4, handle);
    }
    return kResultOK;
}

int32_t Plugin::GetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float& fValue)
{
    if (uIndex >= m_elementParams.size())
        return kResultUnsupported;
    fValue = HostValue(m_elementParams[uIndex], uThreadIndex == 0 ? 0 : 1);
    return kResultOK;
}

// The index counts through m_elementParams, so one parameter can have a different index here than
// in SetAutomatableParamValue; both end in the same setter.
int32_t Plugin::SetElementParamValue(uint32_t uThreadIndex, uint32_t uIndex, float fValue)
{
    if (uIndex >= m_elementParams.size())
        return kResultUnsupported;
    return SetParamFromHost(uThreadIndex, m_elementParams[uIndex], fValue);
}

// Common end of both host setters: converts the float to the parameter's kind, writes it to the
// addressed side only if it differs, then settles what follows from the change. A value that is
// already set still answers kResultOK.
int32_t Plugin::SetParamFromHost(uint32_t uThreadIndex, const DSP::ElementParamHandle& handle, float fValue)
{
    // A NaN or infinite value would reach every conversion below.
    if (!std::isfinite(fValue))
        return kResultUnsupported;
    // Declared before the request below, so it holds through the parameter writes, AfterHostSet
    // and the request's clean-up.
    Util::DenormalGuard denormals;
    const bool bUISide = uThreadIndex != 0;
    const DSP::ElementThreadID side = bUISide ? 1 : 0;
    // Marks where the change comes from while the call lasts. On the UI side it silences
    // ParamValueChanged, so the host gets no echo of its own value; on the processing side it
    // makes GetCurrentThreadID answer 0 on this thread. The destructor takes the mark back on
    // every way out, an exception included.
    struct Request {
        Plugin& m_plugin;
        bool m_bUISide;
        Request(Plugin& plugin, bool bUISide) : m_plugin(plugin), m_bUISide(bUISide)
        {
            if (m_bUISide) {
                m_plugin.m_bHostSettingUISide = true;
            } else {
                // The id goes in before the flag is raised: GetCurrentThreadID tests the flag
                // first and would otherwise compare with the id of an earlier request.
                m_plugin.m_requestThread = std::this_thread::get_id();
                m_plugin.m_bRequestThreadSet = true;
            }
        }
        ~Request()
        {
            if (m_bUISide)
                m_plugin.m_bHostSettingUISide = false;
            else
                m_plugin.m_bRequestThreadSet = false;
        }
    } request(*this, bUISide);

    // Becomes true only for a real change, so a host that repeats the same value causes neither a
    // transfer nor an editor refresh.
    bool bSet = false;
    switch (handle.index()) {
    case 0: {
        const auto& param = std::get<0>(handle);
        float fCurrent = param.GetValue(side);
        if (fCurrent != fValue || std::isnan(fCurrent)) {
            param.SetValue(side, fValue);
            bSet = true;
        }
        break;
    }
    case 1: {
        const auto& param = std::get<1>(handle);
        // 0.5 turns the switch on; 0.49 and negative values turn it off.
        bool bNew = fValue >= 0.5f;
        if (param.GetValue(side) != bNew) {
            param.SetValue(side, bNew);
            bSet = true;
        }
        break;
    }
    default: {
        // For example, 2.5 becomes 3, 2.49 becomes 2 and -1 becomes 0.
        const auto& param = std::get<2>(handle);
        // Halves away from zero; a negative value clamps to the first index.
        double dRounded = fValue >= 0.0f ? std::floor(static_cast<double>(fValue) + 0.5) : 0.0;
        // Casting a double beyond the unsigned range is undefined behaviour, so a value such as
        // 1e20 is held at the largest unsigned number before the cast.
        unsigned int uNew = dRounded >= static_cast<double>(std::numeric_limits<unsigned int>::max())
                                ? std::numeric_limits<unsigned int>::max()
                                : static_cast<unsigned int>(dRounded);
        if (param.GetValue(side) != uNew) {
            param.SetValue(side, uNew);
            bSet = true;
        }
        break;
    }
    }
    // From the processing side the idle step carries the change to the UI side.
    if (bSet && !bUISide)
        m_bHostChangedProcessing = true;
    // The UI side already has the value, so only the editor's display is behind.
    if (bSet && bUISide)
        PostEditorRefresh();
    // Called even when nothing was set, because the side may still carry a latency flag raised
    // from the other one.
    AfterHostSet(bUISide);
    return kResultOK;
}

void Plugin::AfterHostSet(bool bUISide)
{
    const uint32_t uSlot = bUISide ? 1 : 0;
    // Testing and clearing in one step lets one raised flag cause one recompute, even when another
    // caller looks at it at the same moment.
    if (m_latencyDirty[uSlot].exchange(false))
        RecomputeLatency(uSlot, true);
}

void Plugin::BeginParamGesture(DSP::Element* pElement, const String& sParamName)
{
    // Begin and end are reported only while the editor is open.
    if (m_bEditorOpen)
        ReportGesture(0, pElement, sParamName);
}

void Plugin::EndParamGesture(DSP::Element* pElement, const String& sParamName)
{
    if (m_bEditorOpen)
        ReportGesture(2, pElement, sParamName);
}

// Unlike begin and end, a value change is reported with the editor closed too, since it need not
// come from the editor.
void Plugin::ParamValueChanged(DSP::Element* pElement, const String& sParamName)
{
    // The host already knows a value it set itself.
    if (m_bHostSettingUISide)
        return;
    if (m_pMainWindow)
        m_pMainWindow->OnParamValueChanged(pElement, sParamName);
    ReportGesture(1, pElement, sParamName);
}

// Kind 0 is the begin, 1 a new value and 2 the end. The host is given the index in the automatable
// list and the UI-side value, so a parameter outside that list is silently passed over.
void Plugin::ReportGesture(int32_t iKind, DSP::Element* pElement, const String& sParamName)
{
    if (m_bRebuilding || !m_pTransform)
        return;
    const DSP::ParamSetImpl& paramSet = GetParamSet();
    checked_value<unsigned int> index = paramSet.FindParamIndex(pElement, sParamName);
    if (!index.m_bValid || index.m_val >= paramSet.GetParams().size())
        return;
    SendParamGesture(iKind, index.m_val, HostValue(paramSet.GetParams()[index.m_val].m_param, 1));
}
