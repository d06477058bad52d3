/*
 * Joins each processing-side variable to a UI copy and routes changes between the two. A set with
 * a nonzero thread tag updates the copy and, unless a UI callback takes over, raises the in-flight
 * count and posts a command; ExecuteProcess then calls the same SetValue with tag 0, which writes
 * the variable, and lowers the count. The other way, PollChanges takes variables with nothing in
 * flight into their copies and EmitChanges afterwards fires the signals of those that changed.
 * Records are held untyped and found again by index and kind, while m_slots repeats kind and
 * address under the same index for processing-side reads.
 */
#include "dsp/framework/ParamDispatcher.h"

#include "base/Atomic.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/framework/DSPCommandMailbox.h"

#include <cmath>
#include <type_traits>
#include <vector>

namespace DSP {

namespace {

// The processing-side variable is written on the processing side and read by
// the UI thread's poll: single relaxed accesses, no fence, so the audio path
// pays nothing.
template <typename T>
T LoadRelaxed(T* pValue)
{
    T value;
    __atomic_load(pValue, &value, __ATOMIC_RELAXED);
    return value;
}

template <typename T>
void StoreRelaxed(T* pValue, T value)
{
    __atomic_store(pValue, &value, __ATOMIC_RELAXED);
}

template <typename T>
bool IsNaN(T value)
{
    if constexpr (std::is_floating_point<T>::value)
        return std::isnan(value);
    else
        return false;
}

// Both ends are inclusive: in a range of 0 to 1, 1.5 gives 1 and 1 stays 1. A NaN fails both
// comparisons and would come back unchanged, so SetValue and Store refuse it beforehand.
template <typename T>
T Clamp(T value, const value_range<T>& range)
{
    if (value < range.m_min)
        return range.m_min;
    if (value > range.m_max)
        return range.m_max;
    return value;
}

class DispatchInfoBase {
public:
    explicit DispatchInfoBase(ParamValue::Kind nKind) : m_nKind(nKind) {}
    virtual ~DispatchInfoBase() = default;

    // [UI] Takes the processing-side value into the UI copy unless a UI-made
    // change is in flight; true when the copy changed.
    virtual bool PollProcessingValue() = 0;
    // [UI] Emits the UI signal when the last poll changed the copy.
    virtual void EmitUIChange() = 0;
    // [UI] The processing callback and the links with the current value.
    virtual void PushInitialValue() = 0;

    void AddPending() { Atomic::Increment(&m_nInFlight); }
    void RemovePending() { Atomic::Decrement(&m_nInFlight); }
    // Acquire, so that a poll that sees the count back at 0 also sees the
    // value the command stored before lowering it.
    bool HasPending() const { return __atomic_load_n(&m_nInFlight, __ATOMIC_ACQUIRE) != 0; }

    // Impl::Find relies on this alone when it casts a base pointer to DispatchInfo<T>, so it has
    // to agree with T.
    const ParamValue::Kind m_nKind;

private:
    // A count and not a flag, because several changes of one parameter can be queued: with two
    // commands posted, the first to finish leaves 1, and the poll holds off until the second has
    // run.
    int32_t m_nInFlight = 0;
};

template <typename T>
class DispatchInfo : public DispatchInfoBase {
public:
    DispatchInfo(DSPCommandMailbox* pMailbox, T* pStorage, const value_range<T>& range,
                 ParamDispatcher::Callback<T> fnProcess, ParamDispatcher::Callback<T> fnUI)
        : DispatchInfoBase(ParamValue::KindOf<T>()),
          m_pStorage(pStorage),
          m_uiCopy(LoadRelaxed(pStorage)),
          m_range(range),
          m_fnProcess(std::move(fnProcess)),
          m_fnUI(std::move(fnUI)),
          m_pMailbox(pMailbox)
    {
    }

    // [UI] Made on the first request: most parameters are never watched.
    std::shared_ptr<ParamDispatcher::UISignal<T>> GetSignal()
    {
        if (!m_pSignal)
            m_pSignal = std::make_shared<ParamDispatcher::UISignal<T>>();
        return m_pSignal;
    }

    void EmitSignal()
    {
        if (m_pSignal)
            (*m_pSignal)(m_uiCopy);
    }

    void SetValue(ElementThreadID threadID, T value);

