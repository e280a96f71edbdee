// The declaration writers of the diagram elements: each writes one piece of the generated class.
#include "designer/model/module_class.h"
#include "designer/model/shapes.h"

#include <ostream>

namespace QN::Designer {

namespace {

// The optional template arguments after the data type. A condition needs an event type before
// it, so a condition alone brings the kernel's plain event type along.
void WriteEventTail(std::ostream& os, const std::string& eventType,
                    const std::string& signalCondition) {
    // Example: an empty event type with condition "c" gives ", ORN::Event, c"; with both empty,
    // nothing is added.
    if (!eventType.empty()) os << ", " << eventType;
    else if (!signalCondition.empty()) os << ", ORN::Event";
    if (!signalCondition.empty()) os << ", " << signalCondition;
}

}  // namespace

std::ostream& PortBase::WriteDeclaration(std::ostream& os) const {
    // The caller has already written the template's name. Example: data type int and name speed
    // give "< int >\tspeed;".
    os << "< " << dataType;
    WriteEventTail(os, eventType, signalCondition);
    return os << " >\t" << name << ";";
}

std::ostream& InPort::WriteDeclaration(std::ostream& os) const {
    // Each port starts a new, tab-indented line; the base writes the rest.
    return PortBase::WriteDeclaration(os << "\n\tORN::InPort");
}

std::ostream& OutPort::WriteDeclaration(std::ostream& os) const {
    return PortBase::WriteDeclaration(os << "\n\tORN::OutPort");
}

std::ostream& GPort::WriteDeclaration(std::ostream& os) const {
    return PortBase::WriteDeclaration(os << "\n\tORN::Port");
}

std::ostream& Wire::WriteDeclaration(std::ostream& os) const {
    // With withTail false only the data type goes in the brackets, as for ConstSignal.
    auto templated = [&](const char* kind, bool withTail) {
        os << kind << "< " << dataType;
        if (withTail) WriteEventTail(os, eventType, signalCondition);
        os << " >";
    };
    switch (type) {
        // A connector writes nothing, not even its name: its net is the port itself.
        case WireType::Connector: return os;
        case WireType::Wire: templated("ORN::Wire", true); break;
        case WireType::Signal: templated("ORN::Signal", true); break;
        case WireType::ConstSignal: templated("ORN::ConstSignal", false); break;
        case WireType::Event: os << "ORN::Event"; break;
        // A custom wire's data type is the whole member type.
        case WireType::Custom: os << dataType; break;
        case WireType::QSignal: templated("ORN::QSignal", true); break;
        case WireType::DirectSignal: templated("ORN::DirectSignal", true); break;
        default: os << "UnknowWireType"; break;
    }
    // Unlike the ports, no break is written first; the header writes "\n\t" before each wire.
    return os << "\t" << name << ";";
}

std::ostream& Instance::WriteDeclaration(std::ostream& os) const {
    const Module* module = GetModule();
    // An instance of a missing module declares no member; the #error lines written before it stand
    // in its place.
    if (!module) return os;
    os << "\n\t" << module->name;
    // Arguments are written only when the module has template parameters; templateArgs goes in as
    // written.
    if (!module->templateParameters.empty()) os << "< " << templateArgs << " >";
    return os << "\t\t" << name << ";";
}

std::ostream& Instance::WriteConnection(std::ostream& os) const {
    const Module* module = GetModule();
    if (!module) return os;
    os << name << " ( ";
    bool first = true;
    // first is shared by the three calls, so the commas run on across the in, out and g lists.
    // Example: in ports a and b, with only a mapped to n1, give "Pump1 ( n1, _ );".
    auto writePorts = [&](const auto& ports) {
        for (const auto& port : ports) {
            if (!first) os << ", ";
            first = false;
            auto net = portMap.find(port.name);
            os << (net == portMap.end() ? std::string("_") : net->second);
        }
    };
    writePorts(module->inPorts);
    writePorts(module->outPorts);
    writePorts(module->gPorts);
    return os << " );";
}

std::ostream& EHandler::WriteDeclaration(std::ostream& os) const {
    switch (actionType) {
        case ActionType::Handler:
        case ActionType::AsyncHandler: return os << "\n\tvoid " << name << "();";
        case ActionType::Log:
            // A log handler without triggers declares nothing, and WriteRegistration writes
            // nothing for it either.
            if (triggers.empty()) return os;
            // The generated body logs a new line, the simulation time, and then
            // "module.trigger=value" for each trigger.
            os << "\n\tvoid " << name << "() { ORN::Log() << \"\\n\" << ORN::GetSimTime()";
            // An empty trigger names nothing to read: skipped here as in the registration.
            for (const std::string& trigger : triggers)
                if (!trigger.empty())
                    os << " << \": \" << GetName() << \"." << trigger << "=\" << " << trigger
                       << ".Read()";
            return os << "; }";
        case ActionType::Trace:
            if (triggers.empty()) return os;
            os << "\n\tvoid " << name << "() {";
            // Each non-empty trigger is traced under the module's name, a dot and the trigger.
            for (const std::string& trigger : triggers)
                if (!trigger.empty())
                    os << " ORN::AddTrace(GetName() + \"." << trigger << "\", " << trigger << ");";
            return os << " }";
        // Other action kinds declare nothing here.
        default: return os;
    }
}

std::ostream& EHandler::WriteRegistration(std::ostream& os, const std::string& className) const {
    if (triggers.empty()) return os;
    // Example: async handler OnTick of class Pump with triggers clk and reset gives
    // "AsyncHandler(&Pump::OnTick) << clk << reset;".
    if (actionType == ActionType::AsyncHandler) os << "Async";
    os << "Handler(&" << className << "::" << name << ")";
    for (const std::string& trigger : triggers)
        if (!trigger.empty()) os << " << " << trigger;
    return os << ";";
}

std::ostream& Function::WriteDeclaration(std::ostream& os) const {
    return os << "\n\tvoid " << name << "();";
}

std::ostream& Function::WriteStart(std::ostream& os, const std::string& className) const {
    // A non-zero functionType makes a fiber and zero a thread. A stack size of 0 leaves the
    // argument out: "MakeFiber(&Pump::Loop, 4096);" against "MakeThread(&Pump::Loop);".
    os << (functionType ? "MakeFiber" : "MakeThread") << "(&" << className << "::" << name;
    if (stackSize != 0) os << ", " << stackSize;
    return os << ");";
}

std::ostream& Text::WriteBlock(std::ostream& os) const {
    const char* opener = "";
    const char* closer = "";
    switch (textType) {
        case TextType::Annotation:
        // Annotations are never written. Preamble lines are written by WritePreamble before the
        // namespace, not in the class.
        case TextType::Preamble: return os;
        case TextType::Comment:
            opener = "/*";
            // The closer stands on a line of its own after the last text line.
            closer = "\n*/";
            break;
        case TextType::Private: opener = "private:"; break;
        case TextType::Protected: opener = "protected:"; break;
        case TextType::Public: opener = "public:"; break;
        // With any other type there is no opener, and the lines go in bare under an empty line.
        default: break;
    }
    os << "\n" << opener;
    for (const std::string& line : lines) os << "\n\t" << line;
    return os << closer;
}

std::ostream& Text::WritePreamble(std::ostream& os) const {
    if (textType != TextType::Preamble) return os;
    // Preamble lines are written without indent, each on a new line.
    for (const std::string& line : lines) os << "\n" << line;
    return os;
}

}  // namespace QN::Designer
