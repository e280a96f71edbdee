// The generated text must be C++ that g++ accepts against the kernel's public header.
#include "codegen_fixture.h"

#include "support/temp_folder.h"
#include "target_paths.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

using namespace QN::Designer;
using QN::Designer::testing::CodegenTest;

namespace {

// Points the project directory at a temporary folder, so the real save functions write files that
// g++ can then read.
class GeneratedCodeCompiles : public CodegenTest {
protected:
    void SetUp() override {
        CodegenTest::SetUp();
        // The trailing slash matters because SaveAll builds each path as directory plus module
        // name, with no separator.
        GetProject().directory = folder_.Path() + "/";
        // The generated library headers include dllmacro.h, so the test supplies one. Its DEMO_API
        // expands to a visibility attribute that g++ accepts.
        folder_.Write("dllmacro.h",
                      "#pragma once\n#define DEMO_API __attribute__((visibility(\"default\")))\n");
    }

    // Writes every non-package module and then demo.h. It can be called again after the modules
    // change; each run overwrites the files.
    void SaveAll() {
        std::string projectHeader = "#pragma once\n";
        for (Module& m : GetProject().modules) {
            if (IsPackageModule(m.name)) continue;
            const std::string base = GetProject().directory + m.name;
            // SaveHeader runs first because its return value is an argument of SaveSource.
            m.SaveSource(base + ".cpp", m.SaveHeader(base + ".h"));
            // Test modules stay out of demo.h; they include demo.h themselves.
            if (!m.test) projectHeader += "#include \"" + m.name + ".h\"\n";
        }
        folder_.Write("demo.h", projectHeader);
    }