    T GetProcessingValue() const { return LoadRelaxed(m_pStorage); }
    T GetUICopy() const { return m_uiCopy; }

    // The variable keeps its old value, so a poll with nothing in flight would put that value back
    // into the copy. A raised in-flight count holds the poll off until the processing side has
    // caught up.
    void Publish(T value)
    {
        if (IsNaN(value) || value == m_uiCopy)
            return;
        m_uiCopy = value;
        EmitSignal();
        if (m_fnNotify)
            m_fnNotify(m_uiCopy);
    }

    void Store(T value)
    {
        if (IsNaN(value))
            return;
        StoreRelaxed(m_pStorage, Clamp(value, m_range));
    }

    bool PollProcessingValue() override
    {
        // While a change is queued the variable is behind: copy 0.8, variable 0.5, count 1.
        // Polling now would throw the copy back to 0.5. The count has to be read before the
        // variable, or its acquire load orders nothing.
        if (HasPending())
            return false;
        T value = LoadRelaxed(m_pStorage);
        // A NaN is unequal to everything, itself included, so without its own test it would count
        // as a change.
        if (IsNaN(value) || value == m_uiCopy)
            return false;
        m_uiCopy = value;
        // Stays set until EmitUIChange, so two polls before one emission give a single signal
        // carrying the latest copy.
        m_bChanged = true;
        return true;
    }

    void EmitUIChange() override
    {
        if (!m_bChanged)
            return;
        // Cleared before the listeners run, so that a change found by a poll made from within a
        // listener is kept for the next emission.
        m_bChanged = false;
        EmitSignal();
    }

    // Goes around SetValue, whose comparison with the variable would find the value already there
    // and never call the processing callback.
    void PushInitialValue() override
    {
        T value = LoadRelaxed(m_pStorage);
        if (m_fnProcess)
            m_fnProcess(value);
        for (const auto& fnLink : m_links)
            fnLink(0, value);
    }

    // Not owned. The dispatcher's m_slots holds the same address, so the two must not come to
    // differ.
    T* m_pStorage;
    T m_uiCopy;
    value_range<T> m_range;
    ParamDispatcher::Callback<T> m_fnProcess;
    ParamDispatcher::Callback<T> m_fnUI;
    std::vector<ParamDispatcher::Link<T>> m_links;
    ParamDispatcher::Callback<T> m_fnNotify;
    DSPCommandMailbox* m_pMailbox;
    std::shared_ptr<ParamDispatcher::UISignal<T>> m_pSignal;
    bool m_bChanged = false;
};

// Carries one UI-side change to the processing side. It has no UI step: it
// comes back through the UI queue only to be deleted on the UI thread.
template <typename T>
class DispatcherCommand : public DSPCommand {
public:
    DispatcherCommand(DispatchInfo<T>* pRecord, T value) : m_pRecord(pRecord), m_value(value) {}

