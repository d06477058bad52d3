#include "ui/widgets/ParamView.h"

#include "ui/core/Frame.h"
#include "ui/core/Window.h"

#include <boost/any.hpp>

#include <cmath>

namespace UI {

// The private parameter of a view that nothing is bound to: one held value.
template <>
class DefaultController<float> : public Controller::FloatParam {
public:
    void SetValue(const float& fValue) override
    {
        // Compared before clamping: 2.0 on a held 1.0 stores 1.0 again and
        // still tells the observers.
        if (fValue == m_fValue)
            return;
        float fStored = fValue;
        if (!std::isnan(fStored)) {
            if (fStored < 0.0f)
                fStored = 0.0f;
            else if (fStored > 1.0f)
                fStored = 1.0f;
        }
        m_fValue = fStored;
        m_sigValueChanged(m_fValue);
    }
    float GetValue() const override { return m_fValue; }
    value_range<float> GetRange() const override { return value_range<float>(0.0f, 1.0f); }
    float GetDefault() const override { return 0.0f; }

private:
    float m_fValue = 0.0f;
};

template <>
class DefaultController<bool> : public Controller::BoolParam {
public:
    void SetValue(const bool& bValue) override
    {
        if (bValue == m_bValue)
            return;
        m_bValue = bValue;
        m_sigValueChanged(m_bValue);
    }
    bool GetValue() const override { return m_bValue; }
    bool GetDefault() const override { return false; }

private:
    bool m_bValue = false;
};

template <>
class DefaultController<unsigned int> : public Controller::EnumParam {
public:
    // Any value is stored, whatever the range says.
    void SetValue(const unsigned int& uValue) override
    {
        if (uValue == m_uValue)
            return;
        m_uValue = uValue;
        m_sigValueChanged(m_uValue);
    }
    unsigned int GetValue() const override { return m_uValue; }
    value_range<unsigned int> GetRange() const override { return value_range<unsigned int>(0, 0); }
    unsigned int GetDefault() const override { return 0; }
    String GetValueName(uint32_t uIndex) const override { return String::Number(uIndex); }

private:
    unsigned int m_uValue = 0;
};

template <typename T>
ParamView<T>::ParamView(Window* pWindow, ParamType* pParam) : m_pWindow(pWindow)
{
    // Members clean up after themselves when the binding throws.
    ParamView<T>::SetParam(pParam);
}

template <typename T>
ParamView<T>::~ParamView()
{
    // The gesture ends before the default it may hold goes.
    m_pGrab.reset();
    m_connValue.disconnect();
    m_pDefaultParam.reset();
}

template <typename T>
void ParamView<T>::BindToKey(const String& keyPath)
{
    Frame* pFrame = m_pWindow ? m_pWindow->GetFrame() : nullptr;
    if (!pFrame)
        return;
    const boost::any value = pFrame->ValueForKeyPath(keyPath);
    // Exactly the accepted pointer type; a derived parameter type does not count.
    ParamType* const* ppParam = boost::any_cast<ParamType*>(&value);
    if (!ppParam)
        return;
    SetParam(*ppParam);
}

template <typename T>
void ParamView<T>::SetParam(ParamType* pParam)
{
    m_connValue.disconnect();
    m_pGrab.reset();
    if (pParam) {
        m_pParam = pParam;
        if (pParam != m_pDefaultParam.get())
            m_pDefaultParam.reset();
    } else {
        std::unique_ptr<DefaultController<T>> pDefault(new DefaultController<T>);
        m_pDefaultParam = std::move(pDefault);
        m_pParam = m_pDefaultParam.get();
    }
    m_connValue = m_pParam->m_sigValueChanged.connect([this](const T& value) { OnValueSignal(value); });
    OnParamChanged();
    OnValueChanged(GetParam()->GetValue());
}

template <typename T>
void ParamView<T>::OnValueSignal(const T& value)
{
    OnValueChanged(value);
    if (m_pWindow)
        m_pWindow->NotifyAccessibleValueChanged();
}

template <typename T>
void ParamView<T>::Refresh()
{
    OnParamChanged();
    OnValueChanged(GetParam()->GetValue());
}

template <typename T>
void ParamView<T>::Grab()
{
    auto pNew = Controller::GrabbedParamHandle<T>::Create(GetParam());
    // The earlier gesture ends after the new one began.
    m_pGrab.swap(pNew);
}

template <typename T>
void ParamView<T>::Ungrab()
{
    m_pGrab.reset();
}

template class ParamView<float>;
template class ParamView<bool>;
template class ParamView<unsigned int>;

} // namespace UI
