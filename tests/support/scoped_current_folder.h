#pragma once

#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace QN::testing {

// The process's current folder moved for the life of the object, as a user's `cd` before a
// command; the folder it had comes back when the object goes, so that later tests of the same
// process start where they expect. entered says whether the move happened.
class ScopedCurrentFolder {
public:
    explicit ScopedCurrentFolder(const std::string& folder) {
        if (char* here = getcwd(nullptr, 0)) {
            previous_ = here;
            free(here);
        }
        entered = !previous_.empty() && chdir(folder.c_str()) == 0;
    }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;
    ~ScopedCurrentFolder() {
        if (entered) (void)!chdir(previous_.c_str());
    }

    bool entered = false;

private:
    std::string previous_;
};

}  // namespace QN::testing