    bool ExecuteProcess() override
    {
        // Lowered even when a callback throws, so that the poll does not skip
        // the parameter for ever.
        struct LowerPending {
            DispatchInfo<T>* pRecord;
            // Runs after SetValue has ended, so the count falls only once the variable holds the
            // new value. Lowered earlier, it would let a poll take the old value into the UI copy.
            ~LowerPending() { pRecord->RemovePending(); }
        } lower{m_pRecord};
        // Tag 0 selects the branch that posts nothing, so the command does not breed another. The
        // links run a second time here, now with tag 0, after their run with the UI tag.
        m_pRecord->SetValue(0, m_value);
        return false;
    }

private:
    // Not owned: the record has to outlive the queued command, which uses it both to set the value
    // and to lower the count.
    DispatchInfo<T>* m_pRecord;
    T m_value;
};

// Example with range 0 to 1, copy and variable at 0.5, no UI callback and a UI-side set of 1.5:
// the value is clamped to 1, the links get 1, the copy becomes 1, the count rises to 1, the
// command is posted, and the signal and the notifier get 1. Later the command enters with tag 0,
// stores 1, calls the processing callback and brings the count back to 0.
template <typename T>
void DispatchInfo<T>::SetValue(ElementThreadID threadID, T value)
{
    if (IsNaN(value))
        return;
    value = Clamp(value, m_range);
    // Comes before the comparisons below, so a repeated value still reaches the links. For the
    // same reason those comparisons cannot end a ring: links must not lead back to this record.
    for (const auto& fnLink : m_links)
        fnLink(threadID, value);
    if (threadID != 0) {
        if (value == m_uiCopy)
            return;
        // Assigned before anyone is told, so a listener that sets the same value again ends at the
        // comparison above instead of posting another command.
        m_uiCopy = value;
        // The callback takes over the trip to the processing side. The count is not raised for it
        // here; that is left to AddPendingChange.
        if (m_fnUI) {
            m_fnUI(value);
        } else {
            // Raised before posting, because the processing side may run the command and lower the
            // count before PostCommand returns.
            AddPending();
            DSPCommand* pCommand = nullptr;
            try {
                pCommand = new DispatcherCommand<T>(this, value);
            } catch (...) {
                // Without a command nothing would lower the count again, and the poll would skip
                // this parameter from then on.
                RemovePending();
                throw;
            }
            m_pMailbox->PostCommand(pCommand);
        }
        EmitSignal();
        if (m_fnNotify)
            m_fnNotify(m_uiCopy);
    } else {
        // Compared with the variable and not with the UI copy: for a dispatched change the copy
        // already holds the new value, and comparing with it would drop the change.
        if (value == LoadRelaxed(m_pStorage))
            return;
        StoreRelaxed(m_pStorage, value);
        // Called after the store, so a callback that reads the parameter with tag 0 finds the new
        // value.
        if (m_fnProcess)
            m_fnProcess(value);
    }
}

} // namespace

class ParamDispatcher::Impl {
public:
    explicit Impl(DSPCommandMailbox* pMailbox) : m_pMailbox(pMailbox) {}

    template <typename T>
    DispatchInfo<T>* Find(uint32_t uIndex) const
    {
        if (uIndex >= m_records.size() || m_records[uIndex]->m_nKind != ParamValue::KindOf<T>())
            return nullptr;
        return static_cast<DispatchInfo<T>*>(m_records[uIndex].get());
    }

    DispatchInfoBase* FindAny(uint32_t uIndex) const
    {
        return uIndex < m_records.size() ? m_records[uIndex].get() : nullptr;
    }

    template <typename T>
    uint32_t Add(T* pStorage, const value_range<T>& range, Callback<T> fnProcess, Callback<T> fnUI)
    {
        m_records.emplace_back(new DispatchInfo<T>(m_pMailbox, pStorage, range, std::move(fnProcess), std::move(fnUI)));
        // Records are only appended, so an index stays valid for as long as the dispatcher lives.
        return static_cast<uint32_t>(m_records.size() - 1);
    }

    template <typename T>
    void AddLink(uint32_t uIndex, Link<T> fnLink)
    {
        if (DispatchInfo<T>* pRecord = Find<T>(uIndex))
            pRecord->m_links.push_back(std::move(fnLink));
    }

    template <typename T>
    void SetHostNotifier(uint32_t uIndex, Callback<T> fnNotify)
    {
        if (DispatchInfo<T>* pRecord = Find<T>(uIndex))
            pRecord->m_fnNotify = std::move(fnNotify);
    }

    template <typename T>
    ParamValue Get(ElementThreadID threadID, uint32_t uIndex) const
    {
        // Used without a null test: the caller chooses T from the kind of the record at this
        // index, so the lookup finds it.
        DispatchInfo<T>* pRecord = Find<T>(uIndex);
        return ParamValue(threadID == 0 ? pRecord->GetProcessingValue() : pRecord->GetUICopy());
    }

    template <typename T>
    T GetUICopy(uint32_t uIndex) const
    {
        const DispatchInfo<T>* pRecord = Find<T>(uIndex);
        return pRecord != nullptr ? pRecord->GetUICopy() : T();
    }

    template <typename T>
    std::shared_ptr<UISignal<T>> GetSignal(uint32_t uIndex) const
    {
        DispatchInfo<T>* pRecord = Find<T>(uIndex);
        return pRecord != nullptr ? pRecord->GetSignal() : nullptr;
    }

