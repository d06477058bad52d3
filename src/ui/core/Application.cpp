/*
 * Keeps one process-wide Application pointer without owning it, and puts a quit request to
 * listeners, who may veto it.
 */
#include "ui/core/Application.h"

namespace UI {

namespace {
Application* s_pApplication = nullptr;
}

Application* Application::GetInstance()
{
    return s_pApplication;
}

void Application::SetInstance(Application* pApplication)
{
    s_pApplication = pApplication;
}

bool Application::RequestQuit()
{
    m_bQuitVetoed = false;
    m_sigQuitRequested();
    return !m_bQuitVetoed;
}

} // namespace UI
