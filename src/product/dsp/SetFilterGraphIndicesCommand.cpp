/*
 * Holds a module order of its own until the processing side runs it, then installs it in the
 * element and returns false, meaning it is finished.
 */
#include "product/dsp/SetFilterGraphIndicesCommand.h"

#include "product/dsp/Scrall.h"

#include <utility>

namespace DSP {
namespace Scrall {

SetFilterGraphIndicesCommand::SetFilterGraphIndicesCommand(Scrall* pElement, std::vector<uint32_t> order)
    : m_pElement(pElement), m_order(std::move(order))
{
}

SetFilterGraphIndicesCommand::~SetFilterGraphIndicesCommand() = default;

bool SetFilterGraphIndicesCommand::ExecuteProcess()
{
    m_pElement->SetProcessingFilterGraphIndices(m_order);
    return false;
}

} // namespace Scrall
} // namespace DSP
