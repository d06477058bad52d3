/*
 * Turns calls and signals into short text entries in a shared log, so that a test can compare one
 * exact sequence across several parameters. Entries are written by reference into the caller's
 * log, which has to outlive whatever may still write to it.
 */
#pragma once

// Parameters that log the calls they receive, with the state of their edit
// flag at each call ("+" set, "-" clear), and their announcements.

#include "params/BoolParamMemory.h"
#include "params/EnumParamMemory.h"
#include "params/FloatParamMemory.h"

#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

template <typename T>
std::ostream& operator<<(std::ostream& stream, const value_range<T>& range) {
    return stream << range.m_min << ".." << range.m_max;
}

namespace ParamsTest {

using Log = std::vector<std::string>;

template <typename V>
std::string ToText(const V& value) {
    std::ostringstream stream;
    stream << std::boolalpha << value;
    return stream.str();
}

// Wraps a memory parameter; an accepted write gives an "S" entry and then, if the value is
// announced, a "v" entry.
template <class TMemory>
class Recording : public TMemory {
public:
    using Value = decltype(std::declval<const TMemory&>().GetValue());

    template <class... Args>
    Recording(Log& log, std::string sName, Args&&... args)
        : TMemory(std::forward<Args>(args)...), m_log(log), m_sName(std::move(sName)) {
        // Connecting in the constructor puts this slot ahead of observers that tests add later.
        this->m_sigValueChanged.connect(
            [this](const Value& value) { m_log.push_back(m_sName + ":v" + ToText(value)); }, *this);
    }

    // Only logs; the base version is not called.
    void BeginEdit() override { Record("B"); }
    void EndEdit() override { Record("E"); }
    void SetValue(const Value& value) override {
        Record("S" + ToText(value));
        TMemory::SetValue(value);
    }

private:
    void Record(const std::string& sWhat) {
        // For example, a write of 0.5 to "b" during an edit gives "b:S0.5+".
        m_log.push_back(m_sName + ":" + sWhat + (this->m_bEditInProgress ? "+" : "-"));
    }

    Log& m_log;
    std::string m_sName;
};

using RecordingBool = Recording<Controller::BoolParamMemory>;
using RecordingFloat = Recording<Controller::FloatParamMemory>;
using RecordingEnum = Recording<Controller::EnumParamMemory>;

// Logs every announcement of a signal under a name.
template <class TSignal>
void Watch(TSignal& signal, Log& log, const std::string& sName) {
    // The name is copied because callers pass temporaries.
    signal.connect([&log, sName](const auto& value) { log.push_back(sName + ":" + ToText(value)); });
}

}  // namespace ParamsTest
