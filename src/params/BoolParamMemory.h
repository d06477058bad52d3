#pragma once

#include "params/BoolParam.h"

namespace Controller {

// A flag held in memory.
class BoolParamMemory : public BoolParam {
public:
    explicit BoolParamMemory(bool bDefault);

    // [UI]
    void SetValue(const bool& bValue) override;
    bool GetValue() const override { return m_bValue; }
    bool GetDefault() const override { return m_bDefault; }

private:
    bool m_bDefault;
    bool m_bValue;
};

}  // namespace Controller
