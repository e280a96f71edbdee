// The file formats as docs/formats.md gives them, read by a reader written from that page alone:
// none of the product's readers is used, so that a field the page leaves out, orders wrongly or
// sizes wrongly shows here as a file that does not read whole. The example project is read field
// by field, and a trace file that a small kernel model writes at its exit; both are written back
// by the same rules and must come out byte for byte; the trace viewer's dump, CSV and VCD of the
// trace are compared with what the page says they hold.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "kernel/orn.h"
#include "target_paths.h"

// Declared here for posix_spawn's last argument, which gives the spawned viewer the test's own
// environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads in binary mode, so CR bytes and any trailing bytes reach the checks unchanged. A file that
// cannot be opened throws instead of reading as empty.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The binary stream: little-endian values one after another; every count checked against the
// bytes left before anything is made for it.
class Stream {
public:
    // A file opens either with one of two tag words followed by the version, or with the version
    // alone. When the first little-endian word matches neither tag, that word is itself the
    // version. A file of fewer than four bytes throws from Need.
    explicit Stream(std::string bytes) : bytes_(std::move(bytes)) {
        const std::uint32_t first = U32();
        version = first == 0xFACE2010u || first == 0x0000FACEu ? U32() : first;
    }

    // The field readers check this to decide which gated fields follow, for example a port's
    // signal condition only from 102 on.
    std::uint32_t version = 0;

    // at_ never passes the size, because every read calls Need first.
    std::uint64_t Left() const { return bytes_.size() - at_; }
    bool AtEnd() const { return at_ == bytes_.size(); }

    // Builds the value low byte first; callers pass at most 8. The bytes 0x01 0x02 read with size
    // 2 give 0x0201.
    std::uint64_t Unsigned(int size) {
        Need(static_cast<std::uint64_t>(size));
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(bytes_[at_++])} << (8 * i);
        return value;
    }
    std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
    // Reinterprets the same four bytes in two's complement, so 0xFFFFFFFF reads as -1.
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint64_t FileTime() { return Unsigned(8); }
    // The eight bytes are the double's bit pattern, copied rather than converted, so values such
    // as -0.0 keep their exact bytes when written back.
    double F64() {
        const std::uint64_t bits = Unsigned(8);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Any nonzero byte reads as true, while Sink writes only 0 or 1.
    bool Bool() { return Unsigned(1) != 0; }
    // Reads a 32-bit length, then that many raw bytes. The length is checked against the bytes
    // left before the substring is taken, so a huge length throws instead of allocating.
    std::string String() {
        const std::uint32_t length = U32();
        Need(length);
        std::string text = bytes_.substr(at_, length);
        at_ += length;
        return text;
    }
    // A list's count, refused when that many elements of at least fewest bytes cannot follow.
    std::uint32_t Count(std::uint64_t fewest) {
        // The product is formed in 64 bits, so a count of 0xFFFFFFFF times a dozen bytes cannot
        // wrap. For example, a count of 3 with fewest 8 needs 24 bytes left.
        const std::uint32_t count = U32();
        if (std::uint64_t{count} * fewest > Left())
            throw std::runtime_error("a count of " + std::to_string(count) +
                                     " beyond the bytes left");
        return count;
    }
    // Reads a count, then that many elements through read, in file order. The element type is
    // whatever read returns, so this one helper serves every record kind.
    template <typename Read>
    auto List(std::uint64_t fewest, Read read) {
        std::vector<decltype(read())> items;
        // Count refuses a count first, so an impossible count throws before any element is read or
        // stored.
        for (std::uint32_t n = Count(fewest); n > 0; --n) items.push_back(read());
        return items;
    }
    // Four bytes is the fewest a string can take: its length word with no text.
    std::vector<std::string> Strings() {
        return List(4, [&] { return String(); });
    }
    // Duplicates collapse and the order becomes byte-wise ascending. A file listing a string
    // twice, or out of order, still reads but would not write back the same.
    std::set<std::string> StringSet() {
        const std::vector<std::string> items = Strings();
        return {items.begin(), items.end()};
    }
    // Eight bytes per entry: a key and a value, each at least a length word.
    std::map<std::string, std::string> StringMap() {
        std::map<std::string, std::string> entries;
        for (std::uint32_t n = Count(8); n > 0; --n) {
            // The key is read in its own statement because the two String calls inside one emplace
            // argument list would run in an unspecified order.
            std::string key = String();
            // A repeated key keeps its first value, since emplace does not replace an existing
            // entry.
            entries.emplace(std::move(key), String());
        }
        return entries;
    }

private:
    // Every read passes through here, so a truncated file throws a runtime_error rather than
    // reading past the buffer.
    void Need(std::uint64_t n) {
        if (n > Left()) throw std::runtime_error("the file ends within a value");
    }

    std::string bytes_;
    std::size_t at_ = 0;
};

