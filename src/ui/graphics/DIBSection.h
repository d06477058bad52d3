#pragma once

#include "ui/core/Point.h"

#include <boost/noncopyable.hpp>

#include <cstdint>
#include <memory>

namespace UI {
namespace Native {

// The pixel store behind a memory draw context: 32-bit 0xAARRGGBB pixels,
// zero-filled when made, rows of the width rounded up to 16 pixels so that
// every row starts 64-byte aligned relative to the first. The window layer
// shows these pixels without copying them. Held through shared pointers.
class DIBSection : private boost::noncopyable {
public:
    // A negative width or height gives no pixels and stride 0.
    explicit DIBSection(const Point& size);
    ~DIBSection();

    const Point& GetSize() const { return m_Size; }
    int32_t GetWidth() const { return m_Size.x; }
    int32_t GetHeight() const { return m_Size.y; }
    int32_t GetStride() const { return m_nStride; }
    // Null when the section has no pixels.
    uint32_t* GetPixels() const { return m_pPixels.get(); }

private:
    struct FreeDeleter {
        void operator()(uint32_t* p) const;
    };

    Point m_Size;
    std::unique_ptr<uint32_t, FreeDeleter> m_pPixels;
    int32_t m_nStride;
};

} // namespace Native
} // namespace UI
