#pragma once

// One module of the project: its diagram, the settings its C++ class is generated from and the
// hand-written code that the generated files keep.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "designer/model/canvas.h"
#include "designer/model/shapes.h"

namespace QN::platform {
class FileSet;
class FileMemory;
struct FileMark;
}  // namespace QN::platform

namespace QN {
class Canvas;
}

namespace QN::Designer {

class CopyNames;

// A generated header or source whose user code a return to the designer does not take on its
// own (CodeVerdict::Ask of JudgeUserCode). The user decides (Project::TakeOutsideCode, Project::KeepDesignerCode).
struct OutsideCode {
    std::string module;
    std::string path;
    bool header = true;
    std::string code;           // the file's user code
    std::uint64_t content = 0;  // the file's content, as a file memory keeps it
    std::string namedModule;    // the module its banner names, when another one; else empty
};

// Held by value in the project's vector and cheap and nothrow to move, so that the vector can
// grow without copying diagrams.
//
// Pointers into the element vectors (an editor's selection, the results of the finds and adds)
// stay valid only until the next add, copy-in, removal or clear of that vector, or the next
// copy, assignment, exchange or destruction of the module.
//
// The refresh steps: after adding a port or an instance, after AddWire, after Remove and after
// every clear, the module runs UpdateBounds, JoinNets, ConnectPorts and ConnectInstances, all four
// and in this order. Adding a handler, function or text and AddCopy run none of them.
// What a save knows of a generated file before it writes it: the text it generated already (and
// its GeneratedFileMark content), and, in held, the GeneratedFileMark content of what the file is
// known to hold (its stamp unchanged since it was read), so that a file that holds the text
// already is not read again.
struct KnownGeneratedFile {
    const std::string* text = nullptr;
    std::uint64_t textContent = 0;  // the GeneratedFileMark content of text, given with held
    std::optional<std::uint64_t> held;
};

class Module {
public:
    std::string name;  // "package::module" for a module of an imported package
    std::string templateParameters;
    std::vector<InPort> inPorts;
    std::vector<OutPort> outPorts;
    std::vector<GPort> gPorts;
    std::vector<Instance> instances;
    std::vector<Wire> wires;
    // Same element class as handlers; only the module file, the extents, the generated
    // constructor and ClearHandlers touch it. Every editing operation works on handlers.
    std::vector<EHandler> prints;
    std::vector<EHandler> handlers;
    std::vector<Function> functions;
    std::vector<Text> texts;
    std::string headerUserCode;
    std::string sourceUserCode;
    IRect bounds;
    IPoint symbolSize;
    std::int32_t symbolCentreX = 0;
    std::int32_t reserved = 0;
    std::int32_t pageWidth = 1;
    std::int32_t pageHeight = 1;
    bool publicPorts = false;
    bool test = false;
    std::string traceFile;
    bool inlineFunctions = true;
    std::string additionalIncludes;
    std::string logFile;
    std::string uuid;              // a fresh identifier per construction; copies share it
    std::uint64_t headerTime = 0;  // file times: 100 ns units since 1601
    std::uint64_t sourceTime = 0;

    Module();
    explicit Module(const std::string& name);
    Module(const Module&) = default;
    Module(Module&&) noexcept = default;
    Module& operator=(const Module&) = default;
    Module& operator=(Module&&) noexcept = default;
    ~Module() = default;

    // Exchanges every field; no refresh step runs.
    void Swap(Module& other) noexcept;

    // Each appends a copy, runs the refresh steps and returns the stored copy.
    InPort* AddInPort(const InPort& port);
    OutPort* AddOutPort(const OutPort& port);
    GPort* AddGPort(const GPort& port);
    Instance* AddInstance(const Instance& instance);
    // Each appends a copy and returns it; no refresh, so bounds may be stale until the next one.
    EHandler* AddHandler(const EHandler& handler);
    Function* AddFunction(const Function& function);
    Text* AddText(const Text& text);