    // g++ -fsyntax-only on the file; the compiler's messages go to the test output on failure.
    ::testing::AssertionResult Compiles(const std::string& file) {
        // Both output streams go to this file, which is truncated on each run and read back only
        // when compilation fails.
        const std::string log = folder_ / "compiler.log";
        // The kernel folder, reached from the test data folder, supplies the kernel's public
        // header.
        const std::string kernel = std::string(ORN_TEST_DATA_DIR) + "/../../kernel";
        std::vector<std::string> args{
            "g++",         "-std=c++20",           "-fsyntax-only",
            "-Wall",       "-Wno-unknown-pragmas", "-Wno-unused-parameter",
            "-I" + kernel, "-I" + folder_.Path(),  folder_ / file};
        // execvp needs a null-terminated array of mutable pointers. These point into args, which
        // must outlive the call.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The child sends fds 1 and 2 to the log and becomes g++. If exec fails, _exit(127) keeps
        // the child from running the rest of the test, and the parent sees a failure.
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execvp("g++", argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // Only a normal exit with status 0 counts as success; a crash or a signal also fails the
        // check.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << file << " does not compile:\n"
                                             << folder_.Read("compiler.log");
    }

    QN::testing::TempFolder folder_;
};

// Everything a diagram can hold, in one module.
Module& Rich(const std::string& name, bool inlineFunctions) {
    Module& m = GetProject().AddModule(name);
    m.inlineFunctions = inlineFunctions;
    m.publicPorts = true;
    m.inPorts.push_back(InPort("clk", "bool", {}));
    InPort conditioned("req", "int", {});
    conditioned.signalCondition = "std::not_equal_to<int>";
    m.inPorts.push_back(conditioned);
    OutPort count("count", "int", {});
    count.defaultValue = "0";
    m.outPorts.push_back(count);
    m.gPorts.push_back(GPort("bus", "double", {}));
    // Each net name gets the next WireType value, starting at Wire, so the seven names cover seven
    // consecutive values.
    int type = static_cast<int>(WireType::Wire);
    for (const char* net : {"w", "s", "cs", "e", "custom", "q", "d"}) {
        Wire wire(net, {{0, 0}, {10, 0}});
        wire.type = WireType{type++};
        // Only the Custom net is a std::string, with a quoted literal as its initial value.
        wire.dataType = wire.type == WireType::Custom ? "std::string" : "int";
        wire.initialValue = wire.type == WireType::Custom ? "\"x\"" : "1";
        m.wires.push_back(wire);
    }
    m.handlers.push_back(EHandler("OnClk", {}, {"clk"}, ActionType::Handler));
    m.handlers.push_back(EHandler("OnReq", {}, {"req", "s"}, ActionType::AsyncHandler));
    m.handlers.push_back(EHandler("LogCount", {}, {"count", "w"}, ActionType::Log));
    // The empty trigger must be skipped in the body and the registration alike for this to
    // compile.
    m.handlers.push_back(EHandler("TraceAll", {}, {"", "count", "q"}, ActionType::Trace));
    m.handlers.push_back(EHandler("Idle", {}, {}, ActionType::Handler));
    // The prints list is registered but never declared: its functions are the user's.
    m.prints.push_back(EHandler("PrintCount", {}, {"count"}, ActionType::Log));
    m.headerUserCode = "\n\tvoid PrintCount();";
    // The definition is qualified with the module's own name, so it fits both the inline and the
    // out-of-line copy.
    m.sourceUserCode = "\nvoid " + name + "::PrintCount() {}";
    Function worker("Worker", {}, FunctionType::Thread);
    // A nonzero stack size makes the start call pass it as a second argument.
    worker.stackSize = 65536;
    m.functions.push_back(worker);
    m.functions.push_back(Function("Body", {}, FunctionType::Fiber));
    m.texts.push_back(Text("#include <string>", {}, TextType::Preamble));
    m.texts.push_back(Text("int counter = 0;", {}, TextType::Private));
    m.texts.push_back(Text("a remark", {}, TextType::Comment));
    m.additionalIncludes = "<vector>";
    return m;
}

// Compiles the library modules in both function styles, and a user module that instantiates two of
// them. Only c1 has a port map, tying its clk to the bool wire tick.
TEST_F(GeneratedCodeCompiles, LibraryModulesInlineAndNot) {
    Counter(true);
    Rich("RichInline", true);
    Rich("RichOutOfLine", false);
    Module& user = GetProject().AddModule("User");
    user.instances.push_back(Instance("Counter", "c1", "", {}));
    user.instances.push_back(Instance("RichInline", "r1", "", {}));
    user.instances[0].portMap = {{"clk", "tick"}};
    Wire tick("tick", {{0, 0}, {10, 0}});
    tick.dataType = "bool";
    user.wires.push_back(tick);
    SaveAll();
    for (const char* file : {"Counter.cpp", "RichInline.cpp", "RichOutOfLine.cpp", "User.cpp"})
        EXPECT_TRUE(Compiles(file));
    // An instance of a module the project does not have stops the compiler, never vanishes.
    GetProject().FindModule("User")->instances.push_back(Instance("Missing", "m1", "", {}));
    // An empty Missing.h lets the include succeed, so the failure can only come from the #error
    // written for m1.
    folder_.Write("Missing.h", "#pragma once\n");
    SaveAll();
    // SaveAll has rewritten User with the extra instance, so this run sees the #error.
    EXPECT_FALSE(Compiles("User.cpp"));
}

// The quote and the backslash in these paths must become valid string literals in the generated
// test code for the files to compile.
TEST_F(GeneratedCodeCompiles, TestModulesInlineAndNot) {
    Counter(false);
    for (bool inlineFunctions : {true, false}) {
        Module& test = GetProject().AddModule(inlineFunctions ? "InlineTest" : "OutOfLineTest");
        test.test = true;
        test.inlineFunctions = inlineFunctions;
        test.logFile = "logs/run \"1\".log";
        test.traceFile = "/tmp/a\\b.trace";
        test.instances.push_back(Instance("Counter", "counter", "", {}));
    }
    SaveAll();
    EXPECT_TRUE(Compiles("InlineTest.cpp"));
    EXPECT_TRUE(Compiles("OutOfLineTest.cpp"));
}

// Compiles the template module itself and a module holding a Fifo< int, 4 >.
TEST_F(GeneratedCodeCompiles, TemplateModuleAndItsInstance) {
    Module& fifo = GetProject().AddModule("Fifo");
    fifo.templateParameters = "class T, int N";
    fifo.inPorts.push_back(InPort("in", "T", {}));
    fifo.handlers.push_back(EHandler("OnIn", {}, {"in"}, ActionType::Handler));
    Module& user = GetProject().AddModule("Buffer");
    user.instances.push_back(Instance("Fifo", "q", "int, 4", {}));
    SaveAll();
    EXPECT_TRUE(Compiles("Fifo.cpp"));
    EXPECT_TRUE(Compiles("Buffer.cpp"));
}

}  // namespace
