/*
 * Gathers the seven post-filter parameters of each band and slot from the element's named
 * controllers into one controller per slot, and hands these out by band and slot counted from 0.
 */
#include "dsp/distortion/DistortionControllerSet.h"

#include "dsp/distortion/DistortionElement.h"

namespace Controller {
namespace Distortion {

namespace {
// Fills %1 and %2 with numbers already counted from 1. The result must spell a name the element
// registered, such as Band 2 Postfilter Low Q 1.
String Name(const char* pPattern, unsigned int uBand, unsigned int uSlot)
{
    return String(pPattern).Arg(uBand).Arg(uSlot);
}
} // namespace

ControllerSet::ControllerSet(DSP::ScrallElements::Distortion::Distortion* pElement)
    : ElementDispatcherControllerSet(pElement)
{
    using Element = DSP::ScrallElements::Distortion::Distortion;
    m_postFilters.resize(Element::kNumBands);
    for (unsigned int b = 1; b <= Element::kNumBands; ++b) {
        for (unsigned int n = 1; n <= Element::kNumSlots; ++n) {
            // Slots are pushed in order, so entry [b - 1][n - 1] belongs to band b, slot n.
            m_postFilters[b - 1].push_back(std::make_shared<PostFilterController>(
                GetFloatController(Name("Band %1 Postfilter Low Cutoff %2", b, n)),
                GetFloatController(Name("Band %1 Postfilter Low Q %2", b, n)),
                GetFloatController(Name("Band %1 Postfilter Low Gain %2", b, n)),
                GetFloatController(Name("Band %1 Postfilter High Cutoff %2", b, n)),
                GetFloatController(Name("Band %1 Postfilter High Q %2", b, n)),
                GetFloatController(Name("Band %1 Postfilter High Gain %2", b, n)),
                GetBoolController(Name("Band %1 Postfilter Enable %2", b, n))));
        }
    }
}

ControllerSet::~ControllerSet()
{
    // The post-filter controllers end their edits while the per-name
    // controllers of the base still live.
    m_postFilters.clear();
}

PostFilterController* ControllerSet::GetPostFilterController(unsigned int uBand, unsigned int uSlot) const
{
    // Tests the band first, since the second test indexes by it.
    if (uBand >= m_postFilters.size() || uSlot >= m_postFilters[uBand].size())
        return nullptr;
    return m_postFilters[uBand][uSlot].get();
}

} // namespace Distortion
} // namespace Controller
