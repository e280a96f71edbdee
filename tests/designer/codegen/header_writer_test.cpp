/*
 * Checks the text the code writers produce, byte for byte or as exact fragments. It covers whole
 * headers of the worked Counter module against golden files, the guard number taken from the
 * generation day, and single-element declarations and registrations for ports, wires, handlers,
 * functions and texts. It also covers module-level pieces: initialiser lists, includes, members,
 * connections, test modules, templates, user-code stubs and public ports. TEST_F cases run on
 * CodegenTest's fresh "demo" project with a fixed day, while plain TESTs build one element on its
 * own. Expected strings spell out every tab and newline, so any spacing change in a writer fails
 * here.
 */
#include "codegen_fixture.h"

#include <gmock/gmock.h>

using namespace QN::Designer;
using QN::Designer::testing::CodegenTest;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Works for any element type with WriteDeclaration, so the port rows can also pass a PortBase
// reference and check which writer the call reaches.
template <class Element>
std::string Declaration(const Element& element) {
    std::ostringstream os;
    element.WriteDeclaration(os);
    return os.str();
}

// The project is reset between the two headers because Counter adds a module named "Counter" each
// time. The name is set again by hand because the reset clears it, just as SetUp does.
TEST_F(CodegenTest, WorkedExampleHeaders) {
    EXPECT_EQ(Header(Counter(true)), Golden("Counter_inline.h"));
    GetProject() = Project();
    GetProject().name = "demo";
    EXPECT_EQ(Header(Counter(false)), Golden("Counter_not_inline.h"));
}

// GuardNumber counts days from 30 December 1899 and keeps the count modulo 10000. 1 January 2000
// is day 36526, which gives 6526. 24 October 2010 is day 40475 (36526 + 3653 to 2010, + 296),
// which gives 475.
TEST(GuardNumber, DayCountSince1899Modulo10000) {
    using namespace std::chrono;
    EXPECT_EQ(code::GuardNumber(year{2010} / October / 24), 475);
    EXPECT_EQ(code::GuardNumber(year{1899} / December / 30), 0);
    EXPECT_EQ(code::GuardNumber(year{2000} / January / 1), 6526);
    EXPECT_EQ(code::GuardNumber(year{2000} / January / 2), 6527);
}

// The guard macro ends in the day's number, so the next day gives H476 in place of H475. Once that
// is swapped back the texts are equal, which proves the day changes nothing else.
TEST_F(CodegenTest, NextDayChangesOnlyTheGuardLines) {
    Module& m = Counter(true);
    std::string today = Header(m);
    code::FixGenerationDay(std::chrono::year{2010} / std::chrono::October / 25);
    std::string tomorrow = Header(m);
    QN::util::ReplaceAll(tomorrow, "DEMO_COUNTER_H476", "DEMO_COUNTER_H475", false);
    EXPECT_EQ(tomorrow, today);
}

// The event type and the condition fill the second and third template arguments. When only a
// condition is given, ORN::Event is written into the second place so the condition can stand
// third. When both are empty, only the data type remains.
TEST(PortDeclaration, EventTail) {
    struct Row {
        std::string eventType, condition, expected;
    };
    const Row rows[] = {
        {"", "", "\n\tORN::InPort< bool >\tclk;"},
        {"MyEvent", "", "\n\tORN::InPort< bool, MyEvent >\tclk;"},
        {"", "C", "\n\tORN::InPort< bool, ORN::Event, C >\tclk;"},
        {"MyEvent", "C", "\n\tORN::InPort< bool, MyEvent, C >\tclk;"},
    };
    for (const Row& row : rows) {
        InPort port("clk", "bool", {});
        port.eventType = row.eventType;
        port.signalCondition = row.condition;
        EXPECT_EQ(Declaration(port), row.expected);
    }
    // The prefix comes from the port's class, also through the base.
    OutPort out("o", "int", {});
    // A GPort seen through a PortBase reference still writes ORN::Port. The prefix therefore
    // follows the object's real class, not the static type handed to Declaration.
    GPort generic("g", "int", {});
    const PortBase& base = generic;
    EXPECT_EQ(Declaration(out), "\n\tORN::OutPort< int >\to;");
    EXPECT_EQ(Declaration(base), "\n\tORN::Port< int >\tg;");
}

