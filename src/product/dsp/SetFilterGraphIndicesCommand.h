#pragma once

#include "dsp/framework/DSPCommand.h"

#include <cstdint>
#include <vector>

namespace DSP {
namespace Scrall {

class Scrall;

// Carries a module order accepted on the UI side to the processing side.
class SetFilterGraphIndicesCommand : public DSPCommand {
public:
    // [UI]
    SetFilterGraphIndicesCommand(Scrall* pElement, std::vector<uint32_t> order);
    ~SetFilterGraphIndicesCommand() override;

    // [processing] Installs the order; finished afterwards.
    bool ExecuteProcess() override;

private:
    Scrall* m_pElement;
    std::vector<uint32_t> m_order;
};

} // namespace Scrall
} // namespace DSP
