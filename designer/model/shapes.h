#pragma once

// The elements of a module diagram. A module holds them by value, one vector per kind; shapes
// never point to each other or to their module. An instance finds the module it instantiates by
// name through the project, each time it needs it.

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "designer/model/canvas.h"

namespace QN {
class Canvas;
}

namespace QN::Designer {

class Module;

// The element types. The files store them as integers, which the file reader takes without
// checking their range, so a value outside the named ones is kept as it is and written back
// unchanged.
enum class WireType : int {
    Connector = 0,
    Wire = 1,
    Signal = 2,
    ConstSignal = 3,
    Event = 4,
    Custom = 5,
    QSignal = 6,
    DirectSignal = 7,
};

enum class ActionType : int { Handler = 0, Log = 1, Trace = 2, AsyncHandler = 3 };

namespace FunctionType {
inline constexpr bool Thread = false;
inline constexpr bool Fiber = true;
}  // namespace FunctionType

enum class TextType : int {
    Annotation = 0,
    Comment = 1,
    Private = 2,
    Protected = 3,
    Public = 4,
    Preamble = 5,
};

enum class DrawMode { Normal = 0, Selected = 1, Outline = 2 };

// What an element is, in the order a module holds its containers. A port of no direction (a
// PortBase on its own) belongs to no container.
enum class ShapeKind { InPort, OutPort, GPort, Instance, Wire, Handler, Function, Text, PlainPort };

// Abstract base of every diagram element. Hit tests take model points and normalised model
// rectangles; rectangles are half-open.
class Shape {
public:
    virtual ~Shape() = default;

    virtual bool IntersectsRect(const IRect& r) const = 0;
    virtual bool HitTest(const IPoint& p) const = 0;
    virtual void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) = 0;
    // Shifts the element by delta; the result refers to the element's own anchor point.
    virtual IPoint& Move(const IPoint& delta) = 0;
    // A heap copy of the same class, owned by the caller.
    virtual std::unique_ptr<Shape> Clone() const = 0;
    virtual ShapeKind Kind() const = 0;

protected:
    Shape() = default;
    Shape(const Shape&) = default;
    Shape(Shape&&) = default;
    Shape& operator=(const Shape&) = default;
    Shape& operator=(Shape&&) = default;
};

// The fields and behaviour common to ports; a concrete class of its own.
class PortBase : public Shape {
public:
    std::string name;
    std::string dataType;
    IPoint position;  // centre of the port symbol
    std::string defaultValue;
    std::string eventType;
    std::string signalCondition;

    PortBase() = default;
    PortBase(const std::string& name, const std::string& dataType, const IPoint& position);

    // The fixed square (-5, -5)-(5, 5) around the position.
    IRect GetRect() const;

    bool IntersectsRect(const IRect& r) const override;
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::PlainPort; }

    // The tail of the member declaration: "< " + data type and event tail + " >\t" + name + ";".
    virtual std::ostream& WriteDeclaration(std::ostream& out) const;
};

class InPort : public PortBase {
public:
    using PortBase::PortBase;
    InPort() = default;

    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::InPort; }
    // "\n\tORN::InPort" and the tail.
    std::ostream& WriteDeclaration(std::ostream& out) const override;
};

class OutPort : public PortBase {
public:
    using PortBase::PortBase;
    OutPort() = default;

    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::OutPort; }
    std::ostream& WriteDeclaration(std::ostream& out) const override;
};

class GPort : public PortBase {
public:
    using PortBase::PortBase;
    GPort() = default;

    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::GPort; }
    std::ostream& WriteDeclaration(std::ostream& out) const override;
};

// One drawn wire; the wires of a module that bear the same name form one net, whose properties
// live on every wire of it.
class Wire : public Shape {
public:
    std::string name;  // the net name
    std::string dataType;
    std::string initialValue;
    WireType type = WireType::Signal;
    IPolyline points;     // neighbours form horizontal or vertical segments
    IPolyline junctions;  // each point at most once
    IPoint labelPosition;
    IRect rect;  // bounds of the points grown by 1; empty below two points
    std::string eventType;
    std::string signalCondition;

    Wire() = default;
    // Computes rect and labelPosition from the points once; only Move changes them later.
    Wire(const std::string& name, const IPolyline& points);

    // The index i >= 1 of the first segment (point i - 1 to point i) with strictly the largest
    // horizontal extent; 0 when no segment has one.
    int GetLabelSegment() const;
    void AddJunction(const IPoint& p);
    // Takes name, type, dataType, initialValue, eventType and signalCondition from other.
    void CopyNetProperties(const Wire& other);

    bool IntersectsRect(const IRect& r) const override;
    // Exactly on a horizontal or vertical segment, ends included; no tolerance.
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    // Moves points, junctions, label and rect; returns rect's top-left corner.
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::Wire; }

    // The net's member declaration by wire type, without a leading line break; nothing for a
    // connector.
    std::ostream& WriteDeclaration(std::ostream& out) const;
};

