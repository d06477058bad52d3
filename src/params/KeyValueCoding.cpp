#include "params/KeyValueCoding.h"

namespace Controller {

boost::any KeyValueCoding::ValueForKeyPath(const String& sPath) {
    const checked_value<uint32_t> cDot = sPath.Find('.');
    if (!cDot.m_bValid) return ValueForKey(sPath);
    const boost::any head = ValueForKey(sPath.Left(cDot.m_val));
    KeyValueCoding* const* ppNested = boost::any_cast<KeyValueCoding*>(&head);
    if (!ppNested || !*ppNested) return boost::any();
    return (*ppNested)->ValueForKeyPath(sPath.Mid(cDot.m_val + 1));
}

}  // namespace Controller
