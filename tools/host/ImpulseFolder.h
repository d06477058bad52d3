#pragma once

#include <string>

namespace Host {

// The plug-in's box modeler reads impulses from the folder its "ImpulseFolder"
// preference names. When the user has not chosen one, points it at the
// factory impulses inside the bundle, as a host installing the plug-in
// would; a choice already made is left alone. False when the preference
// could not be written.
bool PointImpulseFolderAtBundle(const std::string& sBundle);

} // namespace Host
