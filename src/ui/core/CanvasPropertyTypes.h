#pragma once

#include "base/CheckedValue.h"
#include "base/PropertyTypeRegistry.h"
#include "base/String.h"
#include "ui/core/Point.h"
#include "ui/core/Rect.h"

#include <cstdint>

namespace UI {

// The text forms of the window properties, as layout files and the design
// tools write them. Each parser gives an invalid result for text it refuses.
namespace CanvasPropertyTypes {

// Decimal, "-" before negatives; read with String::ToInt in radix 10.
String FormatInt(int32_t iValue);
checked_value<int> ParseInt(const String& text);

// "x, y"; read from exactly two comma-separated integers.
String FormatPoint(const Point& point);
checked_value<Point> ParsePoint(const String& text);

// "left, top, width, height"; read from exactly four comma-separated
// integers. An invalid result holds the empty rectangle.
String FormatRect(const Rect& rect);
checked_value<Rect> ParseRect(const String& text);

// The text itself both ways; parsing never fails.
String FormatString(const String& text);
checked_value<String> ParseString(const String& text);

// Six decimals with the user's decimal separator; read with String::ToFloat,
// which takes ".", "," and that separator.
String FormatFloat(float fValue);
checked_value<float> ParseFloat(const String& text);

// "true" or "false"; read in any ASCII letter case, blanks not trimmed.
String FormatBool(bool bValue);
checked_value<bool> ParseBool(const String& text);

} // namespace CanvasPropertyTypes

// Registers the six property types of a canvas, in this order: "Int",
// "Point", "Rect", "String", "Float", "Bool".
void RegisterCanvasPropertyTypes(Util::PropertyTypeRegistry& registry);

} // namespace UI
