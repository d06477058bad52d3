#pragma once

namespace UI {

class OrvaneControlCurve;

// Gives a curve the module curves' point images: one border and fill for
// every point, the underlay telling selected from unselected.
void UseModuleCurvePointImages(OrvaneControlCurve& curve);

} // namespace UI
