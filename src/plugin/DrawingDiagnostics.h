#pragma once

#include <cstdint>

// Process-wide switches of the drawing code that the wrapper sets through
// the configuration selector: the hot-draw mode, a drawing flag and an
// observer called with every text drawn. The painting code reads them; every
// function is [any].
namespace DrawingDiagnostics {

// Called as (data, 0, byte length, text).
typedef void (*TextObserver)(void* pData, uint32_t uZero, uint32_t uLength, const char* pText);

void SetHotDrawMode(uint32_t uMode);
uint32_t GetHotDrawMode();
void SetDrawingFlag(bool bOn);
bool GetDrawingFlag();
// pOwner is the instance that installs the observer; a null function removes it.
void SetTextObserver(TextObserver pObserver, void* pData, const void* pOwner);
// Removes the observer only when pOwner is the one that installed it.
void ClearTextObserver(const void* pOwner);
// Calls the observer, when one is installed, with the text.
void ObserveText(const char* pText, uint32_t uLength);

} // namespace DrawingDiagnostics
