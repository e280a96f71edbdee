/*
 * Builds the example project "demo" in the designer's own model: the library module Counter and
 * the test module TestDemo, each with its ports or instance, nets, handlers, functions and the
 * user code text the designer keeps between the region markers of the generated files.
 * BuildDemoProject names the project, then adds Counter before the test module whose instance
 * names it.
 */
#include "examples/demo_model.h"

namespace QN::Examples {

using Designer::ActionType;
namespace FunctionType = Designer::FunctionType;
using Designer::EHandler;
using Designer::Function;
using Designer::InPort;
using Designer::Instance;
using Designer::IPolyline;
using Designer::Module;
using Designer::OutPort;
using Designer::WireType;

namespace {

// User code lives between the region markers of the generated files; each line is preceded by
// a line feed, as the designer keeps it.
std::string UserCode(std::initializer_list<const char*> lines) {
    std::string code;
    // Each line gets a leading line feed, so {"private:", "\tint next_ = 0;"} gives
    // "\nprivate:\n\tint next_ = 0;"; an empty list gives an empty string.
    for (const char* line : lines) code += std::string("\n") + line;
    return code;
}

void BuildCounter(Module& counter) {
    counter.AddInPort(InPort("tick", "int", {32, 64}));
    counter.AddOutPort(OutPort("count", "int", {320, 64}));
    counter.AddHandler(EHandler("OnTick", {176, 64}, {"tick"}, ActionType::Handler));
    counter.AddFunction(Function("Pulse", {176, 128}, FunctionType::Fiber));
    counter.AddFunction(Function("Watch", {176, 176}, FunctionType::Thread));
    // The same lines as the user code region of the generated Counter.h, with the handler and the
    // two functions' bodies.
    counter.headerUserCode = UserCode({
        "private:",
        "\tint pulses_ = 0;",
        "\tint watches_ = 0;",
        "\t//----------------------------------------",
        "\tvoid OnTick()",
        "\t{",
        "\t\tcount = tick.Read() * 2;",
        "\t}",
        "\t//----------------------------------------",
        "\tvoid Pulse()",
        "\t{",
        "\t\t++pulses_;",
        "\t\tORN::Wait(ORN::Tick * 5);",
        "\t}",
        "\t//----------------------------------------",
        "\tvoid Watch()",
        "\t{",
        "\t\t++watches_;",
        "\t\tORN::Wait(ORN::Tick * 3);",
        "\t}",
    });
}

void BuildTest(Module& test) {
    // With these settings the test module writes its log and trace next to the project as
    // "TestDemo.log" and "TestDemo.trc".
    test.test = true;
    test.traceFile = std::string(kDemoTestModule) + ".trc";
    test.logFile = std::string(kDemoTestModule) + ".log";
    // Counter's symbol at (160, 64) has its input pin at (160, 96) and its output pin at (288, 96).
    test.AddInstance(Instance("Counter", "counter", "", {160, 64}));
    // Each wire starts or ends on one of the instance's pins given above, so the first wire feeds
    // tick and the second leaves count; the third touches no pin.
    test.AddWire(IPolyline{{64, 96}, {160, 96}});
    test.AddWire(IPolyline{{288, 96}, {400, 96}});
    test.AddWire(IPolyline{{64, 224}, {224, 224}});
    // The wires are indexed in the order they were added, so 0, 1 and 2 become ticks, counts and
    // phase.
    test.RenameNet(test.wires[0].name, "ticks");
    test.RenameNet(test.wires[1].name, "counts");
    test.RenameNet(test.wires[2].name, "phase");
    // Only counts and phase get a net type here; ticks keeps the one it was given.
    test.SetNetType("counts", WireType::Wire);
    test.SetNetType("phase", WireType::DirectSignal);
    for (const char* net : {"ticks", "counts", "phase"}) test.SetNetDataType(net, "int");
    test.AddHandler(EHandler("LogCounts", {448, 96}, {"counts"}, ActionType::Log));
    // The trace handler lists all three nets, so each of them gets a trace entry.
    test.AddHandler(
        EHandler("TraceAll", {448, 160}, {"counts", "ticks", "phase"}, ActionType::Trace));
    test.AddFunction(Function("Drive", {64, 288}, FunctionType::Fiber));
    test.headerUserCode = UserCode({
        "private:",
        "\tint next_ = 0;",
        "\t//----------------------------------------",
        "\tvoid Drive()",
        "\t{",
        "\t\tticks = ++next_;",
        "\t\tphase = next_ % 2;",
        "\t\tORN::Wait(ORN::Tick * 1);",
        "\t}",
    });
}

}  // namespace

void BuildDemoProject(Designer::Project& project) {
    project.name = kDemoName;
    BuildCounter(project.AddModule("Counter"));
    BuildTest(project.AddModule(kDemoTestModule));
}

}  // namespace QN::Examples