// An instance of another module of the project, or of a package module ("package::module").
class Instance : public Shape {
public:
    std::string moduleName;
    std::string name;
    std::string templateArgs;
    IPoint position;  // top-left corner of the symbol
    // Port name of the instantiated module -> name of the net on its pin; rebuilt by the module.
    std::map<std::string, std::string> portMap;
    // Kept, copied and stored; nothing else uses them.
    std::string reservedText;
    bool reservedFlag = false;
    int reservedValue = 0;

    Instance() = default;
    Instance(const std::string& moduleName, const std::string& name,
             const std::string& templateArgs, const IPoint& position);

    // position to position + the module's symbolSize, normalised; empty when the module is
    // missing.
    IRect GetRect() const;
    // The project's module of exactly moduleName, or null. Looked up anew on every call, so the
    // pointer is valid only until the project's module list changes.
    Module* GetModule() const;
    bool IsTemplate() const;
    bool HasPorts() const;

    // The instantiated module's port whose pin is exactly at p, or null.
    PortBase* FindInPin(const IPoint& p) const;
    PortBase* FindOutPin(const IPoint& p) const;
    PortBase* FindGPortPin(const IPoint& p) const;
    PortBase* FindPin(const IPoint& p) const;

    // Every map entry whose net is oldName gets newName; keys stay.
    void RenameNet(const std::string& oldName, const std::string& newName);
    // Records wire's net for every pin that one of its points lies on, and fills the wire's
    // empty net properties from that port. Only this wire changes, not the rest of its net.
    void Connect(Wire& wire);

    bool IntersectsRect(const IRect& r) const override;
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::Instance; }

    // The member declaration and the call that connects the pins to nets ("_" for an open pin);
    // both write nothing when the module is missing.
    std::ostream& WriteDeclaration(std::ostream& out) const;
    std::ostream& WriteConnection(std::ostream& out) const;
};

// Handlers, functions and texts learn their extent only when drawn: hitRect is the rectangle of
// the last drawing, (0, 0)-(0, 0) before the first, and their hit tests use it.
class EHandler : public Shape {
public:
    std::string name;
    IPoint position;
    std::set<std::string> triggers;
    ActionType actionType = ActionType::Handler;
    IRect hitRect;

    EHandler() = default;
    EHandler(const std::string& name, const IPoint& position, const std::set<std::string>& triggers,
             ActionType actionType);

    // Erases oldName and inserts newName, so the set shrinks when it already held newName.
    void RenameTrigger(const std::string& oldName, const std::string& newName);
    void RemoveTrigger(const std::string& name);
    void UpdateHitRect(Canvas* canvas, const ViewTransform& view);

    bool IntersectsRect(const IRect& r) const override;
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::Handler; }

    // The declaration (or a log or trace handler's inline body), and the registration with its
    // triggers; the registration writes nothing without triggers.
    std::ostream& WriteDeclaration(std::ostream& out) const;
    std::ostream& WriteRegistration(std::ostream& out, const std::string& className) const;
};

// The body of a fiber or a thread.
class Function : public Shape {
public:
    std::string name;
    IPoint position;
    bool functionType = FunctionType::Thread;
    int stackSize = 0;  // 0: the kernel's default
    IRect hitRect;

    Function() = default;
    Function(const std::string& name, const IPoint& position, bool functionType);

    void UpdateHitRect(Canvas* canvas, const ViewTransform& view);

    bool IntersectsRect(const IRect& r) const override;
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::Function; }

    std::ostream& WriteDeclaration(std::ostream& out) const;
    // MakeFiber or MakeThread, with the stack size unless it is 0.
    std::ostream& WriteStart(std::ostream& out, const std::string& className) const;
};

class Text : public Shape {
public:
    std::vector<std::string> lines;
    IPoint position;
    TextType textType = TextType::Annotation;
    IRect hitRect;

    Text() = default;
    Text(const std::string& firstLine, const IPoint& position, TextType textType);

    void UpdateHitRect(Canvas* canvas, const ViewTransform& view);

    bool IntersectsRect(const IRect& r) const override;
    bool HitTest(const IPoint& p) const override;
    void Draw(Canvas* canvas, const ViewTransform& view, DrawMode mode) override;
    IPoint& Move(const IPoint& delta) override;
    std::unique_ptr<Shape> Clone() const override;
    ShapeKind Kind() const override { return ShapeKind::Text; }

    // A block inside the class body (by text type), and a preamble's lines before the namespace.
    std::ostream& WriteBlock(std::ostream& out) const;
    std::ostream& WritePreamble(std::ostream& out) const;
};

// Drawing helpers shared by the elements and the module editor (canvas coordinates).
void SetDrawStyle(Canvas* canvas, DrawMode mode);
void DrawPin(const IPoint& base, int row, Canvas* canvas, const std::string& label, bool leftSide,
             bool square, DrawMode mode);
void DrawJunction(Canvas* canvas, const IPoint& point);

}  // namespace QN::Designer