// Every row sets the same data type, event type and condition, so the rows differ only in what
// each wire type keeps. A connector writes nothing. ConstSignal drops the event and the condition.
// Event writes just the type name. Custom uses the data type as the class. A value outside the
// enumerators writes the fixed marker text shown.
TEST(WireDeclaration, ByWireType) {
    const std::pair<WireType, std::string> rows[] = {
        {WireType::Connector, ""},
        {WireType::Wire, "ORN::Wire< int, E, C >\tn;"},
        {WireType::Signal, "ORN::Signal< int, E, C >\tn;"},
        {WireType::ConstSignal, "ORN::ConstSignal< int >\tn;"},
        {WireType::Event, "ORN::Event\tn;"},
        {WireType::Custom, "int\tn;"},
        {WireType::QSignal, "ORN::QSignal< int, E, C >\tn;"},
        {WireType::DirectSignal, "ORN::DirectSignal< int, E, C >\tn;"},
        {WireType{99}, "UnknowWireType\tn;"},
    };
    for (const auto& [type, expected] : rows) {
        Wire wire("n", {{0, 0}, {10, 0}});
        wire.type = type;
        wire.dataType = "int";
        wire.eventType = "E";
        wire.signalCondition = "C";
        EXPECT_EQ(Declaration(wire), expected) << static_cast<int>(type);
    }
}

// Triggers are a std::set, so they come out sorted: {"b", "a"} registers a before b. Log and Trace
// handlers with no triggers write neither a body nor a registration. A plain Handler keeps its
// declaration but registers nothing. ActionType{4} is registered but not declared.
TEST(HandlerWriters, DeclarationAndRegistrationByActionType) {
    struct Row {
        ActionType actionType;
        std::set<std::string> triggers;
        std::string declaration, registration;
    };
    const Row rows[] = {
        {ActionType::Handler, {"b", "a"}, "\n\tvoid H();", "Handler(&M::H) << a << b;"},
        {ActionType::AsyncHandler, {"a"}, "\n\tvoid H();", "AsyncHandler(&M::H) << a;"},
        {ActionType::Handler, {}, "\n\tvoid H();", ""},
        {ActionType::Log,
         {"a", "b"},
         "\n\tvoid H() { ORN::Log() << \"\\n\" << ORN::GetSimTime() << \": \" << GetName() << "
         "\".a=\" << a.Read()"
         " << \": \" << GetName() << \".b=\" << b.Read(); }",
         "Handler(&M::H) << a << b;"},
        {ActionType::Log, {}, "", ""},
        {ActionType::Trace,
         {"a", "b"},
         "\n\tvoid H() { ORN::AddTrace(GetName() + \".a\", a); ORN::AddTrace(GetName() + \".b\", "
         "b); }",
         "Handler(&M::H) << a << b;"},
        {ActionType::Trace, {}, "", ""},
        // An empty trigger names nothing: skipped by the bodies as by the registration.
        {ActionType::Log,
         {"", "a"},
         "\n\tvoid H() { ORN::Log() << \"\\n\" << ORN::GetSimTime() << \": \" << GetName() << "
         "\".a=\" << a.Read(); }",
         "Handler(&M::H) << a;"},
        {ActionType::Trace, {""}, "\n\tvoid H() { }", "Handler(&M::H);"},
        {ActionType{4}, {"a"}, "", "Handler(&M::H) << a;"},
    };
    for (const Row& row : rows) {
        EHandler handler("H", {}, row.triggers, row.actionType);
        EXPECT_EQ(Declaration(handler), row.declaration) << static_cast<int>(row.actionType);
        std::ostringstream os;
        handler.WriteRegistration(os, "M");
        EXPECT_EQ(os.str(), row.registration) << static_cast<int>(row.actionType);
    }
}

// Each row stores the kind as a bool and passes it to Function's constructor. A stack size of 0
// leaves the second argument out of MakeFiber or MakeThread, while 65536 is appended. The
// declaration is the same for both kinds.
TEST(FunctionWriters, StartByKindAndStack) {
    struct Row {
        bool fiber;
        int stack;
        std::string start;
    };
    const Row rows[] = {
        {FunctionType::Fiber, 0, "MakeFiber(&M::F);"},
        {FunctionType::Fiber, 65536, "MakeFiber(&M::F, 65536);"},
        {FunctionType::Thread, 0, "MakeThread(&M::F);"},
        {FunctionType::Thread, 65536, "MakeThread(&M::F, 65536);"},
    };
    for (const Row& row : rows) {
        Function function("F", {}, row.fiber);
        function.stackSize = row.stack;
        std::ostringstream os;
        function.WriteStart(os, "M");
        EXPECT_EQ(os.str(), row.start);
        EXPECT_EQ(Declaration(function), "\n\tvoid F();");
    }
}

