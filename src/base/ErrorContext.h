#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>

namespace Util {

// Keeps the first failure of a multi-step operation, such as opening an
// audio clip, so that the message names the step that went wrong first.
// Belongs to one owner at a time.
class ErrorContext {
public:
    explicit ErrorContext(const String& operation);

    // Records the failure unless one is already recorded: the first one wins.
    void SetFailure(const String& step, int32_t iCode, int32_t iDetail);

    const String& GetOperation() const { return m_sOperation; }
    bool HasFailed() const { return m_bFailed; }
    const String& GetStep() const { return m_sStep; }
    const checked_value<int32_t>& GetCode() const { return m_code; }
    int32_t GetDetail() const { return m_iDetail; }

private:
    String m_sOperation;
    bool m_bFailed;
    String m_sStep;
    checked_value<int32_t> m_code;
    int32_t m_iDetail;
};

} // namespace Util