// Two signed 32-bit coordinates, x then y, the form every position takes in the files. The
// defaulted equality serves the tests' comparisons.
struct Point {
    std::int32_t x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
// Stored as two points, first then second. The tests expect the first to lie below the second in
// both coordinates.
struct Rectangle {
    Point first, second;
};

// x is read before y; separate statements fix that order.
Point ReadPoint(Stream& in) {
    Point p;
    p.x = in.I32();
    p.y = in.I32();
    return p;
}
Rectangle ReadRectangle(Stream& in) {
    Rectangle r;
    r.first = ReadPoint(in);
    r.second = ReadPoint(in);
    return r;
}
// Eight bytes per element: the two coordinates.
std::vector<Point> ReadPoints(Stream& in) {
    return in.List(8, [&] { return ReadPoint(in); });
}

// Fields are in file order. signalCondition stays empty for files older than version 102.
struct Port {
    std::string name, dataType;
    Point position;
    std::string defaultValue, eventType, signalCondition;
};
// In the file, connections are followed by three values that the reader only checks and the writer
// writes back as constants.
struct Instance {
    std::string module, name, templateArguments;
    Point position;
    std::map<std::string, std::string> connections;
};
// Fields are in file order. The default of type is only what it holds before a read overwrites it.
struct Wire {
    std::string net, dataType, initialValue;
    std::int32_t type = 2;
    std::vector<Point> points, junctions;
    Point label;
    Rectangle bounds;
    std::string eventType, signalCondition;
};
// Serves both the print list and the handler list, which share one record layout. triggers is a
// set, so it holds names in byte order.
struct Handler {
    std::string name;
    Point position;
    std::set<std::string> triggers;
    std::int32_t actionType = 0;
};
// stackSize exists only in files from version 203 on and stays 0 before that.
struct Function {
    std::string name;
    Point position;
    bool fiber = false;
    std::int32_t stackSize = 0;
};
struct Text {
    std::vector<std::string> lines;
    Point position;
    std::int32_t type = 0;
};

struct ModuleFile {
    std::uint32_t version = 0;
    std::string name, templateParameters;
    std::vector<Port> inPorts, outPorts, genericPorts;
    std::vector<Instance> instances;
    std::vector<Wire> wires;
    std::vector<Handler> prints, handlers;
    std::vector<Function> functions;
    std::vector<Text> texts;
    Rectangle bounds;
    Point symbolSize;
    std::int32_t reserved = 0, pageWidth = 1, pageHeight = 1;
    bool publicPorts = false, test = false, inlineFunctions = true;
    std::string traceFile, additionalIncludes, logFile, identifier;
    std::uint64_t headerTime = 0, sourceTime = 0;
};

// Fields are read strictly in file order. A missing or extra field shifts every later one, which
// shows up as a wrong value or as bytes left over at the end.
Port ReadPort(Stream& in) {
    Port p;
    p.name = in.String();
    p.dataType = in.String();
    p.position = ReadPoint(in);
    p.defaultValue = in.String();
    p.eventType = in.String();
    if (in.version >= 102) p.signalCondition = in.String();
    return p;
}

Instance ReadInstance(Stream& in) {
    Instance i;
    i.module = in.String();
    i.name = in.String();
    i.templateArguments = in.String();
    i.position = ReadPoint(in);
    i.connections = in.StringMap();
    // These three values are expected to be an empty string, false and zero. EXPECT rather than
    // ASSERT lets reading go on, so the end-of-file check still runs.
    EXPECT_EQ(in.String(), "");
    EXPECT_FALSE(in.Bool());
    EXPECT_EQ(in.I32(), 0);
    return i;
}

Wire ReadWire(Stream& in) {
    Wire w;
    w.net = in.String();
    w.dataType = in.String();
    w.initialValue = in.String();
    // type sits between the strings and the point lists. Its numbers are compared with the
    // expected nets as they stand.
    w.type = in.I32();
    w.points = ReadPoints(in);
    w.junctions = ReadPoints(in);
    w.label = ReadPoint(in);
    w.bounds = ReadRectangle(in);
    w.eventType = in.String();
    if (in.version >= 102) w.signalCondition = in.String();
    return w;
}

// Reads a name, a position, a trigger set and an action type: 20 bytes at the fewest.
Handler ReadHandler(Stream& in) {
    Handler h;
    h.name = in.String();
    h.position = ReadPoint(in);
    h.triggers = in.StringSet();
    h.actionType = in.I32();
    return h;
}

Function ReadFunction(Stream& in) {
    Function f;
    f.name = in.String();
    f.position = ReadPoint(in);
    f.fiber = in.Bool();
    // Files before 203 carry no stack size, so it stays 0.
    if (in.version >= 203) f.stackSize = in.I32();
    return f;
}

Text ReadText(Stream& in) {
    Text t;
    t.lines = in.Strings();
    t.position = ReadPoint(in);
    t.type = in.I32();
    return t;
}

// Reads a whole module file and throws when anything follows the last field, so a field the page
// leaves out shows up here rather than being skipped.
ModuleFile ReadModuleFile(const std::string& path) {
    Stream in(FileBytes(path));
    ModuleFile m;
    m.version = in.version;
    m.name = in.String();
    m.templateParameters = in.String();
    // Each fewest figure sums the smallest encodings of the fields read at every version. An
    // instance takes 4+4+4 for three strings, 8 for a point, 4 for an empty map, then 4+1+4 for
    // the trailing string, flag and word: 33 in all.
    m.inPorts = in.List(28, [&] { return ReadPort(in); });
    m.outPorts = in.List(28, [&] { return ReadPort(in); });
    m.genericPorts = in.List(28, [&] { return ReadPort(in); });
    m.instances = in.List(33, [&] { return ReadInstance(in); });
    // A wire's 52 are three strings and its type (16), two empty point lists (8), the label (8),
    // the bounds (16) and the event type (4).
    m.wires = in.List(52, [&] { return ReadWire(in); });
    m.prints = in.List(20, [&] { return ReadHandler(in); });
    m.handlers = in.List(20, [&] { return ReadHandler(in); });
    m.functions = in.List(13, [&] { return ReadFunction(in); });
    m.texts = in.List(16, [&] { return ReadText(in); });
    // The trailing fields in the page's order. The identifier is gated from 200 and the two file
    // times from 201.
    m.bounds = ReadRectangle(in);
    m.symbolSize = ReadPoint(in);
    m.reserved = in.I32();
    m.pageWidth = in.I32();
    m.pageHeight = in.I32();
    m.publicPorts = in.Bool();
    m.test = in.Bool();
    m.traceFile = in.String();
    m.inlineFunctions = in.Bool();
    m.additionalIncludes = in.String();
    m.logFile = in.String();
    if (in.version >= 200) m.identifier = in.String();
    if (in.version >= 201) {
        // Both times are 64-bit words read whole. The tests bound them between the years 2000 and
        // 2200 to catch swapped or truncated halves.
        m.headerTime = in.FileTime();
        m.sourceTime = in.FileTime();
    }
    if (!in.AtEnd()) throw std::runtime_error(path + " holds bytes after its last field");
    return m;
}

struct ProjectFile {
    std::uint32_t version = 0;
    std::vector<std::string> modules;
    std::set<std::string> packages;
    std::string identifier;
    // Include folders, library folders, libraries and defines, each per configuration 0 to 4.
    std::vector<std::vector<std::string>> lists;
};

// Module names keep file order, which the tests compare with kExampleModules by index.
ProjectFile ReadProjectFile(const std::string& path) {
    Stream in(FileBytes(path));
    ProjectFile p;
    p.version = in.version;
    p.modules = in.Strings();
    p.packages = in.StringSet();
    if (in.version >= 200) p.identifier = in.String();
    // Four lists of five strings, each present only from its version: the first two from 201, the
    // third from 202, the fourth from 207. An older file still gets four lists of five empty
    // strings, so the writer always has 20 entries to write.
    for (const std::uint32_t from : {201u, 201u, 202u, 207u}) {
        std::vector<std::string> entries(5);
        if (in.version >= from)
            for (std::string& entry : entries) entry = in.String();
        p.lists.push_back(std::move(entries));
    }
    if (!in.AtEnd()) throw std::runtime_error(path + " holds bytes after its last field");
    return p;
}

using Samples = std::vector<std::pair<std::uint32_t, double>>;
using Traces = std::vector<std::pair<std::string, Samples>>;  // in the file's order

// Accepts only version 200 with the tag and the two widths. It then reads named traces with their
// samples in file order and requires every name to be distinct.
Traces ReadTraceFile(const std::string& path) {
    Stream in(FileBytes(path));
    if (in.version != 200) throw std::runtime_error("not a trace file: version");
    // The operands run left to right and stop at the first mismatch, so a wrong tag throws before
    // the widths are read. The widths 4 and 8 match each sample's 32-bit time and 64-bit value.
    if (in.String() != "QNTRACE" || in.U32() != 4 || in.U32() != 8)
        throw std::runtime_error("not a trace file: tag or widths");
    Traces traces;
    std::set<std::string> names;
    // Eight bytes per trace: a name's length word and its sample count.
    for (std::uint32_t n = in.Count(8); n > 0; --n) {
        std::string name = in.String();
        if (!names.insert(name).second) throw std::runtime_error("a trace named twice: " + name);
        Samples samples;
        // Twelve bytes per sample: a 32-bit time and a 64-bit value.
        for (std::uint32_t m = in.Count(12); m > 0; --m) {
            // The time is read in its own statement so it comes before the value; argument order
            // inside emplace_back would not guarantee that.
            const std::uint32_t time = in.U32();
            samples.emplace_back(time, in.F64());
        }
        traces.emplace_back(std::move(name), std::move(samples));
    }
    if (!in.AtEnd()) throw std::runtime_error(path + " holds bytes after its last trace");
    return traces;
}

// The writer beside the reader, as another program would write the files from the page.
class Sink {
public:
    // Always writes the first tag word and then the version, so only files beginning with that tag
    // can come back byte for byte.
    explicit Sink(std::uint32_t version) {
        U32(0xFACE2010u);
        U32(version);
    }
    const std::string& Bytes() const { return bytes_; }

