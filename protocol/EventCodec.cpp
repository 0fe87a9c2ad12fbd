// The payload the headset writes, the decoder, and frames.
#include "protocol/EventCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "protocol/BindChanger.h"
#include "protocol/ByteReader.h"
#include "protocol/DecodeError.h"
#include "protocol/FrameSplitter.h"
#include "protocol/PayloadEncoders.h"
#include "protocol/Utf8.h"

namespace protocol {

namespace {

using Kind = NetValue::Kind;

// MS-NRBF RecordTypeEnumeration, the records this codec knows.
enum Record : std::uint8_t {
    kSerializedStreamHeader = 0x00,
    kClassWithMembersAndTypes = 0x05,
    kBinaryObjectString = 0x06,
    kMemberPrimitiveTyped = 0x08,
    kMemberReference = 0x09,
    kObjectNull = 0x0A,
    kMessageEnd = 0x0B,
    kBinaryLibrary = 0x0C,
    kObjectNullMultiple256 = 0x0D,
    kObjectNullMultiple = 0x0E,
    kArraySingleObject = 0x10,
};
// MS-NRBF BinaryTypeEnumeration: the two member kinds of NetEvent.
constexpr std::uint8_t kBinaryTypeString = 1;
constexpr std::uint8_t kBinaryTypeObjectArray = 5;

constexpr std::string_view kClassName = NetEvent::kClassName;
constexpr std::string_view kEventNameMember = "eventName";
constexpr std::string_view kDataMember = "data";

// The ids the headset writes: the class, its library, the name, the array; strings follow.
constexpr std::int32_t kClassId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kNameId = 3;
constexpr std::int32_t kArrayId = 4;

[[noreturn]] void Fail(const std::string& what) {
    throw DecodeError(what);
}

std::string Hex(std::uint8_t b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("0x") + kDigits[b >> 4] + kDigits[b & 15];
}

// ---------------------------------------------------------------------------------------------
// Encoding

// The length prefix of a LengthPrefixedString of n bytes.
std::size_t StringPrefixSize(std::size_t n) {
    std::size_t size = 1;
    while (n >>= 7) ++size;
    return size;
}

// Writes into room made up front (EncodedSize), growing only if that was short, so that each
// field is a bounds check and a small copy rather than a capacity check per byte. Finish trims
// the vector to what was written.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) { Resize(out.size(), out.size()); }

    void Reserve(std::size_t bytes) { Resize(used(), used() + bytes); }
    void Finish() { out_.resize(used()); }

