#pragma once

#include <cstdint>

namespace Entry {

// [any] The whole entry behind PluginCoreCallback: checks the call, takes
// the lock of the selector, runs the operation of the instance and answers
// a result code. Nothing escapes it: an operation that throws is reported on
// standard error and answered with 6 (7 for opening the editor).
int32_t Dispatch(int32_t iMagic, uint32_t uSelector, uint32_t uThreadIndex, void* pInstance, void* pBlock);

} // namespace Entry
