#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "designer/project/orn_project.h"
#include "platform/file_set.h"
#include "platform/exception.h"
#include "platform/ui_hooks.h"
#include "support/single_threaded_fork.h"
#include "support/temp_folder.h"

namespace QN::Designer {

// Builds file contents byte by byte, in the stream's little-endian encodings, so that tests
// state layouts (and older versions' layouts) independently of the writers under test.
class Bytes {
public:
    Bytes& U32(std::uint32_t v) { return Little(v, 4); }
    Bytes& I32(std::int32_t v) { return Little(static_cast<std::uint32_t>(v), 4); }
    Bytes& U64(std::uint64_t v) { return Little(v, 8); }
    Bytes& Byte(unsigned char b) {
        text_ += static_cast<char>(b);
        return *this;
    }
    Bytes& Bool(bool b) { return Byte(b ? 1 : 0); }
    Bytes& Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        text_ += s;
        return *this;
    }
    Bytes& Strs(const std::vector<std::string>& items) {
        U32(static_cast<std::uint32_t>(items.size()));
        for (const std::string& s : items) Str(s);
        return *this;
    }
    Bytes& Header(std::uint32_t version) { return U32(0xFACE2010u).U32(version); }
    Bytes& Raw(const std::string& bytes) {
        text_ += bytes;
        return *this;
    }

    const std::string& str() const { return text_; }

private:
    Bytes& Little(std::uint64_t v, int size) {
        for (int i = 0; i < size; ++i) text_ += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    std::string text_;
};

// fork() for a child that saves: once the last save's old versions are let go and the threads
// that did it have ended (see ForkOnceNoThreadNamed).
inline pid_t ForkAfterReleases() {
    platform::FinishReleases();
    return QN::testing::ForkOnceNoThreadNamed(platform::kReleaseThreadName);
}

inline const std::string kUuid = "0123abcd-0000-4000-8000-00000000cafe";  // 36 characters

// A module with one element of every kind and every field set, its bounds already recomputed
// (as a load recomputes them), so that writing it again after a load must give the same bytes.
inline Module EveryKind() {
    Module m("Counter");
    m.templateParameters = "typename T";
    InPort in("in1", "int", IPoint(0, 16));
    in.defaultValue = "0";
    in.eventType = "ev";
    in.signalCondition = "x > 0";
    m.inPorts.push_back(in);
    m.outPorts.push_back(OutPort("out1", "double", IPoint(96, 16)));
    m.gPorts.push_back(GPort("g1", "bool", IPoint(48, 0)));
    Instance inst("Other", "o1", "int", IPoint(32, 32));
    inst.portMap = {{"b", "w1"}, {"a", "w2"}};
    inst.reservedText = "r";
    inst.reservedFlag = true;
    inst.reservedValue = -7;
    m.instances.push_back(inst);
    Wire w("w1", IPolyline{IPoint(0, 16), IPoint(32, 16), IPoint(32, 48)});
    w.type = WireType::Connector;
    w.dataType = "int";
    w.initialValue = "3";
    w.junctions.push_back(IPoint(32, 16));
    w.eventType = "e";
    w.signalCondition = "c";
    m.wires.push_back(w);
    m.wires.push_back(Wire("w2", IPolyline{IPoint(-8, 0), IPoint(-8, 64)}));
    m.prints.push_back(EHandler("p1", IPoint(10, 10), {"in1"}, ActionType::Trace));
    m.handlers.push_back(EHandler("h1", IPoint(20, 20), {"in1", "w1"}, ActionType::AsyncHandler));
    m.handlers.push_back(EHandler("h2", IPoint(30, 20), {}, ActionType::Handler));
    Function f("f1", IPoint(40, 40), FunctionType::Fiber);
    f.stackSize = 65536;
    m.functions.push_back(f);
    m.functions.push_back(Function("t1", IPoint(50, 40), FunctionType::Thread));
    Text t("line one", IPoint(60, 60), TextType::Public);
    t.lines.push_back("");
    t.lines.push_back("line three");
    m.texts.push_back(t);
    m.reserved = 42;
    m.pageWidth = 3;
    m.pageHeight = 2;
    m.publicPorts = true;
    m.test = false;
    m.traceFile = "trace.bin";
    m.inlineFunctions = false;
    m.additionalIncludes = "a.h,b.h";
    m.logFile = "log.txt";
    m.uuid = kUuid;
    m.headerTime = 0x0123456789ABCDEFull;
    m.sourceTime = 5;
    m.headerUserCode = "\nint kept;";
    m.UpdateBounds();
    return m;
}

// The message of the QN::Exception that f throws; "" when it throws none.
template <typename F>
std::string FailureOf(F f) {
    try {
        f();
    } catch (const QN::Exception& e) {
        return e.Message();
    }
    return "";
}

// Answers a save's question about changed files as the user would, for as long as it lives, and
// keeps each question asked.
class ChangedFilesAnswers {
public:
    explicit ChangedFilesAnswers(platform::ChangedFilesAnswer answer)
        : saved_(platform::SetChangedFilesHandler(
              [this, answer](const std::string& text, bool reloadOffered) {
                  asked.push_back(text);
                  offeredReload.push_back(reloadOffered);
                  return answer;
              })) {}
    ~ChangedFilesAnswers() { platform::SetChangedFilesHandler(std::move(saved_)); }
    ChangedFilesAnswers(const ChangedFilesAnswers&) = delete;
    ChangedFilesAnswers& operator=(const ChangedFilesAnswers&) = delete;

    std::vector<std::string> asked;
    std::vector<bool> offeredReload;

private:
    platform::ChangedFilesHandler saved_;
};

// Every test gets the single project fresh, a folder of its own (the project's directory, with
// its final "/") and an empty settings store, and leaves the project fresh.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { GetProject() = Project(); }
    void TearDown() override { GetProject() = Project(); }

    std::string Dir() const { return folder.Path() + "/"; }
    Project& P() { return GetProject(); }

    // The project file holding these modules (each with its header's user code), saved and
    // opened again, as a user has it after an open.
    void SaveAndOpen(const std::string& file,
                     const std::vector<std::pair<std::string, std::string>>& modules) {
        P() = Project();
        P().SetPath(file);
        for (const auto& [name, code] : modules) P().AddModule(name).headerUserCode = code;
        P().Save();
        P().Open(file);
    }

    QN::testing::TempSettings settings;
    QN::testing::TempFolder folder;
};

}  // namespace QN::Designer
