#include "ui/core/NativePlatform.h"

namespace UI {
namespace Native {

namespace {
Platform* s_pPlatform = nullptr;
}

Platform* SetPlatform(Platform* pPlatform)
{
    Platform* pPrevious = s_pPlatform;
    s_pPlatform = pPlatform;
    return pPrevious;
}

Platform* GetPlatform()
{
    return s_pPlatform;
}

bool IsCapsLockOn()
{
    return s_pPlatform && s_pPlatform->IsCapsLockOn();
}

Point GetMousePosition(Frame* pFrame)
{
    return s_pPlatform ? s_pPlatform->GetMousePosition(pFrame) : Point();
}

Point GetFrameScreenPosition(Frame* pFrame)
{
    return s_pPlatform ? s_pPlatform->GetFrameScreenPosition(pFrame) : Point();
}

Point GetMouseScreenPosition()
{
    return s_pPlatform ? s_pPlatform->GetMouseScreenPosition() : Point();
}

void BlitToNativeSurface(const boost::shared_ptr<DIBSection>* ppSection, void* pNativeView, void* pNativeHandle,
                         const Point* pHostOffset, const Rect& rect, const Point& destination,
                         const Rect* pUpdateRect)
{
    if (s_pPlatform)
        s_pPlatform->BlitToNativeSurface(ppSection, pNativeView, pNativeHandle, pHostOffset, rect, destination,
                                         pUpdateRect);
}

} // namespace Native
} // namespace UI
