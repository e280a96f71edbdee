#pragma once

// The one binary encoding of the project, module and trace files: a header (the u32 magic
// 0xFACE2010 and a u32 version), then values one after another, little-endian, with no tags, no
// alignment and no record lengths. The order of the fields belongs to each file's writer.
//
// Once a stream has failed it stays failed, and every later write or read is skipped without an
// error: a reader then leaves scalar and string targets as they were and empties containers.
// Header-only and free of any library, so that the kernel can write its trace file with it.

#include "util/geometry.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace QN::util {

class NoCopy {
public:
    NoCopy(const NoCopy&) = delete;
    NoCopy& operator=(const NoCopy&) = delete;

protected:
    NoCopy() = default;
    ~NoCopy() = default;
};

// The container and geometry outputs, built on the primitive outputs of Derived.
template <typename Derived>
class WriterBase {
public:
    template <typename T>
    Derived& operator<<(const Point<T>& p) {
        return Self() << p.x << p.y;
    }
    template <typename T>
    Derived& operator<<(const Rect<T>& r) {
        return Self() << r.topLeft << r.bottomRight;
    }
    // Also point lists, which are vectors of points.
    template <typename T, typename A>
    Derived& operator<<(const std::vector<T, A>& items) {
        return WriteAll(items);
    }
    // Ascending byte-wise order: std::char_traits<char> compares bytes as unsigned.
    template <typename T, typename C, typename A>
    Derived& operator<<(const std::set<T, C, A>& items) {
        return WriteAll(items);
    }
    template <typename K, typename V, typename C, typename A>
    Derived& operator<<(const std::map<K, V, C, A>& entries) {
        Self().WriteCount(entries.size());
        for (const auto& [key, value] : entries) Self() << key << value;
        return Self();
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    template <typename Container>
    Derived& WriteAll(const Container& items) {
        Self().WriteCount(items.size());
        for (const auto& item : items) Self() << item;
        return Self();
    }
};

// The fewest bytes one value of a kind can occupy in a file. A reader checks every count against
// it, so that a count the file cannot hold is refused before a single element is made: a
// corrupt or foreign file must not make the reader allocate more than a small multiple of its
// own size. Element records declare theirs beside their readers, as an overload of
// MinEncodedSize found by argument-dependent lookup; a kind without one counts as one byte.
inline constexpr std::size_t MinEncodedSize(std::type_identity<std::uint32_t>) { return 4; }
inline constexpr std::size_t MinEncodedSize(std::type_identity<std::int32_t>) { return 4; }
inline constexpr std::size_t MinEncodedSize(std::type_identity<std::uint64_t>) { return 8; }
inline constexpr std::size_t MinEncodedSize(std::type_identity<double>) { return 8; }
inline constexpr std::size_t MinEncodedSize(std::type_identity<bool>) { return 1; }
inline constexpr std::size_t MinEncodedSize(std::type_identity<std::string>) { return 4; }
template <typename T>
constexpr std::size_t MinEncodedSize(std::type_identity<Point<T>>) {
    return 2 * MinEncodedSize(std::type_identity<T>{});
}
template <typename T>
constexpr std::size_t MinEncodedSize(std::type_identity<Rect<T>>) {
    return 2 * MinEncodedSize(std::type_identity<Point<T>>{});
}
// Any container starts with its u32 count.
template <typename T, typename A>
constexpr std::size_t MinEncodedSize(std::type_identity<std::vector<T, A>>) {
    return 4;
}
template <typename T, typename C, typename A>
constexpr std::size_t MinEncodedSize(std::type_identity<std::set<T, C, A>>) {
    return 4;
}
template <typename K, typename V, typename C, typename A>
constexpr std::size_t MinEncodedSize(std::type_identity<std::map<K, V, C, A>>) {
    return 4;
}

template <typename T>
constexpr std::size_t MinEncodedSizeOf() {
    if constexpr (requires { MinEncodedSize(std::type_identity<T>{}); })
        return MinEncodedSize(std::type_identity<T>{});
    else return 1;
}
// A record whose fields depend on the file's version declares its floor for each version, as
// MinEncodedSize(std::type_identity<T>, version): a floor that counts a field an older version
// lacks would refuse that version's honest files.
template <typename T>
constexpr std::size_t MinEncodedSizeOf(std::uint32_t version) {
    if constexpr (requires { MinEncodedSize(std::type_identity<T>{}, version); })
        return MinEncodedSize(std::type_identity<T>{}, version);
    else return MinEncodedSizeOf<T>();
}

// The container and geometry inputs, built on the primitive inputs of Derived. A container is
// emptied whatever the stream's state, then gets the announced elements one by one until the
// first that cannot be read whole: that one and the rest are not added. Making the rest as
// default elements would only cost memory, since a file cut short is refused anyway.
template <typename Derived>
class ReaderBase {
public:
    template <typename T>
    Derived& operator>>(Point<T>& p) {
        return Self() >> p.x >> p.y;
    }
    template <typename T>
    Derived& operator>>(Rect<T>& r) {
        return Self() >> r.topLeft >> r.bottomRight;
    }
    template <typename T, typename A>
    Derived& operator>>(std::vector<T, A>& items) {
        return ReadElements<T>(items, [&](T&& item) { items.push_back(std::move(item)); });
    }
    // A string read twice is kept once.
    template <typename T, typename C, typename A>
    Derived& operator>>(std::set<T, C, A>& items) {
        return ReadElements<T>(items, [&](T&& item) { items.insert(std::move(item)); });
    }
    // A key read twice keeps its first value.
    template <typename K, typename V, typename C, typename A>
    Derived& operator>>(std::map<K, V, C, A>& entries) {
        const std::uint32_t count = Self().ReadCount(MinEncodedSizeOf<K>(Self().version) +
                                                     MinEncodedSizeOf<V>(Self().version));
        entries.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            K key{};
            V value{};
            Self() >> key >> value;
            if (!Self().good()) break;
            entries.emplace(std::move(key), std::move(value));
        }
        return Self();
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }

