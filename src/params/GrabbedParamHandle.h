#pragma once

#include "params/Param.h"

#include <boost/shared_ptr.hpp>

#include <memory>

namespace Controller {

// One open edit (user gesture) on a parameter, shared by pointer: made with
// Create, it sets the parameter's m_bEditInProgress and calls BeginEdit; when
// the last holder lets go it calls EndEdit and clears the flag. A parameter
// that died while the edit was open is left alone. UI thread only.
template <typename T>
class GrabbedParamHandle : private noncopyable {
public:
    using Ptr = boost::shared_ptr<GrabbedParamHandle>;

    // [UI] Opens the edit. If the shared holder cannot be made the edit is
    // closed again before the failure passes on.
    static Ptr Create(Param<T>* pParam) { return Ptr(new GrabbedParamHandle(pParam)); }

    // [UI]
    ~GrabbedParamHandle() {
        if (m_pAlive.expired()) return;
        m_pParam->EndEdit();
        m_pParam->m_bEditInProgress = false;
    }

    // [UI] The grabbed parameter; only valid while it lives.
    Param<T>* GetParam() const { return m_pParam; }

private:
    explicit GrabbedParamHandle(Param<T>* pParam) : m_pParam(pParam), m_pAlive(pParam->GetLifeToken()) {
        m_pParam->m_bEditInProgress = true;
        try {
            m_pParam->BeginEdit();
        } catch (...) {
            m_pParam->m_bEditInProgress = false;
            throw;
        }
    }

    Param<T>* m_pParam;
    std::weak_ptr<const void> m_pAlive;
};

}  // namespace Controller