TEST(TextWriters, BlockAndPreambleByTextType) {
    struct Row {
        TextType textType;
        std::string block, preamble;
    };
    const Row rows[] = {
        {TextType::Annotation, "", ""},
        {TextType::Comment, "\n/*\n\tone\n\ttwo\n*/", ""},
        {TextType::Private, "\nprivate:\n\tone\n\ttwo", ""},
        {TextType::Protected, "\nprotected:\n\tone\n\ttwo", ""},
        {TextType::Public, "\npublic:\n\tone\n\ttwo", ""},
        {TextType::Preamble, "", "\none\ntwo"},
        {TextType{9}, "\n\n\tone\n\ttwo", ""},
    };
    for (const Row& row : rows) {
        Text text("one", {}, row.textType);
        text.lines.push_back("two");
        std::ostringstream block, preamble;
        text.WriteBlock(block);
        text.WritePreamble(preamble);
        EXPECT_EQ(block.str(), row.block) << static_cast<int>(row.textType);
        EXPECT_EQ(preamble.str(), row.preamble) << static_cast<int>(row.textType);
    }
}

// Only o2 has a default, so o2(7) sits on the first line with the base. In the expected text the
// five instances break after f4, so f5 starts a new "\n\t\t, " line. The nets follow on a line of
// their own.
TEST_F(CodegenTest, InitialiserLineBreaks) {
    Module& filter = GetProject().AddModule("Filter");
    filter.inPorts.push_back(InPort("in", "int", {}));
    Module& m = GetProject().AddModule("Top");
    // Only the first port of a list can break the line: here the second one has the default.
    m.outPorts.push_back(OutPort("o1", "int", {}));
    OutPort o2("o2", "int", {});
    o2.defaultValue = "7";
    m.outPorts.push_back(o2);
    for (const char* name : {"f1", "f2", "f3", "f4", "f5"})
        m.instances.push_back(Instance("Filter", name, "", {}));
    // A net initialised once (its first wire with a value); event and connector nets never.
    auto wire = [&](const char* name, WireType type, const char* value) {
        Wire w(name, {{0, 0}, {10, 0}});
        w.type = type;
        w.dataType = "int";
        w.initialValue = value;
        m.wires.push_back(w);
    };
    // The first "n" wire has no value, so n is initialised from the second one as n(1). The third
    // wire's 2, the event's 3 and the connector's 4 never appear.
    wire("n", WireType::Signal, "");
    wire("n", WireType::Signal, "1");
    wire("n", WireType::Signal, "2");
    wire("e", WireType::Event, "3");
    wire("c", WireType::Connector, "4");
    wire("k", WireType::Wire, "5");

    EXPECT_THAT(
        Header(m),
        HasSubstr(
            "\tTop(const std::string& orn_module_name = \"\") : ORN::Module(orn_module_name), o2(7)"
            "\n\t\t, f1(orn_module_name + \".f1\"), f2(orn_module_name + \".f2\"), "
            "f3(orn_module_name + \".f3\"),"
            " f4(orn_module_name + \".f4\")"
            "\n\t\t, f5(orn_module_name + \".f5\")"
            "\n\t\t, n(1), k(5)\n\t{"));
    // Each net is declared once, by its first wire; the connector net not at all.
    const std::string header = Header(m);
    // This fragment runs straight from the last instance member to the end of the net members. It
    // shows n declared once, e declared as a plain ORN::Event, k without event or condition
    // arguments, and no member for c.
    EXPECT_THAT(header, HasSubstr("\n\tFilter\t\tf5;\n\tORN::Signal< int "
                                  ">\tn;\n\tORN::Event\te;\n\tORN::Wire< int >\tk;\n"));
    m.inlineFunctions = false;
    // In out-of-line source the qualified constructor carries the same list, but its continuation
    // lines start with ", " and no tabs.
    EXPECT_THAT(
        Source(m),
        HasSubstr("::Top(const std::string& orn_module_name) : ORN::Module(orn_module_name), o2(7)"
                  "\n, f1(orn_module_name + \".f1\")"));
}

