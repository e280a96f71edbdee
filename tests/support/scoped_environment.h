#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace QN::testing {

// Environment variables changed for the life of the object; each gets back the value it had
// before (or goes again) when the object goes, so that later tests of the same process see the
// environment they started with.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

    void Set(const std::string& name, const std::string& value) {
        Remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }

    void Unset(const std::string& name) {
        Remember(name);
        unsetenv(name.c_str());
    }

private:
    void Remember(const std::string& name) {
        const char* value = getenv(name.c_str());
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The sanitizer builds' kernel needs the sanitizers' run-time in the model programs, which are
// built without them: it is preloaded into the programs started while the environment holds,
// and their leaks (the kernel's statics at exit) are not looked for.
inline void PreloadSanitizers([[maybe_unused]] ScopedEnvironment& environment) {
#ifdef ORN_SANITIZER_PRELOAD
    environment.Set("LD_PRELOAD", ORN_SANITIZER_PRELOAD);
    environment.Set("ASAN_OPTIONS", "detect_leaks=0");
#endif
}

}  // namespace QN::testing
