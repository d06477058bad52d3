#pragma once

#include <string>

namespace Host {

// The plug-in's box modeler lists the impulses of the folder its
// "ImpulseFolder" preference names, by default "Halvorn/Scrall 2/Impulses"
// in the user's Documents. While the user has chosen no folder, puts a link
// "Factory" to the factory impulses of the bundle this run uses into that
// default folder, as an installer would put them there, and points a link
// an earlier run made at this bundle's. The preference is never written, a
// folder the user made is never touched, and what the user adds to the
// library stays in the default folder. False with the reason in error.
bool LinkFactoryImpulses(const std::string& sBundle, std::string& error);

} // namespace Host