    DSPCommandMailbox* m_pMailbox;
    // Held by pointer so that a record keeps its address when the vector grows; queued commands
    // point at records directly.
    std::vector<std::unique_ptr<DispatchInfoBase>> m_records;
};

ParamDispatcher::ParamDispatcher(DSPCommandMailbox* pMailbox) : m_pImpl(new Impl(pMailbox)) {}

ParamDispatcher::~ParamDispatcher() = default;

template <typename T>
uint32_t ParamDispatcher::Add(T* pStorage, const value_range<T>& range, Callback<T> fnProcess, Callback<T> fnUI)
{
    // Makes room before the record is added. If the push_back below could fail to allocate, the
    // records would be one longer than the slots, and later indices would name different
    // parameters in the two.
    m_slots.reserve(m_slots.size() + 1);
    const uint32_t uIndex = m_pImpl->Add(pStorage, range, std::move(fnProcess), std::move(fnUI));
    m_slots.push_back(ProcessingSlot{ParamValue::KindOf<T>(), pStorage});
    return uIndex;
}

template <typename T>
T ParamDispatcher::GetValue(ElementThreadID threadID, uint32_t uIndex) const
{
    if (threadID != 0)
        return m_pImpl->GetUICopy<T>(uIndex);
    // The slot's address is untyped, so the kind has to match before it is cast back to T.
    if (uIndex >= m_slots.size() || m_slots[uIndex].nKind != ParamValue::KindOf<T>())
        return T();
    return LoadRelaxed(static_cast<T*>(m_slots[uIndex].pStorage));
}

void ParamDispatcher::Reserve(uint32_t uCount)
{
    m_pImpl->m_records.reserve(uCount);
    m_slots.reserve(uCount);
}

uint32_t ParamDispatcher::AddFloatParam(float* pStorage, const value_range<float>& range, Callback<float> fnProcess,
                                        Callback<float> fnUI)
{
    return Add(pStorage, range, std::move(fnProcess), std::move(fnUI));
}

uint32_t ParamDispatcher::AddBoolParam(bool* pStorage, const value_range<bool>& range, Callback<bool> fnProcess,
                                       Callback<bool> fnUI)
{
    return Add(pStorage, range, std::move(fnProcess), std::move(fnUI));
}

uint32_t ParamDispatcher::AddEnumParam(unsigned int* pStorage, const value_range<unsigned int>& range,
                                       Callback<unsigned int> fnProcess, Callback<unsigned int> fnUI)
{
    return Add(pStorage, range, std::move(fnProcess), std::move(fnUI));
}

void ParamDispatcher::AddLink(uint32_t uIndex, Link<float> fnLink) { m_pImpl->AddLink(uIndex, std::move(fnLink)); }
void ParamDispatcher::AddLink(uint32_t uIndex, Link<bool> fnLink) { m_pImpl->AddLink(uIndex, std::move(fnLink)); }
void ParamDispatcher::AddLink(uint32_t uIndex, Link<unsigned int> fnLink)
{
    m_pImpl->AddLink(uIndex, std::move(fnLink));
}

void ParamDispatcher::SetHostNotifier(uint32_t uIndex, Callback<float> fnNotify)
{
    m_pImpl->SetHostNotifier(uIndex, std::move(fnNotify));
}
void ParamDispatcher::SetHostNotifier(uint32_t uIndex, Callback<bool> fnNotify)
{
    m_pImpl->SetHostNotifier(uIndex, std::move(fnNotify));
}
void ParamDispatcher::SetHostNotifier(uint32_t uIndex, Callback<unsigned int> fnNotify)
{
    m_pImpl->SetHostNotifier(uIndex, std::move(fnNotify));
}

uint32_t ParamDispatcher::GetCount() const { return static_cast<uint32_t>(m_pImpl->m_records.size()); }

ParamValue ParamDispatcher::Get(ElementThreadID threadID, uint32_t uIndex) const
{
    DispatchInfoBase* pRecord = m_pImpl->FindAny(uIndex);
    if (pRecord == nullptr)
        return ParamValue();
    switch (pRecord->m_nKind) {
    case ParamValue::kFloat:
        return m_pImpl->Get<float>(threadID, uIndex);
    case ParamValue::kBool:
        return m_pImpl->Get<bool>(threadID, uIndex);
    case ParamValue::kEnum:
        return m_pImpl->Get<unsigned int>(threadID, uIndex);
    }
    return ParamValue();
}

float ParamDispatcher::GetFloat(ElementThreadID threadID, uint32_t uIndex) const
{
    return GetValue<float>(threadID, uIndex);
}

bool ParamDispatcher::GetBool(ElementThreadID threadID, uint32_t uIndex) const
{
    return GetValue<bool>(threadID, uIndex);
}

unsigned int ParamDispatcher::GetEnum(ElementThreadID threadID, uint32_t uIndex) const
{
    return GetValue<unsigned int>(threadID, uIndex);
}

void ParamDispatcher::Set(ElementThreadID threadID, uint32_t uIndex, const ParamValue& value)
{
    // The value's own kind picks the lookup and nothing is converted: a float sent to an enum
    // record finds no match and is dropped.
    switch (value.GetKind()) {
    case ParamValue::kFloat:
        if (DispatchInfo<float>* pRecord = m_pImpl->Find<float>(uIndex))
            pRecord->SetValue(threadID, value.GetFloat());
        break;
    case ParamValue::kBool:
        if (DispatchInfo<bool>* pRecord = m_pImpl->Find<bool>(uIndex))
            pRecord->SetValue(threadID, value.GetBool());
        break;
    case ParamValue::kEnum:
        if (DispatchInfo<unsigned int>* pRecord = m_pImpl->Find<unsigned int>(uIndex))
            pRecord->SetValue(threadID, value.GetEnum());
        break;
    }
}

std::shared_ptr<ParamDispatcher::UISignal<float>> ParamDispatcher::GetFloatSignal(uint32_t uIndex) const
{
    return m_pImpl->GetSignal<float>(uIndex);
}

std::shared_ptr<ParamDispatcher::UISignal<bool>> ParamDispatcher::GetBoolSignal(uint32_t uIndex) const
{
    return m_pImpl->GetSignal<bool>(uIndex);
}

std::shared_ptr<ParamDispatcher::UISignal<unsigned int>> ParamDispatcher::GetEnumSignal(uint32_t uIndex) const
{
    return m_pImpl->GetSignal<unsigned int>(uIndex);
}

// Each raise needs exactly one RemovePendingChange. A missing one leaves the count above 0, and a
// surplus one takes it from 0 to -1, which also reads as in flight; either way the poll stops
// updating the copy.
void ParamDispatcher::AddPendingChange(uint32_t uIndex)
{
    if (DispatchInfoBase* pRecord = m_pImpl->FindAny(uIndex))
        pRecord->AddPending();
}

void ParamDispatcher::RemovePendingChange(uint32_t uIndex)
{
    if (DispatchInfoBase* pRecord = m_pImpl->FindAny(uIndex))
        pRecord->RemovePending();
}

bool ParamDispatcher::HasPendingChange(uint32_t uIndex) const
{
    DispatchInfoBase* pRecord = m_pImpl->FindAny(uIndex);
    return pRecord != nullptr && pRecord->HasPending();
}

void ParamDispatcher::PublishFloatToUI(uint32_t uIndex, float fValue)
{
    if (DispatchInfo<float>* pRecord = m_pImpl->Find<float>(uIndex))
        pRecord->Publish(fValue);
}

void ParamDispatcher::PublishEnumToUI(uint32_t uIndex, unsigned int uValue)
{
    if (DispatchInfo<unsigned int>* pRecord = m_pImpl->Find<unsigned int>(uIndex))
        pRecord->Publish(uValue);
}

void ParamDispatcher::StoreFloatForProcessing(uint32_t uIndex, float fValue)
{
    if (DispatchInfo<float>* pRecord = m_pImpl->Find<float>(uIndex))
        pRecord->Store(fValue);
}

bool ParamDispatcher::PollChanges()
{
    bool bAny = false;
    // The poll stands to the left of the ||. The other way round, the first change would
    // short-circuit the polls of all later records.
    for (const auto& pRecord : m_pImpl->m_records)
        bAny = pRecord->PollProcessingValue() || bAny;
    return bAny;
}

// Runs as a pass of its own after PollChanges, so a listener that reads another parameter's UI
// copy finds the value from the same poll.
void ParamDispatcher::EmitChanges()
{
    for (const auto& pRecord : m_pImpl->m_records)
        pRecord->EmitUIChange();
}

void ParamDispatcher::PushInitialValues()
{
    for (const auto& pRecord : m_pImpl->m_records)
        pRecord->PushInitialValue();
}

} // namespace DSP
