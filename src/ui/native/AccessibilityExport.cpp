/*
 * Keeps one process-wide exporter pointer that the setter overwrites and the getter hands back,
 * null until one is set.
 */
#include "ui/native/AccessibilityExport.h"

namespace UI {
namespace Native {

namespace {
AccessibilityExporter* s_pExporter = nullptr;
}

void SetAccessibilityExporter(AccessibilityExporter* pExporter)
{
    s_pExporter = pExporter;
}

AccessibilityExporter* GetAccessibilityExporter()
{
    return s_pExporter;
}

} // namespace Native
} // namespace UI
