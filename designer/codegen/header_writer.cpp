// The module's generated header: its class, declared and, with inline functions, defined.
#include "designer/codegen/code_pieces.h"
#include "designer/model/module_class.h"
#include "designer/model/orn_designer_common.h"
#include "designer/codegen/user_code.h"
#include "designer/project/instance_references.h"
#include "designer/project/orn_project.h"
#include "util/strings.h"

#include <set>

namespace QN::Designer {

namespace {

void WriteIncludes(std::ostream& os, const Module& module, const std::string& projectName) {
    os << "\n\n#include \"orn.h\"";
    if (module.test) os << "\n#include \"" << projectName << ".h\"";
    else os << "\n#include \"dllmacro.h\"";

    // Own modules (a test module has them through the project header), then package headers;
    // each once, in byte order, whether or not the project holds the module.
    std::set<std::string> ownModules;
    std::set<std::string> packages;
    for (const Instance& instance : module.instances) {
        std::size_t scope = instance.moduleName.find("::");
        if (scope == std::string::npos) ownModules.insert(instance.moduleName);
        else packages.insert(instance.moduleName.substr(0, scope));
    }
    if (!module.test)
        for (const std::string& own : ownModules) os << "\n#include \"" << own << ".h\"";
    for (const std::string& package : packages) os << "\n#include \"" << package << ".h\"";

    // The user writes the quotes or angle brackets of each item.
    if (!module.additionalIncludes.empty())
        for (const std::string& item : SplitCommaText(module.additionalIncludes))
            os << "\n#include " << item;
    os << "\n";
}

void WriteMemberDeclarations(std::ostream& os, const Module& module) {
    os << (module.publicPorts ? "\npublic:" : "\nprivate:");
    for (const InPort& port : module.inPorts) port.WriteDeclaration(os);
    for (const OutPort& port : module.outPorts) port.WriteDeclaration(os);
    for (const GPort& port : module.gPorts) port.WriteDeclaration(os);
    if (module.publicPorts) os << "\nprivate:";
    // An instance whose module the project does not hold has no member to declare: the compiler
    // is stopped where it would stand, naming it, rather than building a model without it. So is
    // one of a template module given no arguments, whose compiler error would not say which.
    const std::vector<UnresolvedReference> unresolved =
        UnresolvedInstancesAndPins(GetProject(), module);
    for (const Instance& instance : module.instances) {
        code::WriteUnresolvedErrors(os, unresolved, instance.name,
                                    UnresolvedReference::Kind::Module);
        code::WriteUnresolvedErrors(os, unresolved, instance.name,
                                    UnresolvedReference::Kind::Arguments);
        instance.WriteDeclaration(os);
    }

    // One member per net, typed by its first wire; a connector net is the port itself.
    std::set<std::string> declared;
    for (const Wire& wire : module.wires) {
        if (wire.type == WireType::Connector || !declared.insert(wire.name).second) continue;
        wire.WriteDeclaration(os << "\n\t");
    }

    if (module.inlineFunctions) {
        // The other handlers' bodies are the user's, in the region.
        for (const EHandler& handler : module.handlers)
            if (handler.actionType == ActionType::Log || handler.actionType == ActionType::Trace)
                handler.WriteDeclaration(os);
    } else {
        for (const EHandler& handler : module.handlers) handler.WriteDeclaration(os);
        for (const Function& function : module.functions) function.WriteDeclaration(os);
        os << "\n\tvoid PostConstructor();";
    }
}

void WriteConnector(std::ostream& os, const Module& module) {
    std::size_t count = module.inPorts.size() + module.outPorts.size() + module.gPorts.size();
    if (count == 0) return;
    os << "\n\tORN_CONNECTOR" << count << "(";
    const char* separator = "";
    auto names = [&](const auto& ports) {
        for (const auto& port : ports) {
            os << separator << port.name;
            separator = ", ";
        }
    };
    names(module.inPorts);
    names(module.outPorts);
    names(module.gPorts);
    os << ")";
}

// A stub is written only while the user code lacks its signature; once read back it is the
// user's. The test is a plain substring search, so a mention in a comment also suppresses it.
void WriteInlineStubs(std::ostream& os, const Module& module) {
    const std::string& code = module.headerUserCode;
    const std::string rule = "\n\t" + code::Rule(40);
    bool accessWritten = false;
    auto stub = [&](const std::string& name) {
        if (code::UserCodeHolds(code, "void " + name + "()")) return;
        if (!accessWritten) os << "\nprivate:";
        accessWritten = true;
        os << rule << "\n\tvoid " << name << "()\n\t{\n\t}";
    };
    for (const EHandler& handler : module.handlers)
        if (code::HasUserBody(handler)) stub(handler.name);
    for (const Function& function : module.functions) stub(function.name);
    if (module.test && !code::UserCodeHolds(code, "void Run()"))
        os << rule << "\npublic:\n\tvoid Run()\n\t{\n\t\t" << code::kRunStatement << "\n\t}";
    if (!code::UserCodeHolds(code, "void PostConstructor()"))
        os << rule << "\nprivate:\n\tvoid PostConstructor()\n\t{\n\t}";
}

}  // namespace

std::ostream& Module::WriteHeader(std::ostream& os) const {
    const std::string& projectName = GetProject().name;
    const std::string guard = code::GuardName(projectName, name);

    code::WriteBanner(os, name);
    os << "\n\n#ifndef " << guard << "\n#define " << guard;
    WriteIncludes(os, *this, projectName);
    for (const Text& text : texts) text.WritePreamble(os);

    os << "\n\nnamespace " << projectName << " {\n";
    if (!templateParameters.empty()) os << "\nexport template< " << templateParameters << " >";
    os << "\nclass ";
    if (!test && templateParameters.empty()) os << util::ToUpperAscii(projectName) << "_API ";
    os << name << " : public ORN::Module\n{";
    for (const Text& text : texts) text.WriteBlock(os);

    WriteMemberDeclarations(os, *this);

    os << "\npublic:";
    WriteConnector(os, *this);
    os << "\n\t" << name << "(const std::string& orn_module_name = \"\")";
    if (inlineFunctions) {
        code::WriteInitialisers(os, *this, "\n\t\t");
        code::WriteConstructorBody(os, *this, "\n\t");
    } else {
        os << ";";
        if (test) os << "\n\tvoid Run();";
    }

    os << "\n" << kUserCodeBegin << headerUserCode;
    if (inlineFunctions) WriteInlineStubs(os, *this);
    os << "\n" << kUserCodeEnd;
    os << "\n};\n";
    os << "\n} // namespace " << projectName << "\n\n#endif\n";
    return os;
}

}  // namespace QN::Designer
