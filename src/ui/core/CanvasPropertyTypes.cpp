#include "ui/core/CanvasPropertyTypes.h"

#include <vector>

namespace UI {
namespace CanvasPropertyTypes {

namespace {

// Splits at every "," and reads each piece as a decimal integer; false unless
// there are exactly uCount pieces and all of them parse.
bool ParseIntegers(const String& text, size_t uCount, int aValues[])
{
    std::vector<String> vPieces;
    text.Split(',', vPieces);
    if (vPieces.size() != uCount)
        return false;
    for (size_t i = 0; i < uCount; ++i) {
        const checked_value<int> value = vPieces[i].ToInt(10);
        if (!value.m_bValid)
            return false;
        aValues[i] = value.m_val;
    }
    return true;
}

} // namespace

String FormatInt(int32_t iValue)
{
    return String("%1").Arg(iValue);
}

checked_value<int> ParseInt(const String& text)
{
    return text.ToInt(10);
}

String FormatPoint(const Point& point)
{
    return String("%1, %2").Arg(point.x).Arg(point.y);
}

checked_value<Point> ParsePoint(const String& text)
{
    int aValues[2];
    if (!ParseIntegers(text, 2, aValues))
        return checked_value<Point>();
    return checked_value<Point>(Point(aValues[0], aValues[1]));
}

String FormatRect(const Rect& rect)
{
    return String("%1, %2, %3, %4").Arg(rect.left).Arg(rect.top).Arg(rect.GetWidth()).Arg(rect.GetHeight());
}

checked_value<Rect> ParseRect(const String& text)
{
    int aValues[4];
    if (!ParseIntegers(text, 4, aValues))
        return checked_value<Rect>();
    // Wrapping arithmetic, as GetWidth and GetHeight use, so any four
    // numbers read back to the rectangle they were written from.
    const auto edge = [](int iStart, int iSize) {
        return static_cast<int32_t>(static_cast<uint32_t>(iStart) + static_cast<uint32_t>(iSize) - 1u);
    };
    return checked_value<Rect>(
        Rect(aValues[0], edge(aValues[0], aValues[2]), aValues[1], edge(aValues[1], aValues[3])));
}

String FormatString(const String& text)
{
    return text;
}

checked_value<String> ParseString(const String& text)
{
    return checked_value<String>(text);
}

String FormatFloat(float fValue)
{
    return String("%1").Arg(fValue);
}

checked_value<float> ParseFloat(const String& text)
{
    return text.ToFloat();
}

String FormatBool(bool bValue)
{
    return String(bValue ? "true" : "false");
}

checked_value<bool> ParseBool(const String& text)
{
    const String lower = text.ToLower();
    if (lower == "true")
        return checked_value<bool>(true);
    if (lower == "false")
        return checked_value<bool>(false);
    return checked_value<bool>();
}

} // namespace CanvasPropertyTypes

void RegisterCanvasPropertyTypes(Util::PropertyTypeRegistry& registry)
{
    using namespace CanvasPropertyTypes;
    // With this fixed list every registration succeeds; the results carry nothing.
    registry.Register<int32_t>("Int", ParseInt, FormatInt);
    registry.Register<Point>("Point", ParsePoint, FormatPoint);
    registry.Register<Rect>("Rect", ParseRect, FormatRect);
    registry.Register<String>("String", ParseString, FormatString);
    registry.Register<float>("Float", ParseFloat, FormatFloat);
    registry.Register<bool>("Bool", ParseBool, FormatBool);
}

} // namespace UI
