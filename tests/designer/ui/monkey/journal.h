#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QN::monkey {

// What the monkey did, kept so that a crash, a sanitizer's report or a hang can say it: the seed,
// every action and every answer to a box in order, and how to replay them. Once installed, a
// fatal signal, a sanitizer's death and the watchdog print it to stderr.
class Journal {
public:
    explicit Journal(std::uint32_t seed);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // Starts action number index (from 1); the watchdog gives each action its own time.
    void BeginAction(int index, const std::string& text);
    // Something that happened within the current action (an answer, a chooser's path).
    void Note(const std::string& text);
    // Every line each as it is added, on stdout (for a replay).
    void SetEcho(bool on) { echo_ = on; }

    // Prints the report: the reason, the seed, the lines and the replay command.
    void Report(const char* reason) const;

private:
    void Add(std::string line);

    std::uint32_t seed_;
    int current_ = 0;
    bool echo_ = false;
    std::vector<std::string> lines_;
};

}  // namespace QN::monkey
