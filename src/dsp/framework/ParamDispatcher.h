#pragma once

#include "base/CheckedValue.h"
#include "base/Signal.h"
#include "dsp/framework/ElementHost.h"
#include "dsp/framework/ParamValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace DSP {

class DSPCommandMailbox;

// One element's table of dispatch records, one per parameter by index. Each
// parameter lives twice: the processing-side variable the element's
// processing reads, and a UI-side copy that the editor, the controllers and
// the host see. A UI-side change updates the copy at once and travels to the
// processing side in a command; a processing-side change is written directly
// and reaches the copy at the next poll, unless a UI-made change of that
// parameter is still in flight. No lock is taken: the processing-side variable
// is written by the processing side only and read by the poll with relaxed
// atomic accesses; the in-flight count is the one value both sides change.
//
// An index with no record, or a record of another kind than the operation's,
// makes an operation do nothing and answer its empty result. A NaN never
// becomes a value: every set, publish and store refuses it.
class ParamDispatcher {
public:
    template <typename T>
    using Callback = std::function<void(T)>;
    template <typename T>
    using Link = std::function<void(ElementThreadID, T)>;
    template <typename T>
    using UISignal = Signal<const T&>;

    // [UI] pMailbox is the owning element; not owned.
    explicit ParamDispatcher(DSPCommandMailbox* pMailbox);
    ~ParamDispatcher();
    ParamDispatcher(const ParamDispatcher&) = delete;
    ParamDispatcher& operator=(const ParamDispatcher&) = delete;

    // [UI] Room for that many records in all, so that adding them allocates
    // only the records themselves.
    void Reserve(uint32_t uCount);
    // [UI] Appends a record over the element's variable (which must stay at
    // its address) and answers its index. The UI copy starts as the variable.
    // The processing callback runs on the processing side after the variable
    // changed; a UI callback, when given, replaces the dispatch command.
    uint32_t AddFloatParam(float* pStorage, const value_range<float>& range, Callback<float> fnProcess,
                           Callback<float> fnUI);
    uint32_t AddBoolParam(bool* pStorage, const value_range<bool>& range, Callback<bool> fnProcess,
                          Callback<bool> fnUI);
    uint32_t AddEnumParam(unsigned int* pStorage, const value_range<unsigned int>& range,
                          Callback<unsigned int> fnProcess, Callback<unsigned int> fnUI);

    // [UI] Appends a forward of every set of a record of kind T.
    void AddLink(uint32_t uIndex, Link<float> fnLink);
    void AddLink(uint32_t uIndex, Link<bool> fnLink);
    void AddLink(uint32_t uIndex, Link<unsigned int> fnLink);
    // [UI] Replaces the function told of every UI-side change.
    void SetHostNotifier(uint32_t uIndex, Callback<float> fnNotify);
    void SetHostNotifier(uint32_t uIndex, Callback<bool> fnNotify);
    void SetHostNotifier(uint32_t uIndex, Callback<unsigned int> fnNotify);

    // [any] The number of records.
    uint32_t GetCount() const;
    // [any] The processing-side value for thread 0, the UI copy otherwise;
    // kind float, value 0 for an unknown index.
    ParamValue Get(ElementThreadID threadID, uint32_t uIndex) const;
    // [any] As Get(...).GetFloat(), GetBool(), GetEnum(), with one lookup:
    // what processing loops ask for many times per block.
    float GetFloat(ElementThreadID threadID, uint32_t uIndex) const;
    bool GetBool(ElementThreadID threadID, uint32_t uIndex) const;
    unsigned int GetEnum(ElementThreadID threadID, uint32_t uIndex) const;
    // [any] Sets the value on the side of the tag (0 processing, else UI) when
    // its kind is the record's; see the cpp for the steps.
    void Set(ElementThreadID threadID, uint32_t uIndex, const ParamValue& value);

    // [UI] The record's UI signal, emitted with the new UI copy; null for an
    // unknown index or another kind.
    std::shared_ptr<UISignal<float>> GetFloatSignal(uint32_t uIndex) const;
    std::shared_ptr<UISignal<bool>> GetBoolSignal(uint32_t uIndex) const;
    std::shared_ptr<UISignal<unsigned int>> GetEnumSignal(uint32_t uIndex) const;

    // [any] In-flight count of custom commands: raised on the UI thread when
    // one is built, lowered on the processing side when it applied its value.
    void AddPendingChange(uint32_t uIndex);
    void RemovePendingChange(uint32_t uIndex);
    bool HasPendingChange(uint32_t uIndex) const;

    // [UI] When the value differs from the UI copy: stores it unclamped,
    // emits the UI signal and tells the host. No command, storage untouched.
    void PublishFloatToUI(uint32_t uIndex, float fValue);
    void PublishEnumToUI(uint32_t uIndex, unsigned int uValue);
    // [processing] Clamps and writes the processing-side value only: no
    // callback, no link, no signal.
    void StoreFloatForProcessing(uint32_t uIndex, float fValue);

    // [UI] Copies the processing-side values into the UI copies of the
    // records with nothing in flight; true when any took a new value.
    bool PollChanges();
    // [UI] Emits the UI signals of the records the poll changed, in index order.
    void EmitChanges();
    // [UI] Once, when registration is finished: every processing callback
    // with its current value, then the links with thread 0.
    void PushInitialValues();

private:
    // What a processing-side read needs of each record, side by side and
    // one load from here: the chain reads parameters of many elements every
    // block, and each further dependent load is a wait, often a cache miss.
    struct ProcessingSlot {
        ParamValue::Kind nKind;
        void* pStorage;
    };

    template <typename T>
    uint32_t Add(T* pStorage, const value_range<T>& range, Callback<T> fnProcess, Callback<T> fnUI);
    template <typename T>
    T GetValue(ElementThreadID threadID, uint32_t uIndex) const;

    class Impl;
    std::unique_ptr<Impl> m_pImpl;
    std::vector<ProcessingSlot> m_slots;
};

} // namespace DSP
