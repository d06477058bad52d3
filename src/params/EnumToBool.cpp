#include "params/EnumToBool.h"

#include <boost/bind/bind.hpp>

namespace Controller {

EnumToBool::EnumToBool(EnumParam* pEnum, unsigned int uTrueValue, const checked_value<unsigned int>& cFalseValue)
    : m_pEnum(pEnum), m_uTrueValue(uTrueValue), m_cFalseValue(cFalseValue) {
    m_pEnum->m_sigValueChanged.connect(boost::bind(&EnumToBool::NotifyValueChanged, this));
}

EnumToBool::~EnumToBool() { m_pGrab.reset(); }

void EnumToBool::SetValue(const bool& bValue) {
    if (!bValue && !m_cFalseValue.m_bValid) return;
    SetInEditBracket<unsigned int>(*m_pEnum, bValue ? m_uTrueValue : m_cFalseValue.m_val);
}

bool EnumToBool::GetValue() const { return m_pEnum->GetValue() == m_uTrueValue; }

void EnumToBool::BeginEdit() { m_pGrab = GrabbedParamHandle<unsigned int>::Create(m_pEnum); }

void EnumToBool::EndEdit() { m_pGrab.reset(); }

bool EnumToBool::GetDefault() const { return m_pEnum->GetDefault() == m_uTrueValue; }

}  // namespace Controller