    template <typename T, typename Container, typename Add>
    Derived& ReadElements(Container& items, Add add) {
        const std::uint32_t count = Self().ReadCount(MinEncodedSizeOf<T>(Self().version));
        items.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            T item{};
            Self() >> item;
            if (!Self().good()) break;
            add(std::move(item));
        }
        return Self();
    }
};

inline constexpr std::uint32_t kBinStreamMagic = 0xFACE2010u;
inline constexpr std::uint32_t kBinStreamOldMagic = 0x0000FACEu;

// Writes a file from its start, or into memory: the header at construction, then the values put
// in. A file that cannot be created leaves the writer failed; nothing is reported. Writing into
// memory lets a caller hand the whole file to one atomic write. The file stream exists only in a
// writer made with a path (the kernel's trace): a writer into memory never touches a file.
class BinWriter : public WriterBase<BinWriter>, NoCopy {
public:
    BinWriter(const std::string& path, std::uint32_t formatVersion)
        : file_(std::make_unique<std::ofstream>(
              path, std::ios::binary | std::ios::out | std::ios::trunc)),
          out_(file_.get()),
          version(formatVersion) {
        *this << kBinStreamMagic << version;
    }
    explicit BinWriter(std::uint32_t formatVersion) : out_(&memory_), version(formatVersion) {
        *this << kBinStreamMagic << version;
    }

    // Neither the fail nor the bad state is set.
    bool good() const { return !out_->fail(); }

    // Closes the file now; true when every write and the final flush succeeded.
    [[nodiscard]] bool Close() {
        if (file_ && file_->is_open()) file_->close();
        return good();
    }

    // What a writer into memory holds so far.
    std::string Bytes() const { return memory_.str(); }

    using WriterBase::operator<<;

