#pragma once

#include <string>

namespace QN::Designer {

// The full path of a package project file as stored in the project: a drive path ("C:..."), a
// network path ("\\...") or an absolute path ("/...") as it stands; anything else below the
// setting "PackageDir" joined by "\" (a missing value counts as ""); "" without a settings key.
std::string ResolvePackagePath(const std::string& path);

}  // namespace QN::Designer