TEST_F(CodegenTest, IncludesInstancesAndConnections) {
    Module& filter = GetProject().AddModule("Filter");
    filter.inPorts.push_back(InPort("in", "int", {}));
    filter.outPorts.push_back(OutPort("out", "int", {}));
    filter.gPorts.push_back(GPort("io", "int", {}));
    GetProject().AddModule("Plain");  // a module without ports: declared, never connected
    GetProject().modules.emplace_back("pkg::Gain").inPorts.push_back(InPort("x", "int", {}));

    Module& m = GetProject().AddModule("Top");
    m.instances.push_back(Instance("Filter", "f1", "", {}));
    m.instances.push_back(Instance("Plain", "p1", "", {}));
    m.instances.push_back(Instance("pkg::Gain", "g1", "", {}));
    m.instances.push_back(Instance("Filter", "f2", "", {}));
    m.instances.push_back(Instance("Missing", "m1", "", {}));
    m.instances.push_back(Instance("zpk::Absent", "z1", "", {}));
    m.instances[0].portMap = {{"in", "w1"}, {"io", "clk"}};
    m.additionalIncludes = "a.h, <b.h>,\"c.h\"";

    const std::string header = Header(m);
    EXPECT_THAT(
        header,
        HasSubstr("#include \"orn.h\"\n#include \"dllmacro.h\"\n#include \"Filter.h\"\n#include "
                  "\"Missing.h\""
                  "\n#include \"Plain.h\"\n#include \"pkg.h\"\n#include \"zpk.h\"\n#include a.h"
                  "\n#include <b.h>\n#include c.h\n\n\nnamespace demo {"));
    // A missing module's instance gets no member, no initialiser and no connection: an #error
    // names it where its member would stand, so the compiler stops there.
    EXPECT_THAT(header,
                HasSubstr("private:\n\tFilter\t\tf1;\n\tPlain\t\tp1;\n\tpkg::Gain\t\tg1;"
                          "\n\tFilter\t\tf2;\n#error \"Top: instance m1 shows Missing, which the "
                          "project does not have\"\n#error \"Top: instance z1 shows zpk::Absent, "
                          "which the project does not have\"\npublic:"));
    EXPECT_THAT(header, Not(HasSubstr("m1(")));
    EXPECT_THAT(header, Not(HasSubstr("z1 (")));
    // Connection arguments follow the callee's port order, in, out and then io. Unmapped ports
    // become "_". Plain, which has no ports, gets no line, and PostConstructor comes after the
    // last connection.
    EXPECT_THAT(header, HasSubstr("\n\t{\n\t\tf1 ( w1, _, clk );\n\t\tg1 ( _ );\n\t\tf2 ( _, _, _ "
                                  ");\n\t\tPostConstructor();"));
}

// A test module includes demo.h in place of dllmacro.h and the per-module headers, but a package
// instance still brings in pkg.h. It also gets a Run method that calls ORN::Run with fixed
// durations.
TEST_F(CodegenTest, TestModuleIncludesTheProjectHeaderAndGetsRun) {
    GetProject().AddModule("Filter");
    Module& m = GetProject().AddModule("CounterTest");
    m.test = true;
    m.instances.push_back(Instance("Filter", "f", "", {}));
    m.instances.push_back(Instance("pkg::Gain", "g", "", {}));

    std::string header = Header(m);
    EXPECT_THAT(
        header,
        HasSubstr("#include \"orn.h\"\n#include \"demo.h\"\n#include \"pkg.h\"\n\n\nnamespace demo "
                  "{\n\nclass CounterTest : public ORN::Module"));
    EXPECT_THAT(header, Not(HasSubstr("dllmacro")));
    EXPECT_THAT(header, HasSubstr("\n\t//----------------------------------------\npublic:\n\tvoid "
                                  "Run()\n\t{\n\t\tORN::Run(ORN::Tick * 10, ORN::Sec * 10);\n\t}"));

    // With inlineFunctions off, the constructor and Run are only declared in the header, just
    // before an empty user-code region.
    m.inlineFunctions = false;
    header = Header(m);
    EXPECT_THAT(header,
                HasSubstr("\tCounterTest(const std::string& orn_module_name = \"\");\n\tvoid "
                          "Run();\n#pragma region ORN User Code\n#pragma endregion"));
}

