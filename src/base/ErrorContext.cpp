/*
 * Starts without a failure; the first SetFailure call fills flag, step, code and detail together,
 * and later calls change none of them.
 */
#include "base/ErrorContext.h"

namespace Util {

ErrorContext::ErrorContext(const String& operation) : m_sOperation(operation), m_bFailed(false), m_iDetail(0) {}

void ErrorContext::SetFailure(const String& step, int32_t iCode, int32_t iDetail)
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_sStep = step;
    m_code = checked_value<int32_t>(iCode);
    m_iDetail = iDetail;
}

} // namespace Util