    // Exact, case-sensitive names; the first match in container order, else null. Ports are
    // searched input, output, then generic; FindWire gives the first wire of the net; FindHandler
    // never looks at prints.
    PortBase* FindPort(const std::string& name);
    const PortBase* FindPort(const std::string& name) const;
    PortBase* GetPort(const std::string& name);
    Instance* FindInstance(const std::string& name);
    const Instance* FindInstance(const std::string& name) const;
    Wire* FindWire(const std::string& name);
    const Wire* FindWire(const std::string& name) const;
    EHandler* FindHandler(const std::string& name);
    const EHandler* FindHandler(const std::string& name) const;
    Function* FindFunction(const std::string& name);
    const Function* FindFunction(const std::string& name) const;

    // Model coordinates. A port only at its exact centre; the others by their hit rule.
    PortBase* FindPortAt(const IPoint& point);
    Instance* FindInstanceAt(const IPoint& point);
    Wire* FindWireAt(const IPoint& point);
    EHandler* FindHandlerAt(const IPoint& point);
    Function* FindFunctionAt(const IPoint& point);

    // Non-owning pointers to every element whose IntersectsRect(rect) holds, in the order input,
    // output and generic ports, instances, wires, handlers, functions, texts.
    std::vector<Shape*> GetShapesInRect(const IRect& rect);

    // Each empties its kinds and runs the refresh steps; no trigger name is touched.
    void ClearPorts();
    void ClearWires();
    void ClearInstances();
    void ClearHandlers();  // handlers, then prints
    void ClearFunctions();
    void ClearTexts();

    // " in1 out1 w1": every port name, then each non-connector net once, each after a blank.
    std::string GetTriggerNames() const;

    // Nets, connections and the instance symbol.
    void UpdateSymbolSize();
    void JoinNets();
    void ConnectPorts();
    void AssignNetToPort(std::string netName, const PortBase& port);
    void ConnectInstances();
    // JoinNets, ConnectPorts and ConnectInstances, run again until a run changes nothing: one
    // run can leave a net half-derived (a port's name given to a net while a stale wire already
    // bore it, a value filled from a pin that a port then resets), which the next click would
    // change with no step holding it. Every refresh ends here, so a module between edits is
    // exactly as its drawing gives it. The instance symbol is renewed first, as the ports give
    // it. True when a run or the symbol changed anything.
    bool SettleNets();
    // Below two points null. The pointer stays valid until wires next changes its size.
    Wire* AddWire(const IPolyline& points);
    // The old names are taken by value: callers pass names held by the wires being renamed.
    void RenameNet(std::string oldName, const std::string& newName);
    void ReplaceInUserCode(const std::string& from, const std::string& to);
    void RenamePort(std::string oldName, const std::string& newName);
    void SetPortDataType(const std::string& portName, const std::string& dataType);
    void SetNetDataType(const std::string& netName, const std::string& value);
    void SetNetInitialValue(const std::string& netName, const std::string& value);
    void SetNetEventType(const std::string& netName, const std::string& value);
    void SetNetSignalCondition(const std::string& netName, const std::string& value);
    void SetNetType(const std::string& netName, WireType wireType);

    // Copying and removing. AddCopy stores a copy of any element (never into prints), renamed
    // to a fresh name when rename is set, and runs no refresh; null for null or a shape of no
    // element kind. Remove erases the element stored at that address, after taking a port's or
    // wire's name out of the handlers' triggers; a pointer to no element of this module changes
    // nothing. Remove always ends with the refresh steps.
    Shape* AddCopy(const Shape* shape, bool rename);
    // The same in a run of copies, which take their fresh names from names.
    Shape* AddCopy(const Shape* shape, bool rename, CopyNames& names);
    void RemoveTrigger(const std::string& name);
    void Remove(Shape* shape);
    // Remove of every element of shapes (each once, however often listed) without the refresh
    // steps: a change of many elements refreshes once, when all of it is in, instead of once an
    // element. The triggers lose the names the elements bear now.
    void Erase(const std::vector<Shape*>& shapes);