TEST_F(CodegenTest, TemplateModule) {
    GetProject().AddModule("Fifo");
    GetProject().AddModule("User").instances.push_back(Instance("Fifo", "q", "int, 4", {}));
    Module& tmpl = *GetProject().FindModule("Fifo");
    const Module& user = *GetProject().FindModule("User");
    tmpl.templateParameters = "class T, int N";
    tmpl.inPorts.push_back(InPort("in", "T", {}));

    // The class line uses the template parameters unchanged, while the user's member takes its
    // template arguments from the instance as "Fifo< int, 4 >".
    EXPECT_THAT(Header(tmpl), HasSubstr("namespace demo {\n\nexport template< class T, int N "
                                        ">\nclass Fifo : public ORN::Module\n{"));
    EXPECT_THAT(Header(user), HasSubstr("\n\tFifo< int, 4 >\t\tq;"));

    tmpl.inlineFunctions = false;
    tmpl.handlers.push_back(EHandler("OnIn", {}, {"in"}, ActionType::Handler));
    const std::string source = Source(tmpl);
    // Out-of-line definitions are qualified with TemplateNames' output, which is "T,N" here, and
    // repeat the template line before each definition.
    EXPECT_THAT(
        source,
        HasSubstr(
            "\ntemplate< class T, int N >\nFifo< T,N >::Fifo(const std::string& orn_module_name)"));
    EXPECT_THAT(source, HasSubstr("\n//----------------------------------------\ntemplate< class "
                                  "T, int N >\nvoid Fifo< T,N >::OnIn()\n{\n}"));
}

// The parameter text is split into items at spaces and commas, and every second item is kept and
// joined with commas. "class T = int" gives the items class, T, = and int, so the result is
// "T,int". "T" alone has no second item, so it yields "".
TEST(TemplateNames, EverySecondItem) {
    const std::pair<std::string, std::string> rows[] = {
        {"class T, int N", "T,N"},  {"T", ""}, {"class T=int", "T=int"},
        {"class T = int", "T,int"}, {"", ""},
    };
    for (const auto& [parameters, names] : rows)
        EXPECT_EQ(code::TemplateNames(parameters), names) << parameters;
}

// The test for an existing function is purely textual. "void OnClk()" inside a comment already
// suppresses the OnClk stub. In the source, "Other::Worker()" suppresses Worker's stub even though
// the class differs. PostConstructor, absent from the source user code, still gets a stub.
TEST_F(CodegenTest, StubsOnlyWhileTheUserCodeLacksThem) {
    Module& m = Counter(true);
    m.headerUserCode = "\n// void OnClk() is written below\n\tvoid PostConstructor() {}";
    const std::string header = Header(m);
    EXPECT_THAT(header, Not(HasSubstr("\tvoid OnClk()\n")));
    EXPECT_THAT(header,
                HasSubstr("#pragma region ORN User Code\n// void OnClk() is written below\n\tvoid "
                          "PostConstructor() {}"
                          "\nprivate:\n\t//----------------------------------------\n\tvoid "
                          "Worker()\n\t{\n\t}\n#pragma endregion"));

    m.inlineFunctions = false;
    m.sourceUserCode = "\nvoid Counter::OnClk() {}\nvoid Other::Worker() {}";
    const std::string source = Source(m);
    EXPECT_THAT(source, Not(HasSubstr("::OnClk()\n{")));
    EXPECT_THAT(source, Not(HasSubstr("::Worker()\n{")));
    EXPECT_THAT(source, HasSubstr("void Counter::PostConstructor()\n{\n}\n#pragma endregion"));
}

// With no ports the ORN_CONNECTOR line is left out, but the constructor is still written and still
// calls PostConstructor.
TEST_F(CodegenTest, ModuleWithoutPortsHasNoConnectorButAConstructor) {
    Module& m = GetProject().AddModule("Empty");
    const std::string header = Header(m);
    EXPECT_THAT(header, Not(HasSubstr("ORN_CONNECTOR")));
    EXPECT_THAT(header,
                HasSubstr("\npublic:\n\tEmpty(const std::string& orn_module_name = \"\") : "
                          "ORN::Module(orn_module_name)\n\t{\n\t\tPostConstructor();\n\t}"));
}

// With public ports the class carries DEMO_API, and the preamble text lands between the includes
// and the namespace. The ports move under "public:", and a single port gives ORN_CONNECTOR1(a).
TEST_F(CodegenTest, PublicPortsAndTextsAndPreambles) {
    Module& m = GetProject().AddModule("M");
    m.publicPorts = true;
    m.inPorts.push_back(InPort("a", "int", {}));
    m.texts.push_back(Text("#include <vector>", {}, TextType::Preamble));
    m.texts.push_back(Text("int counter = 0;", {}, TextType::Protected));
    const std::string header = Header(m);
    EXPECT_THAT(header, HasSubstr("#include \"dllmacro.h\"\n\n#include <vector>\n\nnamespace demo "
                                  "{\n\nclass DEMO_API M : public ORN::Module\n{"
                                  "\nprotected:\n\tint counter = 0;\npublic:\n\tORN::InPort< int "
                                  ">\ta;\nprivate:\npublic:\n\tORN_CONNECTOR1(a)"));
}

}  // namespace
