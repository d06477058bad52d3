/*
 * Loads the curve point images from the resources and assigns them to a curve's image members in
 * one call.
 */
#include "product/ui/dynamics/CurvePointImages.h"

#include "ui/curves/OrvaneControlCurve.h"
#include "ui/graphics/Images.h"

namespace UI {

namespace {

DIBits::Ptr Load(const char* pName) { return GetImageFromResource(String(pName), 0.0f); }

} // namespace

void UseModuleCurvePointImages(OrvaneControlCurve& curve)
{
    DIBits::Ptr pBorder = Load("UI/png/ControlCurve_All_Selected_Border.png");
    DIBits::Ptr pFill = Load("UI/png/ControlCurve_All_Selected_Fill.png");
    // The border is loaded once and assigned to the four plain and Alt slots, so a separate look
    // for selected borders would need its own Load here.
    curve.m_imgSelectedBorder = curve.m_imgUnselectedBorder = pBorder;
    curve.m_imgAltSelectedBorder = curve.m_imgAltUnselectedBorder = pBorder;
    curve.m_imgSelectedFill = curve.m_imgUnselectedFill = pFill;
    curve.m_imgAltSelectedFill = curve.m_imgAltUnselectedFill = pFill;
    // The underlays are four separate images: the plain slots take the Point files, the Alt slots
    // the Target files.
    curve.m_imgSelectedUnderlay = Load("UI/png/ControlCurve_Point_Selected_Underlay.png");
    curve.m_imgUnselectedUnderlay = Load("UI/png/ControlCurve_Point_Unselected_Underlay.png");
    curve.m_imgAltSelectedUnderlay = Load("UI/png/ControlCurve_Target_Selected_Underlay.png");
    curve.m_imgAltUnselectedUnderlay = Load("UI/png/ControlCurve_Target_Unselected_Underlay.png");
    curve.m_imgFracDot = Load("UI/png/ControlCurve_FracDot.png");
}

} // namespace UI
