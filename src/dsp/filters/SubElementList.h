#pragma once

#include <cstdint>
#include <vector>

namespace DSP {

class ElementDispatcher;

// The inner elements of a container, whose extra states would otherwise be
// lost because the element set only sees the container. Packs them into one
// blob (tag, version, then per element its length, a reserved word and its
// bytes) and unpacks such a blob again. Plain value; the elements are not
// owned. All operations run on the UI thread, like the hooks they answer.
class SubElementList {
public:
    // [UI] The tag and version every blob is written with and must carry to load.
    SubElementList(uint32_t uTag, uint32_t uVersion) : m_uTag(uTag), m_uVersion(uVersion) {}

    // [UI] Appends an element; the list never removes one.
    void Add(ElementDispatcher* pElement) { m_vElements.push_back(pElement); }

    // [UI] True as soon as one element's extra state may change size.
    bool HasExtraState() const;
    // [UI] 8 + the sum over the elements of (8 + their extra-state size).
    uint32_t GetExtraStateSize() const;
    uint32_t GetDefaultExtraStateSize() const;
    // [UI] Fill the range with the blob of the current or the default extra
    // states, only when the blob's length equals the range's; otherwise the
    // range keeps its contents.
    void SaveExtraState(uint8_t* pBuffer, uint32_t uLength);
    void GetDefaultExtraState(uint8_t* pBuffer, uint32_t uLength);
    // [UI] Loads nothing unless tag and version match and every element's
    // record is complete; bytes after the last record are ignored. An
    // element's own load error propagates and the elements after it are
    // not loaded.
    void LoadExtraState(const uint8_t* pBuffer, uint32_t uLength);

    // [UI] The blob of the current (or default) extra states; empty when it
    // cannot be written.
    std::vector<uint8_t> BuildBlob(bool bDefault);

private:
    std::vector<ElementDispatcher*> m_vElements;
    uint32_t m_uTag;
    uint32_t m_uVersion;
};

} // namespace DSP
