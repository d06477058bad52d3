/*
 * Keeps process-wide drawing switches and one text observer. The two switches are independent
 * atomics, while the observer's function, data and owner change together under the slot's lock. A
 * later SetTextObserver replaces an earlier one, whoever installed it.
 */
#include "plugin/DrawingDiagnostics.h"

#include <atomic>
#include <mutex>

namespace DrawingDiagnostics {

namespace {

std::atomic<uint32_t> s_uHotDrawMode{0};
std::atomic<bool> s_bDrawingFlag{false};

struct ObserverSlot {
    std::mutex m_lock;
    TextObserver m_pObserver = nullptr;
    void* m_pData = nullptr;
    const void* m_pOwner = nullptr;
};

ObserverSlot& GetSlot()
{
    static ObserverSlot s_slot;
    return s_slot;
}

} // namespace

void SetHotDrawMode(uint32_t uMode)
{
    s_uHotDrawMode = uMode;
}

uint32_t GetHotDrawMode()
{
    return s_uHotDrawMode;
}

void SetDrawingFlag(bool bOn)
{
    s_bDrawingFlag = bOn;
}

bool GetDrawingFlag()
{
    return s_bDrawingFlag;
}

void SetTextObserver(TextObserver pObserver, void* pData, const void* pOwner)
{
    ObserverSlot& slot = GetSlot();
    std::lock_guard<std::mutex> guard(slot.m_lock);
    slot.m_pObserver = pObserver;
    slot.m_pData = pObserver != nullptr ? pData : nullptr;
    slot.m_pOwner = pObserver != nullptr ? pOwner : nullptr;
}

void ClearTextObserver(const void* pOwner)
{
    ObserverSlot& slot = GetSlot();
    std::lock_guard<std::mutex> guard(slot.m_lock);
    // An instance that was replaced as owner finds another pOwner here and leaves the newer
    // observer in place.
    if (slot.m_pObserver == nullptr || slot.m_pOwner != pOwner)
        return;
    slot.m_pObserver = nullptr;
    slot.m_pData = nullptr;
    slot.m_pOwner = nullptr;
}

void ObserveText(const char* pText, uint32_t uLength)
{
    ObserverSlot& slot = GetSlot();
    // The observer runs with the lock held, so ClearTextObserver cannot return during a call. It
    // must not call back into the observer functions, because the mutex is not recursive.
    std::lock_guard<std::mutex> guard(slot.m_lock);
    if (slot.m_pObserver != nullptr)
        slot.m_pObserver(slot.m_pData, 0, uLength, pText);
}

} // namespace DrawingDiagnostics