    // Low byte first, mirroring Stream::Unsigned. Bits above size bytes are dropped.
    void Unsigned(std::uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void U32(std::uint32_t value) { Unsigned(value, 4); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    // Copies the bit pattern exactly as the reader does, so a value that was read reproduces its
    // eight bytes.
    void F64(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Unsigned(bits, 8);
    }
    void Bool(bool value) { bytes_ += value ? '\1' : '\0'; }
    // A length word, then the raw bytes with no terminator.
    void String(const std::string& text) {
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_ += text;
    }
    // A std::set and a std::map of std::string hold their strings in ascending byte-wise order.
    template <typename Strings>
    void StringList(const Strings& strings) {
        // The count comes first. A vector keeps its order here, while a set gives ascending order.
        U32(static_cast<std::uint32_t>(strings.size()));
        for (const std::string& text : strings) String(text);
    }
    // Each key is written before its value, in the map's ascending key order.
    void StringMap(const std::map<std::string, std::string>& entries) {
        U32(static_cast<std::uint32_t>(entries.size()));
        for (const auto& [key, value] : entries) {
            String(key);
            String(value);
        }
    }
    // Writes the count, then each element through write, mirroring Stream::List.
    template <typename Item, typename Write>
    void List(const std::vector<Item>& items, Write write) {
        U32(static_cast<std::uint32_t>(items.size()));
        for (const Item& item : items) write(item);
    }
    void Coordinates(const Point& p) {
        I32(p.x);
        I32(p.y);
    }
    void Corners(const Rectangle& r) {
        Coordinates(r.first);
        Coordinates(r.second);
    }
    // A point list is its count followed by each point's coordinates.
    void PointList(const std::vector<Point>& points) {
        List(points, [&](const Point& p) { Coordinates(p); });
    }

private:
    std::string bytes_;
};

// Writes the identifier and all twenty list entries whatever the version, so it reproduces only
// files whose version carries them all, as the example's 207 does.
std::string ProjectFileBytes(const ProjectFile& p) {
    Sink out(p.version);
    out.StringList(p.modules);
    out.StringList(p.packages);
    out.String(p.identifier);
    for (const std::vector<std::string>& entries : p.lists)
        for (const std::string& entry : entries) out.String(entry);
    return out.Bytes();
}

// Writes every gated field unconditionally: signal conditions, stack sizes, the identifier and
// both times. Its bytes therefore match only files of version 203 or later.
std::string ModuleFileBytes(const ModuleFile& m) {
    Sink out(m.version);
    // The port and handler writers are shared, by the three port lists and by the print and
    // handler lists, as on the reading side.
    const auto port = [&](const Port& p) {
        out.String(p.name);
        out.String(p.dataType);
        out.Coordinates(p.position);
        out.String(p.defaultValue);
        out.String(p.eventType);
        out.String(p.signalCondition);
    };
    const auto handler = [&](const Handler& h) {
        out.String(h.name);
        out.Coordinates(h.position);
        out.StringList(h.triggers);
        out.I32(h.actionType);
    };
    out.String(m.name);
    out.String(m.templateParameters);
    out.List(m.inPorts, port);
    out.List(m.outPorts, port);
    out.List(m.genericPorts, port);
    out.List(m.instances, [&](const Instance& i) {
        out.String(i.module);
        out.String(i.name);
        out.String(i.templateArguments);
        out.Coordinates(i.position);
        out.StringMap(i.connections);
        // The three constants the reader expects after an instance's connections.
        out.String("");
        out.Bool(false);
        out.I32(0);
    });
    out.List(m.wires, [&](const Wire& w) {
        out.String(w.net);
        out.String(w.dataType);
        out.String(w.initialValue);
        out.I32(w.type);
        out.PointList(w.points);
        out.PointList(w.junctions);
        out.Coordinates(w.label);
        out.Corners(w.bounds);
        out.String(w.eventType);
        out.String(w.signalCondition);
    });
    out.List(m.prints, handler);
    out.List(m.handlers, handler);
    out.List(m.functions, [&](const Function& f) {
        out.String(f.name);
        out.Coordinates(f.position);
        out.Bool(f.fiber);
        out.I32(f.stackSize);
    });
    out.List(m.texts, [&](const Text& t) {
        out.StringList(t.lines);
        out.Coordinates(t.position);
        out.I32(t.type);
    });
    out.Corners(m.bounds);
    out.Coordinates(m.symbolSize);
    out.I32(m.reserved);
    out.I32(m.pageWidth);
    out.I32(m.pageHeight);
    out.Bool(m.publicPorts);
    out.Bool(m.test);
    out.String(m.traceFile);
    out.Bool(m.inlineFunctions);
    out.String(m.additionalIncludes);
    out.String(m.logFile);
    out.String(m.identifier);
    out.Unsigned(m.headerTime, 8);
    out.Unsigned(m.sourceTime, 8);
    return out.Bytes();
}

// Always version 200 with the tag and widths the reader demands. Traces and samples go out in
// vector order, which the test compares with the file's order.
std::string TraceFileBytes(const Traces& traces) {
    Sink out(200);
    out.String("QNTRACE");
    out.U32(4);
    out.U32(8);
    out.List(traces, [&](const std::pair<std::string, Samples>& trace) {
        out.String(trace.first);
        out.List(trace.second, [&](const std::pair<std::uint32_t, double>& sample) {
            out.U32(sample.first);
            out.F64(sample.second);
        });
    });
    return out.Bytes();
}

// The lines of a generated text file, which ends every line in CRLF; false in crlfOnly when a line
// ends otherwise. A last line without a line end is a line.
std::vector<std::string> CrlfLines(const std::string& text, bool& crlfOnly) {
    std::vector<std::string> lines;
    // Starts true and can only turn false.
    crlfOnly = true;
    std::size_t start = 0;
    while (start < text.size()) {
        // Each round takes the text up to the next LF. "a\r\nb" gives "a" and "b" with crlfOnly
        // still true; "a\nb" gives the same lines but turns it false.
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        // An LF at a line's start, or after anything but CR, is a bare line end.
        if (lf == start || text[lf - 1] != '\r') crlfOnly = false;
        // A single CR before the LF belongs to the line end and is dropped. The lf > start guard
        // stops an empty line from reading the byte before it, which at position 0 would be out of
        // range.
        lines.push_back(text.substr(start, lf - start - (lf > start && text[lf - 1] == '\r')));
        // Text ending in a line end adds no empty last line.
        start = lf + 1;
    }
    // A CR left inside a line, as in "a\r\r\n", also counts as a line not ending in plain CRLF.
    for (const std::string& line : lines)
        if (line.find('\r') != std::string::npos) crlfOnly = false;
    return lines;
}

constexpr const char* kRegionStart = "#pragma region ORN User Code";
constexpr const char* kRegionEnd = "#pragma endregion";

// True only when the whole line equals the marker, ignoring letter case. A leading space, a
// trailing space or a stray CR makes it no marker.
bool IsMarker(const std::string& line, const char* marker) {
    if (line.size() != std::strlen(marker)) return false;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) !=
            std::tolower(static_cast<unsigned char>(marker[i])))
            return false;
    return true;
}

// The region's lines: after the first start marker, before the last end marker after it.
struct Region {
    // Indices of the start and end marker lines. Both stay 0, and complete stays false, when no
    // end marker follows the first start.
    std::size_t start = 0, end = 0;
    bool complete = false;
};
// Only the first start marker counts, because the outer loop breaks after it whether or not an end
// follows. The end is searched from the last line backwards: with a start at index 2 and ends at 5
// and 9, the region spans indices 3 to 8 and the end at 5 lies inside it.
Region FindRegion(const std::vector<std::string>& lines) {
    Region region;
    for (std::size_t i = 0; i < lines.size() && !region.complete; ++i) {
        if (!IsMarker(lines[i], kRegionStart)) continue;
        // j - 1 runs from the last index down to i + 1, so an end marker on the very next line
        // gives an empty region.
        for (std::size_t j = lines.size(); j > i + 1; --j)
            if (IsMarker(lines[j - 1], kRegionEnd)) {
                region = {i, j - 1, true};
                break;
            }
        break;
    }
    return region;
}

const std::string kExample = ORN_EXAMPLE_DIR;

// What the example's modules hold, as its maker draws them.
struct ExpectedModule {
    const char* name;
    bool test;
    const char* traceFile;
    const char* logFile;
    std::vector<const char*> inPorts;
    std::vector<const char*> outPorts;
    // Each handler's name, action type and trigger set. The header test looks for bodies only of
    // handlers with action type 0.
    std::vector<std::tuple<const char*, std::int32_t, std::set<std::string>>> handlers;
    std::vector<std::pair<const char*, bool>> functions;     // name, fiber
    std::vector<std::pair<const char*, std::int32_t>> nets;  // net name, wire type
};

// In the order demo.orn lists the modules, which the tests check by index.
const std::vector<ExpectedModule> kExampleModules = {
    {"Counter",
     false,
     "",
     "",
     {"tick"},
     {"count"},
     {{"OnTick", 0, {"tick"}}},
     {{"Pulse", true}, {"Watch", false}},
     {}},
    {"TestDemo",
     true,
     "TestDemo.trc",
     "TestDemo.log",
     {},
     {},
     {{"LogCounts", 1, {"counts"}}, {"TraceAll", 2, {"counts", "phase", "ticks"}}},
     {{"Drive", true}},
     {{"ticks", 2}, {"counts", 1}, {"phase", 7}}},
};

// 2000-01-01 in file-time units: a time written with its words swapped or cut to 32 bits would
// lie far from the years around now.
constexpr std::uint64_t kYear2000 = 125911584000000000ull;
// Adds two hundred 365-day years at ten million file-time units a second, as the product spells
// out. Leap days are left out, which only lowers the bound slightly.
constexpr std::uint64_t kYear2200 = kYear2000 + 200ull * 365 * 24 * 3600 * 10000000ull;

TEST(ExampleProjectRead, TheProjectFileListsTheModulesAndEndsAfterItsLists) {
    const ProjectFile project = ReadProjectFile(kExample + "/demo.orn");
    // Version 207 carries every gated project field, so all four lists are read.
    EXPECT_EQ(project.version, 207u);
    EXPECT_THAT(project.modules, ElementsAre("Counter", "TestDemo"));
    EXPECT_THAT(project.packages, IsEmpty());
    EXPECT_EQ(project.identifier.size(), 36u);
    EXPECT_EQ(project.identifier.find_first_not_of("0123456789abcdef-"), std::string::npos);
    // In the 36-character form, index 14 is the first digit of the third group.
    EXPECT_EQ(project.identifier[14], '4') << "a version-4 identifier";
    for (const std::vector<std::string>& list : project.lists)
        EXPECT_THAT(list, ElementsAre("", "", "", "", "")) << "the example sets no list";
}

TEST(ExampleProjectRead, EachModuleFileReadsWholeWithTheElementsDrawn) {
    const ProjectFile project = ReadProjectFile(kExample + "/demo.orn");
    ASSERT_EQ(project.modules.size(), kExampleModules.size());
    // Seeded with the project's identifier, so each module's identifier must differ from it as
    // well as from the other modules'.
    std::set<std::string> identifiers{project.identifier};
    for (std::size_t k = 0; k < kExampleModules.size(); ++k) {
        const ExpectedModule& expected = kExampleModules[k];
        SCOPED_TRACE(expected.name);
        ASSERT_EQ(project.modules[k], expected.name);
        const ModuleFile m = ReadModuleFile(kExample + "/" + project.modules[k] + ".ornmod");
        EXPECT_EQ(m.version, 207u);
        EXPECT_EQ(m.name, expected.name);
        EXPECT_EQ(m.test, expected.test);
        EXPECT_EQ(m.traceFile, expected.traceFile);
        EXPECT_EQ(m.logFile, expected.logFile);
        EXPECT_EQ(m.templateParameters, "");
        EXPECT_EQ(m.additionalIncludes, "");
        EXPECT_TRUE(m.inlineFunctions);
        EXPECT_FALSE(m.publicPorts);
        EXPECT_EQ(m.reserved, 0);
        EXPECT_EQ(m.pageWidth, 1);
        EXPECT_EQ(m.pageHeight, 1);
        EXPECT_TRUE(identifiers.insert(m.identifier).second) << "every identifier its own";
        EXPECT_EQ(m.identifier.size(), 36u);
        for (const std::uint64_t time : {m.headerTime, m.sourceTime}) {
            EXPECT_GT(time, kYear2000);
            EXPECT_LT(time, kYear2200);
        }

        // Collects port names in file order and checks each port's data type along the way.
        const auto names = [](const std::vector<Port>& ports) {
            std::vector<std::string> list;
            for (const Port& p : ports) {
                EXPECT_EQ(p.dataType, "int") << p.name;
                list.push_back(p.name);
            }
            return list;
        };
        EXPECT_EQ(names(m.inPorts),
                  std::vector<std::string>(expected.inPorts.begin(), expected.inPorts.end()));
        EXPECT_EQ(names(m.outPorts),
                  std::vector<std::string>(expected.outPorts.begin(), expected.outPorts.end()));
        EXPECT_THAT(m.genericPorts, IsEmpty());
        EXPECT_THAT(m.prints, IsEmpty());
        EXPECT_THAT(m.texts, IsEmpty());

        // ASSERT keeps the index loop below from running past the expected list.
        ASSERT_EQ(m.handlers.size(), expected.handlers.size());
        for (std::size_t i = 0; i < m.handlers.size(); ++i) {
            const auto& [name, type, triggers] = expected.handlers[i];
            EXPECT_EQ(m.handlers[i].name, name);
            EXPECT_EQ(m.handlers[i].actionType, type);
            // Sets compare equal regardless of the order the triggers were listed in.
            EXPECT_EQ(m.handlers[i].triggers, triggers);
        }
        ASSERT_EQ(m.functions.size(), expected.functions.size());
        for (std::size_t i = 0; i < m.functions.size(); ++i) {
            EXPECT_EQ(m.functions[i].name, expected.functions[i].first);
            EXPECT_EQ(m.functions[i].fiber, expected.functions[i].second);
            EXPECT_EQ(m.functions[i].stackSize, 0);
        }
        // Nets in file order, each paired with its wire type, compared whole below.
        std::vector<std::pair<std::string, std::int32_t>> nets;
        for (const Wire& w : m.wires) {
            nets.emplace_back(w.net, w.type);
            EXPECT_EQ(w.dataType, "int");
            // A wire is an orthogonal line.
            ASSERT_GE(w.points.size(), 2u);
            // Consecutive points share x or y, so every segment is horizontal or vertical.
            for (std::size_t i = 1; i < w.points.size(); ++i)
                EXPECT_TRUE(w.points[i].x == w.points[i - 1].x ||
                            w.points[i].y == w.points[i - 1].y);
        }
        EXPECT_EQ(nets, (std::vector<std::pair<std::string, std::int32_t>>(expected.nets.begin(),
                                                                           expected.nets.end())));
        // The bounds enclose what is drawn.
        EXPECT_LT(m.bounds.first.x, m.bounds.second.x);
        EXPECT_LT(m.bounds.first.y, m.bounds.second.y);
    }
}

TEST(ExampleProjectRead, TheTestModuleInstantiatesCounterOnItsNets) {
    const ModuleFile test = ReadModuleFile(kExample + "/TestDemo.ornmod");
    ASSERT_EQ(test.instances.size(), 1u);
    const Instance& counter = test.instances[0];
    EXPECT_EQ(counter.module, "Counter");
    EXPECT_EQ(counter.name, "counter");
    EXPECT_EQ(counter.templateArguments, "");
    EXPECT_EQ(counter.position, (Point{160, 64}));
    // The keys are Counter's port names and the values are TestDemo's nets. The lines below check
    // that both ports exist in Counter.
    EXPECT_EQ(counter.connections,
              (std::map<std::string, std::string>{{"count", "counts"}, {"tick", "ticks"}}));
    // The port the instance names exists in the instantiated module.
    const ModuleFile module = ReadModuleFile(kExample + "/Counter.ornmod");
    EXPECT_EQ(module.inPorts.at(0).name, "tick");
    EXPECT_EQ(module.outPorts.at(0).name, "count");
}

// What was read, written back by the page's rules, gives the designer's files byte for byte: a
// program can write them from the page as well as read them.
TEST(ExampleProjectRead, WritingBackWhatWasReadGivesTheSameBytes) {
    EXPECT_EQ(ProjectFileBytes(ReadProjectFile(kExample + "/demo.orn")),
              FileBytes(kExample + "/demo.orn"));
    for (const ExpectedModule& expected : kExampleModules) {
        const std::string path = kExample + "/" + expected.name + ".ornmod";
        SCOPED_TRACE(path);
        EXPECT_EQ(ModuleFileBytes(ReadModuleFile(path)), FileBytes(path));
    }
}

// The generated files beside the module files: CRLF throughout, one complete region, in the
// header just before the class's end and holding the bodies of the plain handlers and the
// functions, in the source at its very end without a line end.
TEST(ExampleProjectRead, GeneratedFilesKeepTheUserCodeRegionWhereThePageSays) {
    for (const ExpectedModule& expected : kExampleModules) {
        for (const char* extension : {".h", ".cpp"}) {
            const std::string path = kExample + "/" + expected.name + extension;
            SCOPED_TRACE(path);
            const std::string text = FileBytes(path);
            bool crlfOnly = false;
            // Lines are split on LF, with crlfOnly reporting any line end that is not exactly
            // CRLF.
            const std::vector<std::string> lines = CrlfLines(text, crlfOnly);
            EXPECT_TRUE(crlfOnly);
            const Region region = FindRegion(lines);
            ASSERT_TRUE(region.complete);
            if (std::string(extension) == ".h") {
                // In the header, the line right after the end marker must close the class.
                ASSERT_LT(region.end + 1, lines.size());
                EXPECT_EQ(lines[region.end + 1], "};");
                // Only the lines strictly between the two markers.
                const std::vector<std::string> code(lines.begin() + region.start + 1,
                                                    lines.begin() + region.end);
                std::vector<std::string> bodies;
                // A body line, a tab then "void name()", is expected for each handler of action
                // type 0 and for every function.
                for (const auto& [name, type, triggers] : expected.handlers)
                    if (type == 0) bodies.push_back(name);
                for (const auto& [name, fiber] : expected.functions) bodies.push_back(name);
                for (const std::string& name : bodies)
                    EXPECT_THAT(code, ::testing::Contains("\tvoid " + name + "()"));
            } else {
                // In the source the end marker is the last line, and the text stops right after
                // it.
                EXPECT_EQ(region.end + 1, lines.size());
                EXPECT_TRUE(text.ends_with(kRegionEnd)) << "no line end after the last marker";
            }
        }
    }
}

TEST(ExampleProjectRead, TheProjectHeaderIncludesTheOwnModulesThatAreNoTests) {
    bool crlfOnly = false;
    const std::vector<std::string> lines = CrlfLines(FileBytes(kExample + "/demo.h"), crlfOnly);
    EXPECT_TRUE(crlfOnly);
    std::vector<std::string> includes;
    for (const std::string& line : lines)
        if (line.starts_with("#include ")) includes.push_back(line);
    // TestDemo is a test module and gets no include; Counter's follows orn.h.
    EXPECT_THAT(includes, ElementsAre("#include \"orn.h\"", "#include \"Counter.h\""));
}

// Trace names as the page gives their order: ascending bytes, so "top.Level" before "top.half".
// "pulse" has no point and goes into the VCD scope "traces"; it gets two samples at some times.
constexpr const char* kTraceLog = "traced.txt";

// Runs a small model whose fiber notes pulse values and sets two signals. A handler registered on
// both signals notes their values under the module's name. Every noted sample goes both to the
// kernel's trace file and to a text log, so the test can compare the file with what was noted.
void RunTracedModel(const std::string& folder) {
    struct Traced : ORN::Module {
        ORN::Signal<int> level;
        ORN::Signal<double> half;
        std::ofstream log;
        int next = 0;
        explicit Traced(const std::string& folder) : Module("top"), log(folder + "/" + kTraceLog) {
            Handler(&Traced::Trace) << level << half;
            MakeFiber(&Traced::Drive);
        }
        // The value is logged in hexfloat so that strtod reads it back exactly.
        void Note(const std::string& name, double value) {
            ORN::GetTraceFile().Add(name, ORN::GetSimTime(), value);
            log << name << '\t' << ORN::GetSimTime().Get() << '\t' << std::hexfloat << value
                << '\n';
        }
        void Trace() {
            Note(GetName() + ".Level", level.Read());
            Note(GetName() + ".half", half.Read());
        }
        void Drive() {
            ++next;
            // On even rounds pulse gets two samples at one time, as the CSV test requires. For
            // next = 2 these are -2 and then 2000000, which NumberText writes as 2e+06.
            if (next % 2 == 0) Note("pulse", -next);
            Note("pulse", next * 1000000.0);
            level = next;
            // half takes fractional values such as 0.5.
            half = next / 2.0;
            ORN::Wait(ORN::Tick * 3);
        }
    } model(folder);
    // The trace file is named before Run.
    ORN::SetTraceFile(folder + "/run.trace");
    ORN::Run(ORN::Tick * 20, ORN::Sec * 20);
    // Closing flushes the log before the process ends.
    model.log.close();
    ORN::Close();
}

// Runs the model once per process and shares its folder among the tests.
class KernelTraceRead : public ::testing::Test {
protected:
    // Once per test program, inside the first test that asks; in a folder of that test's own,
    // since ctest runs each test in a process of its own, side by side.
    void SetUp() override {
        // folder_ is static, so later tests in the same process reuse the first run.
        if (!folder_.empty()) return;
        // Named after the first test so that separate test processes never share a folder.
        const std::string folder = std::string(ORN_TEST_BINARY_DIR) + "/formats-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Cleared first so files from an earlier run cannot pass for this one's.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The kernel writes the file at the program's exit, as a model's test program does.
        ASSERT_EXIT(
            {
                RunTracedModel(folder);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        // Set only after the child exits with code 0. If it does not, the ASSERT returns before
        // this line and the next test runs the model again.
        folder_ = folder;
    }

    static std::string Path(const std::string& name) { return folder_ + "/" + name; }

    // What the model traced, by name, in the order of its calls.
    static std::map<std::string, Samples> Noted() {
        // Each log line is a name, a tab, a decimal time, a tab and a hexfloat value.
        std::map<std::string, Samples> noted;
        std::ifstream in(Path(kTraceLog));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, time, value;
            std::getline(fields, name, '\t');
            std::getline(fields, time, '\t');
            std::getline(fields, value);
            // std::map groups the samples by name, while each name's samples stay in the order
            // they were noted.
            noted[name].emplace_back(std::stoul(time), std::strtod(value.c_str(), nullptr));
        }
        return noted;
    }

    static inline std::string folder_;
};

TEST_F(KernelTraceRead, TheFileHoldsEveryTracedSampleUnderItsNameInByteOrder) {
    const Traces traces = ReadTraceFile(Path("run.trace"));
    const std::map<std::string, Samples> noted = Noted();
    std::vector<std::string> names;
    for (const auto& [name, samples] : traces) names.push_back(name);
    // Names come in ascending byte order: pulse first, then top.Level before top.half, since 'L'
    // sorts before 'h'.
    EXPECT_THAT(names, ElementsAre("pulse", "top.Level", "top.half"));
    for (const auto& [name, samples] : traces) {
        SCOPED_TRACE(name);
        ASSERT_EQ(noted.count(name), 1u);
        EXPECT_EQ(samples, noted.at(name));
        // At least three samples per trace.
        EXPECT_GE(samples.size(), 3u);
    }
    // The trace file must also write back byte for byte.
    EXPECT_EQ(TraceFileBytes(traces), FileBytes(Path("run.trace")));
}

// The shortest text of a value, as the page gives it.
std::string NumberText(double value) {
    // Whole values below 2^53 in magnitude, where every integer is exact, are written as the
    // shorter of plain digits and scientific form. Anything else goes to to_chars.
    if (value > -9007199254740992.0 && value < 9007199254740992.0 &&
        static_cast<double>(static_cast<long long>(value)) == value) {
        const long long whole = static_cast<long long>(value);
        std::string digits = std::to_string(whole < 0 ? -whole : whole);
        // signbit rather than whole < 0 gives -0.0 the text "-0".
        std::string sign = std::signbit(value) ? "-" : "";
        std::size_t significant = digits.size();
        while (significant > 1 && digits[significant - 1] == '0') --significant;
        // Length of the scientific form without the sign: the significant digits, a point when
        // there is more than one, and four for "e+" and two exponent digits. 1000000 has 7 digits
        // and 1 significant, 5 < 7, giving 1e+06. 12000000 gives 7 < 8, so 1.2e+07; 100 gives 5 ≥
        // 3 and stays 100.
        const std::size_t scientific = significant + (significant > 1 ? 1 : 0) + 4;
        // A tie keeps the plain digits: 10000 and 1e+04 both take 5 characters, so 10000 is
        // written.
        if (scientific >= digits.size()) return sign + digits;
        std::string text = sign + digits[0];
        if (significant > 1) text += "." + digits.substr(1, significant - 1);
        const std::size_t exponent = digits.size() - 1;
        // The exponent has at least two digits, as in 1e+06 and 1e+10.
        return text + "e+" + (exponent < 10 ? "0" : "") + std::to_string(exponent);
    }
    char buffer[64];
    // With no format argument, to_chars writes the shortest text that reads back to the same
    // double.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Per trace, a line with its name and sample count, then one "time value" line per sample, every
// line ending in LF.
std::string DumpOf(const Traces& traces) {
    std::string text;
    for (const auto& [name, samples] : traces) {
        text += name + " " + std::to_string(samples.size()) + "\n";
        for (const auto& [time, value] : samples)
            text += std::to_string(time) + " " + NumberText(value) + "\n";
    }
    return text;
}

// One column per trace after time, and rows for each time any trace has a sample. When a trace has
// several samples at one time, that time gets several rows. A trace with no new value repeats the
// last value it showed, or leaves the cell empty before its first sample.
std::string CsvOf(const Traces& traces) {
    std::string text = "time";
    for (const auto& [name, samples] : traces) text += "," + name;
    text += "\n";
    // Sorted union of every trace's sample times.
    std::set<std::uint32_t> moments;
    for (const auto& [name, samples] : traces)
        for (const auto& [time, value] : samples) moments.insert(time);
    // next only moves forward, so each trace's samples must come in ascending time.
    std::vector<std::size_t> next(traces.size(), 0);
    std::vector<std::string> held(traces.size());
    for (const std::uint32_t t : moments) {
        std::vector<std::vector<double>> here(traces.size());
        std::size_t rows = 0;
        for (std::size_t k = 0; k < traces.size(); ++k) {
            const Samples& samples = traces[k].second;
            while (next[k] < samples.size() && samples[next[k]].first == t)
                here[k].push_back(samples[next[k]++].second);
            rows = std::max(rows, here[k].size());
        }
        for (std::size_t r = 0; r < rows; ++r) {
            text += std::to_string(t);
            for (std::size_t k = 0; k < traces.size(); ++k) {
                if (r < here[k].size()) {
                    const std::string value = NumberText(here[k][r]);
                    // held keeps only a trace's last value at t. With pulse -2 and 2e+06 and
                    // top.Level 2 all at t, the rows are "t,-2,2" and "t,2e+06,2", and later rows
                    // repeat 2e+06 for pulse.
                    if (r + 1 == here[k].size()) held[k] = value;
                    text += "," + value;
                } else {
                    text += "," + held[k];
                }
            }
            text += "\n";
        }
    }
    return text;
}

// Sorts traces into scopes by the text before their first point. Each trace gets a one-character
// code from its index, then the last value of each trace is written at each time, times ascending.
std::string VcdOf(const Traces& traces) {
    // Every name here is plain and distinct, and fewer than 94 traces take one-character codes.
    std::string text = "$version tracer $end\n$timescale 1 ns $end\n";
    std::vector<std::pair<std::string, std::vector<std::pair<std::size_t, std::string>>>> scopes;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const std::string& name = traces[k].first;
        const std::size_t point = name.find('.');
        // pulse, top.Level and top.half give scope traces holding pulse as '!', and scope top
        // holding Level as '"' and half as '#'.
        const std::string scope = point == std::string::npos ? "traces" : name.substr(0, point);
        const std::string variable = point == std::string::npos ? name : name.substr(point + 1);
        auto found = std::find_if(scopes.begin(), scopes.end(),
                                  [&](const auto& entry) { return entry.first == scope; });
        // New scopes are appended, so scopes keep the order in which they first appear.
        if (found == scopes.end()) found = scopes.insert(scopes.end(), {scope, {}});
        found->second.emplace_back(k, variable);
    }
    const auto code = [](std::size_t k) { return std::string(1, static_cast<char>('!' + k)); };
    for (const auto& [scope, variables] : scopes) {
        text += "$scope module " + scope + " $end\n";
        for (const auto& [k, variable] : variables)
            text += "$var real 64 " + code(k) + " " + variable + " $end\n";
        text += "$upscope $end\n";
    }
    text += "$enddefinitions $end\n";
    // A later sample at the same time overwrites an earlier one. pulse's -2 and 2e+06 at one time
    // give only r2e+06.
    std::map<std::uint32_t, std::map<std::size_t, double>> last;  // the last sample at each time
    for (std::size_t k = 0; k < traces.size(); ++k)
        for (const auto& [time, value] : traces[k].second) last[time][k] = value;
    for (const auto& [time, values] : last) {
        text += "#" + std::to_string(time) + "\n";
        // Within a time, traces are written in index order.
        for (const auto& [k, value] : values)
            text += "r" + NumberText(value) + " " + code(k) + "\n";
    }
    return text;
}

// The trace viewer's command line on the kernel's file, against the texts the page describes.
TEST_F(KernelTraceRead, TheViewersExportsHoldWhatThePageSays) {
#ifndef ORN_TRACER_PROGRAM
    GTEST_SKIP() << "the trace viewer is built with the window only";
#else
    const Traces traces = ReadTraceFile(Path("run.trace"));
    // True only when a trace has two consecutive samples at the same time.
    bool twiceAtOneTime = false;
    for (const auto& [name, samples] : traces)
        for (std::size_t i = 1; i < samples.size(); ++i)
            twiceAtOneTime |= samples[i].first == samples[i - 1].first;
    ASSERT_TRUE(twiceAtOneTime) << "the CSV's rows for several samples at one time are checked";

    struct Export {
        const char* option;
        std::string expected;
    };
    // Each option's expected text is built from the trace that was read.
    for (const Export& e : {Export{"--dump", DumpOf(traces)}, Export{"--csv", CsvOf(traces)},
                            Export{"--vcd", VcdOf(traces)}}) {
        SCOPED_TRACE(e.option);
        // Each export goes to its own file in the folder, named after its option.
        const std::string out = Path(std::string("export") + e.option);
        const std::vector<std::string> arguments{ORN_TRACER_PROGRAM, e.option, out,
                                                 Path("run.trace")};
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        // posix_spawn needs argv to end in a null pointer.
        argv.push_back(nullptr);
        pid_t child = 0;
        // argv[0] is used as the program's path; posix_spawn does not search PATH.
        ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The viewer must exit normally with status 0 before its file is compared.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(FileBytes(out), e.expected);
    }
#endif
}

}  // namespace