    // Extents and drawing.
    void UpdateBounds();
    void Draw(Canvas* canvas, const ViewTransform& view);

    // The generated header and source and the user code they keep: defined in designer/codegen,
    // the layer above the model and the project, which the model's files never include.
    //
    // WriteSourceWithUserCode writes the given code into the
    // region in place of sourceUserCode; the ...Text forms return what the writers write.
    std::ostream& WriteHeader(std::ostream& out) const;
    void WriteSource(std::ostream& out) const;
    void WriteSourceWithUserCode(const std::string& userCode, std::ostream& out) const;
    std::string HeaderText() const;
    std::string SourceText() const;

    // Write the file when its text differs (the source also when forced) and store its time;
    // SaveHeader tells whether it wrote. A failed write throws QN::Exception("Failed to write "
    // + path) and keeps the stored time. Given a file set, the file is only staged in it and the
    // stored time is the one the file will have once the set commits. A save that generated the
    // text already gives it (KnownGeneratedFile).
    bool SaveHeader(const std::string& path, platform::FileSet* files = nullptr,
                    const KnownGeneratedFile& known = {});
    void SaveSource(const std::string& path, bool force, platform::FileSet* files = nullptr,
                    const KnownGeneratedFile& known = {});

    // Takes back user code edited outside the designer from the module's files in folder whose
    // content is not what known remembers of them (whatever their times); true when any code was
    // taken. A file without a complete user-code region keeps the code held and adds a line to
    // warnings (when given). Each file looked at is remembered in known as this module's, except
    // those asked about.
    //
    // Each file's code is judged by JudgeUserCode (user_code_judgment.h); a file it asks about
    // is appended to asked (when given) and neither taken nor remembered. A file whose stamp is
    // as known remembers it is not read; one read is remembered with its stamp where that is
    // settled against fileSystemNow (platform::FileSystemNow of folder, taken before).
    bool ReloadUserCode(const std::string& folder, platform::FileMemory& known,
                        std::vector<std::string>* warnings = nullptr,
                        std::vector<OutsideCode>* asked = nullptr,
                        std::optional<std::int64_t> fileSystemNow = std::nullopt);
    // Takes one file's code that ReloadUserCode asked about, and remembers the file as read.
    void TakeOutsideCode(const OutsideCode& file, platform::FileMemory& known);
    // Opening a project: takes the user code of folder + name + ".h" and ".cpp" whatever their
    // times. A file with a complete region gives its code and its time; a file without one keeps
    // the code held and adds a line to warnings; a missing file changes nothing. Each file read
    // is remembered in seen (when given) as this module's, with its stamp where that is settled
    // against fileSystemNow (as for ReloadUserCode).
    void TakeUserCode(const std::string& folder, std::vector<std::string>& warnings,
                      platform::FileMemory* seen = nullptr,
                      std::optional<std::int64_t> fileSystemNow = std::nullopt);
    // The same from base + ".h" and ".cpp" (the files beside a module file opened under another
    // name than its module's).
    void TakeUserCodeFrom(const std::string& base, std::vector<std::string>& warnings,
                          platform::FileMemory* seen = nullptr,
                          std::optional<std::int64_t> fileSystemNow = std::nullopt);
    // The user code of a generated header's or source's bytes; nothing when they hold no
    // complete region.
    static std::optional<std::string> UserCodeIn(std::string_view bytes);

private:
    void Refresh();
};

// What a file memory keeps of a generated header or source of the module owner: its text with
// line ends normalised, so that an editor's other line ends alone are no change, and its user
// code.
platform::FileMark GeneratedFileMark(std::string_view bytes, const std::string& owner,
                                     const std::string& userCode);
// The same of a header or source a save writes, text being what it writes for the module's code
// userCode: the region it writes can hold generated stubs after that code, so what the file's
// region holds is remembered beside the module's code (filePart).
platform::FileMark WrittenFileMark(std::string_view text, const std::string& owner,
                                   const std::string& userCode);

}  // namespace QN::Designer
