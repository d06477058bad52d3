#pragma once

#include <cstdint>

namespace DSP {

// Scratch memory for processing steps, sized beforehand so that the
// processing thread need not allocate. The element host is one.
class ProcessingMemoryPool {
public:
    virtual ~ProcessingMemoryPool() = default;

    // [UI] Makes the pool hold at least uBytes; called outside processing.
    virtual void Reserve(uint32_t uBytes) = 0;
    // [any] Scratch memory for the current processing step.
    virtual void* Allocate(uint32_t uBytes) = 0;
    // [any] Gives the bytes back, in the reverse order of Allocate.
    virtual void Release(void* pMemory, uint32_t uBytes) = 0;
    // [any] Bytes currently handed out.
    virtual uint32_t GetUsedBytes() = 0;
};

} // namespace DSP
