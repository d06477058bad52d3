#pragma once

#include "base/Object.h"
#include "base/String.h"
#include "dsp/framework/DSPCommand.h"
#include "dsp/meters/InputOutputMonitor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace DSP {

// The circulating command of a monitor whose rows keep kTracks column tracks:
// the processing step snapshots every row while new output was recorded, the
// UI step hands the snapshots to the editor through the derived command's
// signal. It circulates for its owner's lifetime.
template <typename Monitor, size_t kTracks>
class MonitorCommand : public Object, public DSPCommand {
public:
    // [any] Never finishes.
    bool IsPending() const override { return true; }

    // [processing]
    bool ExecuteProcess() override
    {
        for (uint32_t i = 0; i < m_rows.size(); ++i) {
            RowSnapshot& row = m_rows[i];
            row.m_bHasData = m_pMonitor->HasNewData();
            if (row.m_bHasData)
                std::apply([&](auto&... starts) { m_pMonitor->CopyRow(i, starts..., row.m_snapshot); },
                           row.m_starts);
        }
        return true;
    }

    // [UI] In single-row mode only the single row, and only once output was
    // recorded after the snapshot; otherwise every row that holds data.
    bool ExecuteUI() override
    {
        if (m_pMonitor->IsSingleRow()) {
            const uint32_t r = m_pMonitor->GetSingleRowIndex();
            if (m_pMonitor->HasNewData() && !m_rows.empty() && m_rows[0].m_bHasData && r < m_rows.size()) {
                Emit(r, m_rows[r]);
                m_rows[r].m_bHasData = false;
            }
            return true;
        }
        for (uint32_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].m_bHasData)
                Emit(i, m_rows[i]);
        return true;
    }

protected:
    // One row as the editor gets it: the statistics and, per track, the
    // oldest column of each display channel.
    struct RowSnapshot {
        explicit RowSnapshot(uint32_t uChannels) : m_snapshot(Monitor::kStatisticCount, uChannels)
        {
            for (std::vector<unsigned int>& starts : m_starts)
                starts.assign(uChannels, 0u);
        }
        bool m_bHasData = false;
        InputOutputMonitor::Snapshot m_snapshot;
        std::array<std::vector<unsigned int>, kTracks> m_starts;
    };

    // [UI] Sized for the monitor's rows and display channels, with room for
    // the widest meter.
    MonitorCommand(const char* pName, Monitor* pMonitor)
        : Object(String(pName)), m_pMonitor(pMonitor)
    {
        // Made in place: a copy would write every zero page.
        m_rows.reserve(pMonitor->GetSnapshotRowCount());
        for (uint32_t i = 0; i < pMonitor->GetSnapshotRowCount(); ++i)
            m_rows.emplace_back(pMonitor->GetDisplayChannelCount());
    }

    // [UI] Emits one snapshot row.
    virtual void Emit(uint32_t uRow, const RowSnapshot& row) = 0;
    // [UI] The row's statistics as the editor takes them, valid until the
    // next call.
    const InputOutputMonitor::Statistics& StatisticsOf(const RowSnapshot& row)
    {
        row.m_snapshot.CopyTo(m_statistics);
        return m_statistics;
    }

private:
    Monitor* m_pMonitor;
    std::vector<RowSnapshot> m_rows;
    InputOutputMonitor::Statistics m_statistics;
};

} // namespace DSP
