#include "params/EnumToFloat.h"

#include <boost/bind/bind.hpp>

#include <cstdint>
#include <limits>

namespace Controller {

EnumToFloat::EnumToFloat(EnumParam* pEnum) : m_pEnum(pEnum) {
    m_pEnum->m_sigValueChanged.connect(boost::bind(&EnumToFloat::NotifyValueChanged, this));
}

EnumToFloat::~EnumToFloat() { m_pGrab.reset(); }

unsigned int EnumToFloat::RoundToIndex(float fValue) {
    // Below -0.5 the plain conversion would wrap to a huge index and select
    // the last choice; the lowest one is what such a value means.
    if (!(fValue >= 0.0f)) return 0;
    const double dRounded = static_cast<double>(fValue) + 0.5;
    if (dRounded >= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(static_cast<uint64_t>(dRounded));
}

void EnumToFloat::SetValue(const float& fValue) { SetInEditBracket<unsigned int>(*m_pEnum, RoundToIndex(fValue)); }

float EnumToFloat::GetValue() const { return static_cast<float>(m_pEnum->GetValue()); }

void EnumToFloat::BeginEdit() { m_pGrab = GrabbedParamHandle<unsigned int>::Create(m_pEnum); }

void EnumToFloat::EndEdit() { m_pGrab.reset(); }

value_range<float> EnumToFloat::GetRange() const {
    const value_range<unsigned int> range = m_pEnum->GetRange();
    return value_range<float>(static_cast<float>(range.m_min), static_cast<float>(range.m_max));
}

float EnumToFloat::GetDefault() const { return static_cast<float>(m_pEnum->GetDefault()); }

}  // namespace Controller