    BinWriter& operator<<(std::uint32_t v) { return WriteLittleEndian(v, 4); }
    BinWriter& operator<<(std::int32_t v) {
        return WriteLittleEndian(static_cast<std::uint32_t>(v), 4);
    }
    // File times: the low word first, then the high word.
    BinWriter& operator<<(std::uint64_t v) { return WriteLittleEndian(v, 8); }
    BinWriter& operator<<(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return WriteLittleEndian(bits, 8);
    }
    // Exactly 0 or 1, whatever byte the source holds.
    BinWriter& operator<<(bool v) {
        const char byte = v ? 1 : 0;
        return WriteBytes(&byte, 1);
    }
    BinWriter& operator<<(const std::string& s) {
        WriteCount(s.size());
        return WriteBytes(s.data(), s.size());
    }
    // A literal is a string, not a pointer that would convert to bool.
    BinWriter& operator<<(const char* s) { return *this << std::string(s); }

    // A count or length as the u32 that precedes a container or a string.
    void WriteCount(std::size_t n) {
        if (n > UINT32_MAX) throw std::length_error("binary stream: count beyond 32 bits");
        *this << static_cast<std::uint32_t>(n);
    }

private:
    BinWriter& WriteLittleEndian(std::uint64_t v, int size) {
        char bytes[8];
        for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return WriteBytes(bytes, static_cast<std::size_t>(size));
    }
    BinWriter& WriteBytes(const char* bytes, std::size_t n) {
        if (good() && n > 0) out_->write(bytes, static_cast<std::streamsize>(n));
        return *this;
    }

    std::unique_ptr<std::ofstream> file_;
    std::ostringstream memory_;
    std::ostream* out_;

public:
    const std::uint32_t version;
};

// Picks the reader that reads bytes held in memory.
struct InMemory {};

// Reads a stream from its start (a file opened through the platform layer, which alone opens the
// user's files), or bytes held in memory as a file of that content would be read: the header at
// construction, then the values taken out. A stream that is failed already (a file that could
// not be opened), or whose header is cut short, leaves the reader failed with version 0.
//
// A count of elements that cannot fit in the bytes left in the file, each taking at least its
// MinEncodedSize, throws std::length_error, and so does a string length beyond the bytes left.
class BinReader : public ReaderBase<BinReader>, NoCopy {
public:
    // The stream is read from where it stands, which must be its start; it must outlive the reader.
    explicit BinReader(std::istream& stream) : in_(&stream) {
        if (good()) {
            stream.seekg(0, std::ios::end);
            const auto size = stream.tellg();
            stream.seekg(0, std::ios::beg);
            // A stream without a size (a pipe) gets no bound; seeking there fails harmlessly.
            if (size >= 0) bytesLeft_ = static_cast<std::uint64_t>(size);
            else stream.clear();
            sizeKnown_ = size >= 0;
        }
        ReadHeader();
    }
    BinReader(InMemory, const std::string& bytes)
        : memory_(bytes, std::ios::binary | std::ios::in),
          in_(&memory_),
          bytesLeft_(bytes.size()),
          sizeKnown_(true) {
        ReadHeader();
    }

    // False for a stream without a size (a pipe): its counts are checked against nothing, so a
    // reader must not take memory for them before the elements arrive.
    bool SizeKnown() const { return sizeKnown_; }

    // Neither the fail nor the bad state is set; the end-of-file state alone does not count.
    bool good() const { return !in_->fail(); }

    using ReaderBase::operator>>;

    // Scalar targets change only when all their bytes were read.
    BinReader& operator>>(std::uint32_t& v) { return ReadLittleEndian(v); }
    BinReader& operator>>(std::int32_t& v) {
        std::uint32_t bits = 0;
        if (ReadLittleEndianInto(bits)) v = static_cast<std::int32_t>(bits);
        return *this;
    }
    BinReader& operator>>(std::uint64_t& v) { return ReadLittleEndian(v); }
    BinReader& operator>>(double& v) {
        std::uint64_t bits = 0;
        if (ReadLittleEndianInto(bits)) std::memcpy(&v, &bits, sizeof v);
        return *this;
    }
    // Any non-zero byte is true.
    BinReader& operator>>(bool& v) {
        char byte = 0;
        if (ReadBytes(&byte, 1)) v = byte != 0;
        return *this;
    }
    // A length that cannot be read counts as 0, so the string becomes empty; a failed stream
    // leaves the string as it was.
    BinReader& operator>>(std::string& s) {
        if (!good()) return *this;
        const std::uint32_t length = ReadCount();
        if (sizeKnown_) {
            s.assign(length, '\0');
            ReadBytes(s.data(), length);
            return *this;
        }
        // The length is unchecked: the string grows only as its bytes arrive.
        s.clear();
        char chunk[4096];
        for (std::uint32_t left = length; left > 0;) {
            const std::uint32_t n = left < sizeof chunk ? left : sizeof chunk;
            if (!ReadBytes(chunk, n)) break;
            s.append(chunk, n);
            left -= n;
        }
        return *this;
    }

