// The module's generated source: the out-of-class constructor and stubs, a test module's entry,
// and the user-code region, which ends the file.
#include "designer/codegen/code_pieces.h"
#include "designer/model/module_class.h"
#include "designer/codegen/user_code.h"
#include "designer/project/orn_project.h"
#include "util/paths.h"

namespace QN::Designer {

namespace {

// The path as the body of a C++ string literal.
std::string Literal(const std::string& path) {
    // Only backslashes and double quotes get a preceding backslash, so C:\a"b becomes C:\\a\"b.
    // Every other character, newlines included, is copied unchanged.
    std::string text;
    for (char c : path) {
        if (c == '\\' || c == '"') text += '\\';
        text += c;
    }
    return text;
}

// For a template module the definition gets the template line, and the class is qualified with the
// parameter names from code::TemplateNames. Otherwise it is plain Name::Name. The initialiser list
// is written before the body, as a constructor needs.
void WriteConstructor(std::ostream& os, const Module& module) {
    os << "\n\n//-----------constructor-----------";
    if (!module.templateParameters.empty())
        os << "\ntemplate< " << module.templateParameters << " >\n"
           << module.name << "< " << code::TemplateNames(module.templateParameters)
           << " >::" << module.name;
    else os << "\n" << module.name << "::" << module.name;
    os << "(const std::string& orn_module_name)";
    code::WriteInitialisers(os, module, "\n");
    code::WriteConstructorBody(os, module, "\n");
}

// The top module stays alive until ORN::Close() has run: kernel threads may still use it.
void WriteTestEntry(std::ostream& os, const Module& module, const Project& project) {
    os << "\n\n" << code::Rule(40) << "main";
    os << "\nint main(int argc, char* argv[])";
    os << "\n{";
    // Each configured path is passed through util::CombinePath with the project directory and then
    // escaped, so it can stand inside the generated string literal.
    if (!module.logFile.empty())
        os << "\n\tORN::SetLog(\"" << Literal(util::CombinePath(module.logFile, project.directory))
           << "\");";
    if (!module.traceFile.empty())
        os << "\n\tORN::SetTraceFile(\""
           << Literal(util::CombinePath(module.traceFile, project.directory)) << "\");";
    os << "\n\t{";
    os << "\n\t\t" << project.name << "::" << module.name << " top(\"" << module.name << "\");";
    os << "\n\t\ttop.Run();";
    os << "\n\t\tORN::Close();";
    os << "\n\t}";
    os << "\n}\n";
}

// Out-of-class stubs, each only while the user code lacks its definition (a plain substring
// search, as in the header).
void WriteSourceStubs(std::ostream& os, const Module& module, const std::string& userCode) {
    // Both strings stay empty for a non-template module, so one owner prefix serves both cases:
    // "\nvoid Name::" or "\nvoid Name< T >::".
    std::string templateLine;
    std::string templateArgs;
    if (!module.templateParameters.empty()) {
        templateLine = "\ntemplate< " + module.templateParameters + " >";
        templateArgs = "< " + code::TemplateNames(module.templateParameters) + " >";
    }
    const std::string owner = "\nvoid " + module.name + templateArgs + "::";
    const std::string rule = code::Rule(40);

    if (!code::UserCodeHolds(userCode, "::PostConstructor()"))
        os << "\n" << rule << templateLine << owner << "PostConstructor()\n{\n}";
    // A handler gets a stub only when code::HasUserBody accepts it and "::name()" occurs nowhere
    // in the user code. Any occurrence, even one inside another class, counts.
    for (const EHandler& handler : module.handlers)
        if (code::HasUserBody(handler) &&
            !code::UserCodeHolds(userCode, "::" + handler.name + "()"))
            os << "\n" << rule << templateLine << owner << handler.name << "()\n{\n}";
    for (const Function& function : module.functions)
        if (!code::UserCodeHolds(userCode, "::" + function.name + "()"))
            os << "\n\n" << rule << templateLine << owner << function.name << "()\n{\n\n}";
    // Only test modules get a Run() stub, and its body is code::kRunStatement.
    if (module.test && !code::UserCodeHolds(userCode, "::Run()"))
        os << "\n\n"
           << rule << templateLine << owner << "Run()\n{\n\t" << code::kRunStatement << "\n}";
}

}  // namespace

// Writes the module's stored sourceUserCode.
void Module::WriteSource(std::ostream& os) const { WriteSourceWithUserCode(sourceUserCode, os); }

// The stubs go after the user code but before kUserCodeEnd. So the next read takes them in as user
// code, and the substring search then finds them, which keeps them from being written twice.
// Without inline functions, the constructor comes before the test entry and the region.
void Module::WriteSourceWithUserCode(const std::string& userCode, std::ostream& os) const {
    const Project& project = GetProject();
    code::WriteBanner(os, name);
    os << "\n\n#include \"" << name << ".h\"";
    os << "\n\nusing namespace " << project.name << ";";
    if (!inlineFunctions) WriteConstructor(os, *this);
    if (test) WriteTestEntry(os, *this, project);
    os << "\n\n" << kUserCodeBegin << userCode;
    if (!inlineFunctions) WriteSourceStubs(os, *this, userCode);
    os << "\n" << kUserCodeEnd;
}

}  // namespace QN::Designer
