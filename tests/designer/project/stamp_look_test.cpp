// A return to the window and a save with nothing changed look at the generated headers and
// sources by their stamps and open none of them: a project of thousands of modules is not read
// whole each time the user comes back to the window. What opens a file is watched (inotify).
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/file_stamp.h"
#include "store_fixture.h"

namespace fs = std::filesystem;

namespace QN::Designer {
namespace {

// The names of the files opened in one folder while it lives.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Those opened since the last call (each open is queued as it happens).
    std::set<std::string> Opened() {
        std::set<std::string> names;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) names.insert(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    int fd_;
};

class StampLookTest : public StoreTest {
protected:
    // Waits until the clock of the folder's file system has passed every file's last change,
    // as it has when the user comes back minutes later: their stamps then tell any later write.
    void ClockPastEveryFile() {
        std::int64_t latest = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder.Path()))
            if (const auto stamp = platform::StampOf(entry.path().string()))
                latest = std::max(latest, stamp->changed);
        for (;;) {
            const std::string clock = folder.Write("clock", "");
            const auto now = platform::StampOf(clock);
            fs::remove(clock);
            if (!now || now->changed > latest) return;
            ::sched_yield();
        }
    }
};

TEST_F(StampLookTest, NothingChangedOpensNoGeneratedFile) {
    P().SetPath(Dir() + "demo.orn");
    P().AddModule("K1").headerUserCode = "\nint one;";
    P().AddModule("K2").sourceUserCode = "\nint two;";
    P().Save();
    ClockPastEveryFile();
    P().Open(Dir() + "demo.orn");
    OpenWatch watch(folder.Path());
    const std::set<std::string> generated = {"K1.h", "K1.cpp", "K2.h", "K2.cpp"};
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a return to the window after the open", [this] { EXPECT_FALSE(P().ReloadUserCode()); }},
        {"a save of a change of the drawing alone",
         [this] {
             P().FindModule("K1")->pageWidth = 5;
             P().Save();
         }},
        {"a return to the window after that save", [this] { EXPECT_FALSE(P().ReloadUserCode()); }},
        {"a save with nothing changed", [this] { P().Save(); }},
        {"a return to the window after it", [this] { EXPECT_FALSE(P().ReloadUserCode()); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run();
        for (const std::string& name : watch.Opened())
            EXPECT_EQ(generated.count(name), 0u) << name << " was opened";
    }
}

}  // namespace
}  // namespace QN::Designer