    // The u32 count of a container or length of a string: 0 when the stream is not good or the
    // read fails; std::length_error when that many elements of at least elementSize bytes each
    // cannot fit in the bytes left in the file.
    std::uint32_t ReadCount(std::size_t elementSize = 1) {
        std::uint32_t count = 0;
        *this >> count;
        if (elementSize == 0) elementSize = 1;
        if (count > bytesLeft_ / elementSize)
            throw std::length_error("binary stream: " + std::to_string(count) + " elements of " +
                                    std::to_string(elementSize) + " bytes or more beyond the " +
                                    std::to_string(bytesLeft_) + " bytes left");
        return count;
    }

    // n bytes as they stand in the file, for a reader that decodes a run of fixed-size records
    // itself (with LittleEndianAt) rather than value by value; false when fewer are left.
    bool ReadRaw(char* bytes, std::size_t n) { return ReadBytes(bytes, n); }

    // Moves on past n bytes without reading them (a file's size must be known); false, and the
    // reader failed, when fewer are left.
    bool Skip(std::uint64_t n) {
        if (!good()) return false;
        if (n > bytesLeft_) {
            in_->setstate(std::ios::failbit);
            return false;
        }
        // A few bytes are read past: a seek costs a system call and throws away the stream's
        // buffer, so that the next value costs another, and a file of many short traces would
        // spend its opening on them.
        if (n <= kSkipByReading) {
            char scratch[kSkipByReading];
            return ReadBytes(scratch, static_cast<std::size_t>(n));
        }
        in_->seekg(static_cast<std::streamoff>(n), std::ios::cur);
        bytesLeft_ -= n;
        position_ += n;
        return good();
    }
    // Where the next byte lies, from the start of the file (counted, not asked of the system).
    std::uint64_t Position() const { return position_; }

    // The unsigned integer stored little-endian in the sizeof(T) bytes at `bytes`.
    template <typename T>
    static T LittleEndianAt(const char* bytes) {
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        return value;
    }

    // The version found in the header; 0 when the header is missing or cut short.
    std::uint32_t version = 0;

private:
    void ReadHeader() {
        std::uint32_t first = 0;
        *this >> first;
        // Three generations of files: the current magic, an older one, or the version alone.
        if (first == kBinStreamMagic || first == kBinStreamOldMagic) *this >> version;
        else version = first;
    }

    template <typename T>
    BinReader& ReadLittleEndian(T& v) {
        T read = 0;
        if (ReadLittleEndianInto(read)) v = read;
        return *this;
    }
    template <typename T>
    bool ReadLittleEndianInto(T& v) {
        char bytes[sizeof(T)] = {};
        if (!ReadBytes(bytes, sizeof(T))) return false;
        v = LittleEndianAt<T>(bytes);
        return true;
    }
    bool ReadBytes(char* bytes, std::size_t n) {
        if (!good()) return false;
        if (n == 0) return true;
        in_->read(bytes, static_cast<std::streamsize>(n));
        const auto got = static_cast<std::uint64_t>(in_->gcount());
        bytesLeft_ -= got < bytesLeft_ ? got : bytesLeft_;
        position_ += got;
        return good();
    }

    static constexpr std::size_t kSkipByReading = 4096;

    std::istringstream memory_;
    std::istream* in_;
    std::uint64_t bytesLeft_ = UINT64_MAX;
    std::uint64_t position_ = 0;
    bool sizeKnown_ = false;
};

}  // namespace QN::util
