/*
 * Holds a flag and signals only real changes.
 */
#include "params/BoolParamMemory.h"

namespace Controller {

BoolParamMemory::BoolParamMemory(bool bDefault) : m_bDefault(bDefault), m_bValue(bDefault) {}

void BoolParamMemory::SetValue(const bool& bValue) {
    if (bValue == m_bValue) return;
    m_bValue = bValue;
    // Sent after the store, so listeners calling GetValue read the new flag.
    m_sigValueChanged(m_bValue);
}

}  // namespace Controller
