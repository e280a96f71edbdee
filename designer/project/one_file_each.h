#pragma once

// Every file a save writes must be a file of its own. A link (or a second hard link) that makes
// one module's header, source or module file the same file as another's would have the save
// write both into it, and one module's work would land nowhere; so would a module's file that is
// the same as one of a module the save keeps unread.

#include <string>

namespace QN::Designer {

class Project;

// Empty when every file the project's save writes or keeps is a file of its own; else why not,
// naming both owners, both paths and the file they lead to.
std::string SharedFileRefusal(const Project& project);

}  // namespace QN::Designer
