#pragma once

#include "base/CheckedValue.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace UI {

// One undo step: a whole state chunk and the text the history list shows.
struct HistoryEntry {
    std::vector<uint8_t> state;
    String description;
};

// The undo history: entries oldest first and the store slots A to D, each
// the index of a stored entry while it holds one. UI thread only.
struct HistoryModel {
    static constexpr unsigned int kSlotCount = 4;

    std::vector<HistoryEntry> entries;
    std::vector<checked_value<unsigned int>> slots = std::vector<checked_value<unsigned int>>(kSlotCount);
};

} // namespace UI