    void Byte(std::uint8_t b) { *Room(1) = b; }
    void Bytes(std::span<const std::uint8_t> bytes) {
        if (!bytes.empty()) std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
    }
    void LE(std::uint64_t v, int bytes) {
        std::uint8_t* p = Room(static_cast<std::size_t>(bytes));
        for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void Int32(std::int32_t v) { LE(static_cast<std::uint32_t>(v), 4); }
    // A record type byte and the Int32 that follows it.
    void RecordAndInt32(std::uint8_t record, std::int32_t v) {
        std::uint8_t* p = Room(5);
        const auto u = static_cast<std::uint32_t>(v);
        p[0] = record;
        for (int i = 0; i < 4; ++i) p[1 + i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
    // LengthPrefixedString: the UTF-8 byte count in 7-bit groups, lowest first, then the bytes.
    void String(std::string_view s) {
        if (s.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("MS-NRBF string longer than 2^31-1 bytes");
        std::uint8_t* p = Room(StringPrefixSize(s.size()) + s.size());
        std::size_t n = s.size();
        do {
            std::uint8_t group = n & 0x7F;
            n >>= 7;
            if (n) group |= 0x80;
            *p++ = group;
        } while (n);
        if (!s.empty()) std::memcpy(p, s.data(), s.size());
    }

private:
    std::size_t used() const { return static_cast<std::size_t>(next_ - out_.data()); }
    void Resize(std::size_t used, std::size_t size) {
        out_.resize(size);
        next_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }
    std::uint8_t* Room(std::size_t bytes) {
        if (static_cast<std::size_t>(end_ - next_) < bytes)
            Resize(used(), std::max(2 * out_.size(), used() + bytes));
        std::uint8_t* p = next_;
        next_ += bytes;
        return p;
    }

    std::vector<std::uint8_t>& out_;
    std::uint8_t* next_ = nullptr;  // the next byte to write
    std::uint8_t* end_ = nullptr;   // the end of the room
};

constexpr std::size_t FixedSize(Kind kind) {
    switch (kind) {
        case Kind::Boolean:
        case Kind::Byte:
        case Kind::SByte:
            return 1;
        case Kind::Int16:
        case Kind::UInt16:
            return 2;
        case Kind::Int32:
        case Kind::UInt32:
        case Kind::Single:
            return 4;
        case Kind::Int64:
        case Kind::UInt64:
        case Kind::Double:
        case Kind::TimeSpan:
        case Kind::DateTime:
            return 8;
        default:
            return 0;
    }
}

void WriteElement(Writer& w, const NetValue& v, std::int32_t& nextId) {
    switch (v.kind()) {
        case Kind::Null:
            w.Byte(kObjectNull);
            return;
        case Kind::String:
            w.RecordAndInt32(kBinaryObjectString, nextId++);
            w.String(v.AsString());
            return;
        case Kind::Decimal:
            w.Byte(kMemberPrimitiveTyped);
            w.Byte(static_cast<std::uint8_t>(Kind::Decimal));
            w.String(v.Text());
            return;
        case Kind::Char:
            w.Byte(kMemberPrimitiveTyped);
            w.Byte(static_cast<std::uint8_t>(Kind::Char));
            for (char c : v.ToString()) w.Byte(static_cast<std::uint8_t>(c));
            return;
        default:
            w.Byte(kMemberPrimitiveTyped);
            w.Byte(static_cast<std::uint8_t>(v.kind()));
            w.LE(v.RawBits(), static_cast<int>(FixedSize(v.kind())));
            return;
    }
}

// Writes the fixed records at compile time: once without out, to count them, then into out.
class FixedPrefixBuilder {
public:
    constexpr explicit FixedPrefixBuilder(std::uint8_t* out) : out_(out) {}

    constexpr std::size_t size() const { return size_; }

    constexpr void Byte(std::uint8_t b) {
        if (out_) out_[size_] = b;
        ++size_;
    }
    constexpr void Int32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    }
    // LengthPrefixedString of the parts one after the other.
    constexpr void String(std::initializer_list<std::string_view> parts) {
        std::size_t n = 0;
        for (std::string_view part : parts) n += part.size();
        do {
            std::uint8_t group = n & 0x7F;
            n >>= 7;
            if (n) group |= 0x80;
            Byte(group);
        } while (n);
        for (std::string_view part : parts)
            for (char c : part) Byte(static_cast<std::uint8_t>(c));
    }

private:
    std::uint8_t* out_;
    std::size_t size_ = 0;
};

// The records before the members, the same in every event the headset writes.
constexpr void WriteFixedPrefix(FixedPrefixBuilder& w) {
    // SerializationHeaderRecord: RootId, HeaderId, MajorVersion, MinorVersion
    w.Byte(kSerializedStreamHeader);
    w.Int32(kClassId);
    w.Int32(-1);
    w.Int32(1);
    w.Int32(0);
    // BinaryLibrary: LibraryId, LibraryName
    w.Byte(kBinaryLibrary);
    w.Int32(kLibraryId);
    w.String({BindChanger::kGameLibraryName, BindChanger::kGameLibraryQualifiers});
    // ClassWithMembersAndTypes: ObjectId, Name, MemberCount, MemberNames, BinaryTypeEnums,
    // LibraryId
    w.Byte(kClassWithMembersAndTypes);
    w.Int32(kClassId);
    w.String({kClassName});
    w.Int32(2);
    w.String({kEventNameMember});
    w.String({kDataMember});
    w.Byte(kBinaryTypeString);
    w.Byte(kBinaryTypeObjectArray);
    w.Int32(kLibraryId);
}

constexpr std::size_t kFixedPrefixSize = [] {
    FixedPrefixBuilder counter(nullptr);
    WriteFixedPrefix(counter);
    return counter.size();
}();

// In read-only data: the encoder copies it, the decoder compares against it.
constexpr std::array<std::uint8_t, kFixedPrefixSize> kFixedPrefix = [] {
    std::array<std::uint8_t, kFixedPrefixSize> out{};
    FixedPrefixBuilder builder(out.data());
    WriteFixedPrefix(builder);
    return out;
}();

std::span<const std::uint8_t> FixedPrefix() {
    return kFixedPrefix;
}

// The payload's size, or a little more for Char values (whose UTF-8 is counted at its longest),
// so that encoding reserves once.
std::size_t EncodedSize(const NetEvent& e) {
    std::size_t size = FixedPrefix().size();
    size += e.eventName ? 5 + StringPrefixSize(e.eventName->size()) + e.eventName->size() : 1;
    if (e.data) {
        size += 5 + 9;  // the reference, the array's record, id and length
        for (const NetValue& v : *e.data) {
            switch (v.kind()) {
                case Kind::Null:
                    size += 1;
                    break;
                case Kind::String:
                    size += 5 + StringPrefixSize(v.AsString().size()) + v.AsString().size();
                    break;
                case Kind::Decimal:
                    size += 2 + StringPrefixSize(v.Text().size()) + v.Text().size();
                    break;
                case Kind::Char:
                    size += 2 + 3;
                    break;
                default:
                    size += 2 + FixedSize(v.kind());
                    break;
            }
        }
    } else {
        size += 1;
    }
    return size + 1;  // MessageEnd
}

// The records after the fixed ones, through either writer: the name, a reference to the array
// and the array (or null for each), the end. `writeElement(w, value, nextId)` writes one element.
template <class W, class WriteOne>
void WriteEventRecords(W& w, const NetEvent& e, WriteOne writeElement) {
    // eventName
    if (e.eventName) {
        w.RecordAndInt32(kBinaryObjectString, kNameId);
        w.String(*e.eventName);
    } else {
        w.Byte(kObjectNull);
    }
    // data: a reference, then the array itself
    if (e.data) {
        w.RecordAndInt32(kMemberReference, kArrayId);
        w.RecordAndInt32(kArraySingleObject, kArrayId);
        w.Int32(static_cast<std::int32_t>(e.data->size()));
        std::int32_t nextId = kArrayId + 1;
        for (const NetValue& v : *e.data) writeElement(w, v, nextId);
    } else {
        w.Byte(kObjectNull);
    }
    w.Byte(kMessageEnd);
}

void Encode(std::vector<std::uint8_t>& out, const NetEvent& e) {
    if (e.data &&
        e.data->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("event data has more than 2^31-1 elements");
    Writer w(out);
    w.Reserve(EncodedSize(e));
    w.Bytes(FixedPrefix());
    WriteEventRecords(w, e, [](Writer& to, const NetValue& v, std::int32_t& nextId) {
        WriteElement(to, v, nextId);
    });
    w.Finish();
}

// The fixed layout: the fixed records, the name, then arguments that are null, strings or
// fixed-size primitives other than Char. Nearly every event the game sends has it, so it is
// written without the general writer's bookkeeping: its exact size is counted first, the fixed
// records are copied in with the vector's one allocation, and the few bytes after them are written
// in place, once. Char and Decimal (text derived from the value) and lengths past MS-NRBF's limits
// stay with the general writer, which writes the former and refuses the latter.

constexpr std::size_t kLongestLength =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());

// Four bytes for a frame's length, the fixed records, then filler: the first bytes of every
// fixed-layout frame or payload up to its size, the bytes after the records written over the
// filler. A kilobyte holds most events whole.
constexpr std::size_t kFrameLengthSize = 4;
constexpr std::array<std::uint8_t, 1024> kPayloadTemplate = [] {
    std::array<std::uint8_t, 1024> out{};
    std::copy(kFixedPrefix.begin(), kFixedPrefix.end(), out.begin() + kFrameLengthSize);
    return out;
}();

// Writes the fields after the fixed records through a pointer into room already sized for them
// (FixedLayoutSize counted it exactly), so no field checks for room.
class InPlaceWriter {
public:
    explicit InPlaceWriter(std::uint8_t* at) : next_(at) {}

    const std::uint8_t* next() const { return next_; }

    void Byte(std::uint8_t b) { *next_++ = b; }
    void RecordAndInt32(std::uint8_t record, std::int32_t v) {
        next_[0] = record;
        Put<4>(next_ + 1, static_cast<std::uint32_t>(v));
        next_ += 5;
    }
    void Int32(std::int32_t v) {
        Put<4>(next_, static_cast<std::uint32_t>(v));
        next_ += 4;
    }
    // MemberPrimitiveTyped: the record, the primitive's type, then its value's bytes.
    void Primitive(Kind kind, std::uint64_t bits, std::size_t size) {
        next_[0] = kMemberPrimitiveTyped;
        next_[1] = static_cast<std::uint8_t>(kind);
        switch (size) {
            case 1:
                Put<1>(next_ + 2, bits);
                break;
            case 2:
                Put<2>(next_ + 2, bits);
                break;
            case 4:
                Put<4>(next_ + 2, bits);
                break;
            default:
                Put<8>(next_ + 2, bits);
                break;
        }
        next_ += 2 + size;
    }
    // LengthPrefixedString; FixedLayoutSize has checked the length against kLongestLength.
    void String(std::string_view s) {
        std::size_t n = s.size();
        do {
            std::uint8_t group = n & 0x7F;
            n >>= 7;
            if (n) group |= 0x80;
            *next_++ = group;
        } while (n);
        Copy(s.data(), s.size());
    }

private:
    // Short runs, such as most event names, in two overlapping fixed-size copies rather than a
    // call for a copy of unknown size.
    void Copy(const char* from, std::size_t n) {
        if (n > 16 && n <= 32) {
            std::memcpy(next_, from, 16);
            std::memcpy(next_ + n - 16, from + n - 16, 16);
        } else if (n >= 8 && n <= 16) {
            std::memcpy(next_, from, 8);
            std::memcpy(next_ + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(next_, from, 4);
            std::memcpy(next_ + n - 4, from + n - 4, 4);
        } else if (n != 0) {
            std::memcpy(next_, from, n);
        }
        next_ += n;
    }

    template <std::size_t N>
    static void Put(std::uint8_t* p, std::uint64_t v) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &v, N);
        } else {
            for (std::size_t i = 0; i < N; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }

    std::uint8_t* next_;
};

// The bytes of one argument in the fixed layout by its kind: ObjectNull, or MemberPrimitiveTyped
// with the type and the value. 0 for strings, counted by their length, and for the kinds left to
// the general writer. Indexed by every byte so that no kind needs a bounds check.
constexpr std::array<std::uint8_t, 256> kFixedLayoutArgumentSize = [] {
    std::array<std::uint8_t, 256> sizes{};
    sizes[static_cast<std::size_t>(Kind::Null)] = 1;
    for (int k = 0; k < 256; ++k) {
        const auto kind = static_cast<Kind>(k);
        if (kind != Kind::Char && FixedSize(kind) != 0)
            sizes[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(2 + FixedSize(kind));
    }
    return sizes;
}();

std::size_t FixedLayoutArgumentSize(Kind kind) {
    return kFixedLayoutArgumentSize[static_cast<std::uint8_t>(kind)];
}

// The exact payload size of an event in the fixed layout, or 0 when it needs the general writer.
std::size_t FixedLayoutSize(const NetEvent& e) {
    std::size_t size = kFixedPrefix.size() + 1;  // the fixed records, MessageEnd
    if (e.eventName) {
        if (e.eventName->size() > kLongestLength) return 0;
        size += 5 + StringPrefixSize(e.eventName->size()) + e.eventName->size();
    } else {
        size += 1;
    }
    if (!e.data) return size + 1;
    if (e.data->size() > kLongestLength) return 0;
    size += 5 + 9;  // the reference, the array's record, id and length
    for (const NetValue& v : *e.data) {
        if (const std::size_t bytes = FixedLayoutArgumentSize(v.kind())) {
            size += bytes;
            continue;
        }
        if (v.kind() != Kind::String) return 0;  // Char, Decimal
        const std::size_t n = v.Text().size();
        if (n > kLongestLength) return 0;
        size += 5 + StringPrefixSize(n) + n;
    }
    return size;
}

// Writes the fields of e after the fixed records from at on; gives the end of what it wrote.
const std::uint8_t* WriteFixedLayoutFields(std::uint8_t* at, const NetEvent& e) {
    InPlaceWriter w(at);
    WriteEventRecords(w, e, [](InPlaceWriter& to, const NetValue& v, std::int32_t& nextId) {
        switch (v.kind()) {
            case Kind::Null:
                to.Byte(kObjectNull);
                break;
            case Kind::String:
                to.RecordAndInt32(kBinaryObjectString, nextId++);
                to.String(v.Text());
                break;
            default:
                to.Primitive(v.kind(), v.RawBits(), FixedLayoutArgumentSize(v.kind()) - 2);
                break;
        }
    });
    return w.next();
}

// A vector of `lead` bytes of the caller's (a frame's length), the fixed records, and room for
// `size - kFixedPrefix.size()` more bytes. Up to the template's size this is one allocation and
// one copy; past it the room is zero-filled.
std::vector<std::uint8_t> SizedWithFixedRecords(std::size_t lead, std::size_t size) {
    const std::uint8_t* from = kPayloadTemplate.data() + kFrameLengthSize - lead;
    const std::uint8_t* templateEnd = kPayloadTemplate.data() + kPayloadTemplate.size();
    if (lead + size <= static_cast<std::size_t>(templateEnd - from))
        return std::vector<std::uint8_t>(from, from + lead + size);
    std::vector<std::uint8_t> out;
    out.reserve(lead + size);
    out.assign(from, from + lead + kFixedPrefix.size());
    out.resize(lead + size);
    return out;
}

// The fixed-layout payload of e after `lead` bytes of the caller's (0, or a frame's length), or
// nothing when e needs the general writer. The bytes after the fixed records are written in
// place: gathering them elsewhere and copying them in would cost more, as the copy stalls reading
// back bytes just stored one field at a time.
std::optional<std::vector<std::uint8_t>> EncodeFixedLayoutAfter(const NetEvent& e,
                                                                std::size_t lead) {
    const std::size_t size = FixedLayoutSize(e);
    if (size == 0) return std::nullopt;
    std::vector<std::uint8_t> out = SizedWithFixedRecords(lead, size);
    const std::uint8_t* end = WriteFixedLayoutFields(out.data() + lead + kFixedPrefix.size(), e);
    if (end != out.data() + out.size()) std::abort();  // FixedLayoutSize and the writer disagree
    return out;
}

// ---------------------------------------------------------------------------------------------
// Decoding
//
// One pass over the records, no recursion: the open containers (the class, then at most one
// array inside it) sit on a stack of two. Objects are kept by id and references resolved once
// the message has ended, so ids may take any values and any order. Every length is checked
// before anything is allocated for it: a string's against the bytes left, an array's against the
// element limit of the payload.

std::string ReadString(ByteReader& r) {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = r.ReadByte();
        // The fifth group may hold only the top three bits of a 31-bit length.
        if (i == 4 && (b & 0xF8)) Fail("string length out of range");
        length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
    }
    const auto bytes = r.ReadBytes(length);  // fails before allocating when the payload is shorter
    if (!IsValidUtf8(bytes)) Fail("string is not valid UTF-8");
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

NetValue ReadChar(ByteReader& r) {
    const std::uint8_t lead = r.PeekByte();
    const std::size_t count = lead < 0x80             ? 1
                              : (lead & 0xE0) == 0xC0 ? 2
                              : (lead & 0xF0) == 0xE0 ? 3
                                                      : 0;
    if (count == 0) Fail("Char is not a UTF-8 sequence of a UTF-16 code unit");
    const auto bytes = r.ReadBytes(count);
    if (!IsValidUtf8(bytes)) Fail("Char is not valid UTF-8");
    std::uint32_t cp = count == 1 ? bytes[0] : count == 2 ? bytes[0] & 0x1F : bytes[0] & 0x0F;
    for (std::size_t i = 1; i < count; ++i) cp = (cp << 6) | (bytes[i] & 0x3F);
    return NetValue::Char(static_cast<char16_t>(cp));
}

NetValue ReadPrimitive(ByteReader& r, std::uint8_t type) {
    switch (static_cast<Kind>(type)) {
        case Kind::Boolean:
            return NetValue::Boolean(r.ReadByte() != 0);
        case Kind::Byte:
            return NetValue::Byte(r.ReadByte());
        case Kind::Char:
            return ReadChar(r);
        case Kind::Decimal: {
            std::string text = ReadString(r);
            try {
                return NetValue::Decimal(std::move(text));
            } catch (const std::invalid_argument&) {
                Fail("Decimal value is not a decimal number");
            }
        }
        case Kind::Double:
            return NetValue::Double(std::bit_cast<double>(r.ReadUInt64LE()));
        case Kind::Int16:
            return NetValue::Int16(static_cast<std::int16_t>(r.ReadUInt16LE()));
        case Kind::Int32:
            return NetValue::Int32(r.ReadInt32LE());
        case Kind::Int64:
            return NetValue::Int64(static_cast<std::int64_t>(r.ReadUInt64LE()));
        case Kind::SByte:
            return NetValue::SByte(static_cast<std::int8_t>(r.ReadByte()));
        case Kind::Single:
            return NetValue::Single(std::bit_cast<float>(r.ReadUInt32LE()));
        case Kind::TimeSpan:
            return NetValue::TimeSpan(static_cast<std::int64_t>(r.ReadUInt64LE()));
        case Kind::DateTime: {
            const std::uint64_t wire = r.ReadUInt64LE();
            try {
                return NetValue::DateTime(wire);
            } catch (const std::invalid_argument&) {
                Fail("DateTime value out of range");
            }
        }
        case Kind::UInt16:
            return NetValue::UInt16(r.ReadUInt16LE());
        case Kind::UInt32:
            return NetValue::UInt32(r.ReadUInt32LE());
        case Kind::UInt64:
            return NetValue::UInt64(r.ReadUInt64LE());
        default:
            break;  // Null and String are not primitive values of MemberPrimitiveTyped
    }
    Fail("unknown primitive type " + std::to_string(type));
}

class Decoder {
public:
    explicit Decoder(std::span<const std::uint8_t> bytes)
        : r_(bytes), elementLimit_(ArrayElementLimit(bytes.size())) {}

    NetEvent Run() {
        if (r_.size() == 0) Fail("empty payload");
        ReadHeader();
        for (;;) {
            const std::uint8_t type = r_.ReadByte();
            // A library record may come before any record that names it, wherever that is.
            if (type == kBinaryLibrary) {
                ReadLibrary();
                continue;
            }
            if (depth_ == 0) {
                if (type == kMessageEnd) break;
                TopLevel(type);
            } else if (stack_[depth_ - 1].isClass) {
                ClassMember(type);
            } else {
                ArrayElement(type);
            }
        }
        if (!r_.AtEnd()) Fail("bytes after MessageEnd");
        return Resolve();
    }

private:
    enum class ObjectKind { String, Array, Class };
    struct ObjectRef {
        ObjectKind kind;
        std::size_t index;
    };
    // A member or element slot: a value read in place, or a reference resolved at the end.
    struct Slot {
        enum class State { Value, Reference, InlineArray } state = State::Value;
        NetValue value;  // null unless set
        std::int32_t id = 0;
        std::size_t array = 0;
    };
    struct ArrayObject {
        std::size_t length = 0;
        std::vector<Slot> elements;
    };
    struct Open {
        bool isClass = false;
        std::size_t array = 0;
    };

    void ReadHeader() {
        // SerializationHeaderRecord: RootId, HeaderId, MajorVersion, MinorVersion
        if (r_.ReadByte() != kSerializedStreamHeader)
            Fail("payload does not start with a serialization header");
        rootId_ = r_.ReadInt32LE();
        r_.ReadInt32LE();
        const std::int32_t major = r_.ReadInt32LE();
        const std::int32_t minor = r_.ReadInt32LE();
        if (major != 1 || minor != 0) Fail("unsupported MS-NRBF version");
    }

    void ReadLibrary() {
        // BinaryLibrary: LibraryId, LibraryName
        const std::int32_t id = r_.ReadInt32LE();
        std::string name = ReadString(r_);
        if (!libraries_.emplace(id, std::move(name)).second) Fail("library id defined twice");
    }

    void Define(std::int32_t id, ObjectKind kind, std::size_t index) {
        if (!objects_.emplace(id, ObjectRef{kind, index}).second)
            Fail("object id " + std::to_string(id) + " defined twice");
    }

    void Push(Open open) { stack_[depth_++] = open; }

    void TopLevel(std::uint8_t type) {
        switch (type) {
            case kClassWithMembersAndTypes:
                ReadClass();
                return;
            case kArraySingleObject:
                ReadArray();
                return;
            case kBinaryObjectString:
                ReadStringObject();
                return;
            default:
                Fail("unexpected record " + Hex(type));
        }
    }

    void ReadClass() {
        if (haveClass_) Fail("more than one class record");
        haveClass_ = true;
        // ClassWithMembersAndTypes: ObjectId, Name, MemberCount, MemberNames, BinaryTypeEnums,
        // LibraryId
        classId_ = r_.ReadInt32LE();
        const std::string name = ReadString(r_);
        if (r_.ReadInt32LE() != 2)
            Fail("class " + name + " does not have the two members of NetEvent");
        const std::string names[2] = {ReadString(r_), ReadString(r_)};
        const std::uint8_t types[2] = {r_.ReadByte(), r_.ReadByte()};
        const std::int32_t libraryId = r_.ReadInt32LE();
        const auto library = libraries_.find(libraryId);
        if (library == libraries_.end()) Fail("class names a library that was not defined");
        // The class name decides; the library in the stream does not (BindChanger).
        if (BindChanger::BindToType(library->second, name) != BoundNetEvent())
            Fail("root class is " + name + ", not NetworkingData.NetEvent");
        for (int i = 0; i < 2; ++i) {
            if (names[i] == kEventNameMember && types[i] == kBinaryTypeString)
                eventNameIndex_ = i;
            else if (names[i] == kDataMember && types[i] == kBinaryTypeObjectArray)
                dataIndex_ = i;
            else
                Fail("unexpected member " + names[i] + " of type " + std::to_string(types[i]));
        }
        if (eventNameIndex_ < 0 || dataIndex_ < 0) Fail("NetEvent members missing");
        Define(classId_, ObjectKind::Class, 0);
        Push({true, 0});
    }

    static const std::string& BoundNetEvent() {
        static const std::string bound =
            std::string(kClassName) + ", " + BindChanger::GameLibraryFullName();
        return bound;
    }

    // ArraySingleObject: ObjectId, Length. Returns the array's index.
    std::size_t ReadArray() {
        const std::int32_t id = r_.ReadInt32LE();
        const std::int32_t length = r_.ReadInt32LE();
        if (length < 0) Fail("negative array length");
        // A null run fills thousands of elements from five bytes, so an array may be far longer
        // than the bytes left. What bounds the memory is the elements of all arrays together.
        if (static_cast<std::size_t>(length) > elementLimit_ - elementsDeclared_)
            Fail("arrays hold more than " + std::to_string(elementLimit_) +
                 " elements in all, the limit for a payload of " + std::to_string(r_.size()) +
                 " bytes");
        elementsDeclared_ += static_cast<std::size_t>(length);
        const std::size_t index = arrays_.size();
        Define(id, ObjectKind::Array, index);
        arrays_.push_back({static_cast<std::size_t>(length), {}});
        // Room for what the bytes left can hold one by one; null runs grow the array as they come.
        arrays_.back().elements.reserve(std::min(static_cast<std::size_t>(length), r_.remaining()));
        if (length > 0) Push({false, index});
        return index;
    }

    // BinaryObjectString: ObjectId, Value
    NetValue ReadStringObject() {
        const std::int32_t id = r_.ReadInt32LE();
        NetValue value(ReadString(r_));
        Define(id, ObjectKind::String, strings_.size());
        strings_.push_back(value);
        return value;
    }

    std::int32_t ReadNullCount(std::uint8_t type, std::size_t room) {
        const std::int64_t count =
            type == kObjectNullMultiple256 ? r_.ReadByte() : r_.ReadInt32LE();
        if (count < 1 || static_cast<std::uint64_t>(count) > room)
            Fail("null run longer than its container");
        return static_cast<std::int32_t>(count);
    }

    void ClassMember(std::uint8_t type) {
        Slot& slot = members_[filled_];
        const bool isData = filled_ == dataIndex_;
        switch (type) {
            case kObjectNull:
                ++filled_;
                break;
            case kObjectNullMultiple256:
            case kObjectNullMultiple:
                filled_ += ReadNullCount(type, static_cast<std::size_t>(2 - filled_));
                break;
            case kBinaryObjectString:
                if (isData) Fail("a string where the data array belongs");
                slot.value = ReadStringObject();
                ++filled_;
                break;
            case kMemberReference:
                slot.state = Slot::State::Reference;
                slot.id = r_.ReadInt32LE();
                ++filled_;
                break;
            case kArraySingleObject: {
                if (!isData) Fail("an array where the event name belongs");
                slot.state = Slot::State::InlineArray;
                ++filled_;
                // The class is complete before its array's elements are read: pop it first so
                // the array's elements go to the array.
                if (filled_ == 2) --depth_;
                slot.array = ReadArray();
                return;
            }
            default:
                Fail("unexpected record " + Hex(type) + " in NetEvent");
        }
        if (filled_ == 2) --depth_;
    }

    void ArrayElement(std::uint8_t type) {
        ArrayObject& array = arrays_[stack_[depth_ - 1].array];
        switch (type) {
            case kMemberPrimitiveTyped: {
                const std::uint8_t primitive = r_.ReadByte();
                array.elements.push_back({Slot::State::Value, ReadPrimitive(r_, primitive), 0, 0});
                break;
            }
            case kBinaryObjectString:
                array.elements.push_back({Slot::State::Value, ReadStringObject(), 0, 0});
                break;
            case kMemberReference:
                array.elements.push_back({Slot::State::Reference, {}, r_.ReadInt32LE(), 0});
                break;
            case kObjectNull:
                array.elements.emplace_back();
                break;
            case kObjectNullMultiple256:
            case kObjectNullMultiple:
                array.elements.resize(array.elements.size() +
                                      static_cast<std::size_t>(ReadNullCount(
                                          type, array.length - array.elements.size())));
                break;
            default:
                Fail("unexpected record " + Hex(type) + " in the data array");
        }
        if (array.elements.size() == array.length) --depth_;
    }

    const ObjectRef& Lookup(std::int32_t id, ObjectKind kind, const char* what) const {
        const auto it = objects_.find(id);
        if (it == objects_.end()) Fail("reference to undefined object id " + std::to_string(id));
        if (it->second.kind != kind)
            Fail(std::string("reference to an object that is not ") + what);
        return it->second;
    }

    NetEvent Resolve() {
        const auto root = objects_.find(rootId_);
        if (root == objects_.end() || root->second.kind != ObjectKind::Class)
            Fail("root object is not a NetworkingData.NetEvent");
        NetEvent e;
        const Slot& name = members_[eventNameIndex_];
        if (name.state == Slot::State::Reference)
            e.eventName =
                strings_[Lookup(name.id, ObjectKind::String, "a string").index].AsString();
        else if (!name.value.IsNull())
            e.eventName = name.value.AsString();

        const Slot& data = members_[dataIndex_];
        std::size_t arrayIndex;
        if (data.state == Slot::State::Reference)
            arrayIndex = Lookup(data.id, ObjectKind::Array, "an array").index;
        else if (data.state == Slot::State::InlineArray)
            arrayIndex = data.array;
        else
            return e;  // null array
        std::vector<NetValue> values;
        values.reserve(arrays_[arrayIndex].elements.size());
        for (Slot& element : arrays_[arrayIndex].elements) {
            if (element.state == Slot::State::Reference)
                values.push_back(
                    strings_[Lookup(element.id, ObjectKind::String, "a string").index]);
            else
                values.push_back(std::move(element.value));
        }
        e.data = std::move(values);
        return e;
    }

    ByteReader r_;
    std::int32_t rootId_ = 0;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, ObjectRef> objects_;
    std::vector<NetValue> strings_;
    std::vector<ArrayObject> arrays_;
    const std::size_t elementLimit_;
    std::size_t elementsDeclared_ = 0;  // the lengths of every array so far

    bool haveClass_ = false;
    std::int32_t classId_ = 0;
    int eventNameIndex_ = -1;
    int dataIndex_ = -1;
    Slot members_[2];
    int filled_ = 0;

    Open stack_[2];
    int depth_ = 0;
};

// The layout every event of the headset has: the fixed records, then the name as string 3 (or
// null), a reference to array 4, the array, its strings numbered from 5 on, the end. Such a
// payload is read straight into `e` with no bookkeeping by id; anything else, or anything
// wrong in it, returns false and is left to the general decoder, which gives the same event or
// refuses with its own reason: this path accepts only what that one accepts.
bool DecodeFixedLayout(std::span<const std::uint8_t> payload, NetEvent& e) {
    const auto prefix = FixedPrefix();
    if (payload.size() < prefix.size() ||
        !std::equal(prefix.begin(), prefix.end(), payload.begin()))
        return false;
    try {
        ByteReader r(payload, prefix.size());
        // eventName
        const std::uint8_t name = r.ReadByte();
        if (name == kBinaryObjectString) {
            if (r.ReadInt32LE() != kNameId) return false;
            e.eventName = ReadString(r);
        } else if (name != kObjectNull) {
            return false;
        }
        // data
        const std::uint8_t data = r.ReadByte();
        if (data == kMemberReference) {
            if (r.ReadInt32LE() != kArrayId || r.ReadByte() != kArraySingleObject ||
                r.ReadInt32LE() != kArrayId)
                return false;
            const std::int32_t length = r.ReadInt32LE();
            if (length < 0 || static_cast<std::size_t>(length) > ArrayElementLimit(r.size()))
                return false;
            const auto count = static_cast<std::size_t>(length);
            // Straight into the event: a refusal below leaves `e` to be thrown away.
            std::vector<NetValue>& values = e.data.emplace();
            values.reserve(std::min(count, r.remaining()));
            std::int32_t nextStringId = kArrayId + 1;
            while (values.size() < count) {
                const std::uint8_t type = r.ReadByte();
                switch (type) {
                    case kMemberPrimitiveTyped: {
                        const std::uint8_t primitive = r.ReadByte();
                        // The kinds the game sends most, read here without the general switch.
                        if (primitive == static_cast<std::uint8_t>(Kind::Int32))
                            values.push_back(NetValue::Int32(r.ReadInt32LE()));
                        else if (primitive == static_cast<std::uint8_t>(Kind::Single))
                            values.push_back(
                                NetValue::Single(std::bit_cast<float>(r.ReadUInt32LE())));
                        else
                            values.push_back(ReadPrimitive(r, primitive));
                        break;
                    }
                    case kBinaryObjectString:
                        if (r.ReadInt32LE() != nextStringId++) return false;
                        values.emplace_back(ReadString(r));
                        break;
                    case kObjectNull:
                        values.emplace_back();
                        break;
                    case kObjectNullMultiple256:
                    case kObjectNullMultiple: {
                        const std::int64_t run =
                            type == kObjectNullMultiple256 ? r.ReadByte() : r.ReadInt32LE();
                        if (run < 1 || static_cast<std::uint64_t>(run) > count - values.size())
                            return false;
                        values.resize(values.size() + static_cast<std::size_t>(run));
                        break;
                    }
                    default:
                        return false;
                }
            }
        } else if (data != kObjectNull) {
            return false;
        }
        if (r.ReadByte() != kMessageEnd || !r.AtEnd()) return false;
        return true;
    } catch (const DecodeError&) {
        return false;  // the general decoder says why
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeEvent(const NetEvent& event) {
    if (auto payload = EncodeFixedLayoutAfter(event, 0)) return std::move(*payload);
    return EncodeRecordByRecord(event);
}

std::optional<std::vector<std::uint8_t>> EncodeFixedLayout(const NetEvent& event) {
    return EncodeFixedLayoutAfter(event, 0);
}

std::vector<std::uint8_t> EncodeRecordByRecord(const NetEvent& event) {
    std::vector<std::uint8_t> out;
    Encode(out, event);
    return out;
}

std::size_t ArrayElementLimit(std::size_t payloadSize) {
    return std::max(kArrayElementAllowance, payloadSize);
}

NetEvent DecodeEvent(std::span<const std::uint8_t> payload) {
    NetEvent event;
    if (DecodeFixedLayout(payload, event)) return event;
    return Decoder(payload).Run();
}

std::vector<std::uint8_t> EncodeFrame(const NetEvent& event) {
    std::vector<std::uint8_t> frame;
    if (auto fixed = EncodeFixedLayoutAfter(event, kFrameLengthSize)) {
        frame = std::move(*fixed);
    } else {
        frame.reserve(kFrameLengthSize + EncodedSize(event));
        frame.resize(kFrameLengthSize);
        Encode(frame, event);
    }
    const std::size_t length = frame.size() - kFrameLengthSize;
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("event payload longer than a frame can say");
    for (std::size_t i = 0; i < kFrameLengthSize; ++i)
        frame[i] = static_cast<std::uint8_t>(length >> (8 * i));
    return frame;
}

std::vector<std::vector<std::uint8_t>> SplitFrames(std::span<const std::uint8_t> bytes) {
    // Everything is at hand here, so only a payload's own bytes bound its length.
    FrameSplitter splitter(static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    splitter.Append(bytes);
    std::vector<std::vector<std::uint8_t>> payloads;
    while (auto payload = splitter.Next()) payloads.push_back(std::move(*payload));
    if (splitter.pending() > 0) Fail("frame cut off at the end of the bytes");
    return payloads;
}

}  // namespace protocol
