/*
 * Turns the bytes of a glTF 2 model, JSON text or GLB, into engine meshes, or into one fault that
 * names the place in the document. ReadModel fetches the file through the resolver and hands it to
 * ReadModelBytes, which splits the container, parses the JSON, checks it and reads the files it
 * names before tinygltf runs. tinygltf then gets its external buffers from that prepared store
 * through callbacks, and Builder checks its result again while copying it into geometry. A failed
 * check throws Refused from wherever it stands, and ReadModelBytes turns it into the model's
 * fault. The order matters: later steps index and subtract without checks because earlier ones
 * have bounded the values.
 */
#include "engine/gltf/ModelReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

namespace engine::gltf {

namespace {

using Json = nlohmann::json;

// The deepest level the parser callback lets through: a depth of 64 passes, 65 stops the parse.
constexpr int kMaxDepth = 64;
// These constants are compared with what U32 returns, which takes the first byte as the lowest:
// 'g' is 0x67 and comes first in the file, so it ends the constant.
constexpr std::uint32_t kGlbMagic = 0x46546C67;   // "glTF"
constexpr std::uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kChunkBin = 0x004E4942;   // "BIN\0"

// The first fault found: reading stops there and nothing is built.
struct Refused {
    // A JSON pointer into the document, such as "/meshes/2/primitives/0"; empty when the fault
    // concerns the file as a whole.
    std::string pointer;
    std::string message;
};

// Refused does not derive from std::exception, so ReadModelBytes needs its own catch clause for
// it. Being noreturn, this may end a function that returns a value, as in the handlers of
// ParseJson, and code after a failed check may rely on the check having held.
[[noreturn]] void Refuse(std::string pointer, std::string message) {
    throw Refused{std::move(pointer), std::move(message)};
}

// The result starts with a slash and ends without one, so pieces can be joined: Pointer("meshes",
// 2) + Pointer("primitives", 0) gives "/meshes/2/primitives/0".
std::string Pointer(std::string_view collection, std::size_t index) {
    return "/" + std::string(collection) + "/" + std::to_string(index);
}

// Text from the file or from tinygltf for a fault line: one line, not too long.
std::string OneLine(std::string_view text, std::size_t longest) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Control characters, line breaks among them, become '?'. Bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 names readable.
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    // The dots come on top of the limit: with a limit of 60, a text of 61 bytes becomes 60 bytes
    // and three dots.
    if (text.size() > longest) out += "...";
    return out;
}

std::string Quote(std::string_view text) {
    return "\"" + OneLine(text, 60) + "\"";
}

std::string N(std::uint64_t n) {
    return std::to_string(n);
}

// Put together byte by byte, so neither the machine's byte order nor the alignment of `at`
// matters. It does not check the range: the caller must know that four bytes follow `at`, as Split
// does before each call.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

// ---------------------------------------------------------------------------------------------
// The file: a GLB's chunks, or JSON text.

struct Container {
    // Both views point into the bytes given to Split and own nothing, so those bytes must outlive
    // the container.
    std::string_view json;
    std::span<const std::uint8_t> bin;  // a GLB's BIN chunk; empty for none
    bool glb = false;
};

Container Split(std::span<const std::uint8_t> bytes) {
    Container c;
    // The size test comes first because U32 reads four bytes. Whatever does not begin with the GLB
    // magic is taken for JSON text, even an empty file, and is left for ParseJson to refuse.
    if (bytes.size() < 4 || U32(bytes, 0) != kGlbMagic) {
        c.json = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
        return c;
    }
    c.glb = true;
    // Header: magic, version, length.
    if (bytes.size() < 12)
        Refuse("", "a GLB file of " + N(bytes.size()) + " bytes, shorter than its 12-byte header");
    const std::uint32_t version = U32(bytes, 4);
    if (version != 2) Refuse("", "GLB version " + N(version) + "; only version 2 is read");
    const std::uint32_t length = U32(bytes, 8);
    // The two lengths must be equal, so a file with bytes appended is refused just as a truncated
    // one is.
    if (length != bytes.size())
        Refuse("",
               "the GLB header says " + N(length) + " bytes, the file holds " + N(bytes.size()));
    // Chunks: length, type, then the data, padded to 4 bytes.
    std::size_t at = 12;
    // Reads the chunk at `at`, reports its type and moves `at` behind it. A JSON chunk of 20 bytes
    // has its header at byte 12 and its data from 20 to 40, and the next chunk starts at 40. `at`
    // does not pass the end of the file, so the subtractions below cannot wrap.
    auto chunk = [&](std::uint32_t& type) {
        if (bytes.size() - at < 8)
            Refuse("", "the GLB chunk header at byte " + N(at) + " is cut off");
        const std::uint32_t size = U32(bytes, at);
        type = U32(bytes, at + 4);
        // The size is compared with what is left after the 8-byte header; adding it to `at` first
        // could overflow where std::size_t has 32 bits.
        if (size > bytes.size() - at - 8)
            Refuse("", "the GLB chunk at byte " + N(at) + " says " + N(size) + " bytes, " +
                           N(bytes.size() - at - 8) + " follow");
        if (size % 4 != 0)
            Refuse("", "the GLB chunk at byte " + N(at) + " is not padded to 4 bytes");
        const auto data = bytes.subspan(at + 8, size);
        at += 8 + size;
        return data;
    };
    std::uint32_t type = 0;
    const auto json = chunk(type);
    if (type != kChunkJson) Refuse("", "the first GLB chunk is not JSON");
    c.json = {reinterpret_cast<const char*>(json.data()), json.size()};
    // The BIN chunk is optional: a GLB that ends after its JSON leaves `bin` empty, and Prepare
    // then refuses a buffer without a uri that claims any bytes.
    if (at < bytes.size()) {
        c.bin = chunk(type);
        if (type != kChunkBin) Refuse("", "the second GLB chunk is not BIN");
    }
    // Chunks of other kinds may follow; they are well formed or the file is not.
    while (at < bytes.size()) chunk(type);
    return c;
}

Json ParseJson(std::string_view text) {
    struct TooDeep {};
    try {
        // The callback sees each value as it is parsed, so a document nested too deeply is dropped
        // before it is built in full. TooDeep is no Json::exception, which keeps this fault apart
        // from a syntax error below.
        return Json::parse(text.begin(), text.end(), [](int depth, Json::parse_event_t, Json&) {
            // tinygltf copies extras and extensions recursively: the depth is bounded first.
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        Refuse("", "nested deeper than " + N(kMaxDepth) + " levels");
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        if (const auto cut = what.find("] "); cut != std::string::npos) what.erase(0, cut + 2);
        Refuse("", "not JSON: " + what);
    }
}

const Json* Member(const Json& object, const char* key) {
    // Null stands both for a missing key and for a value that is not an object, so callers can
    // look into unchecked JSON without a type test first. A key whose value is JSON null still
    // gives a pointer, to that null. The pointer lasts as long as the document does.
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// ---------------------------------------------------------------------------------------------
// Files a model names.

int Hex(char c) {
    // The value of one hex digit in either case, or -1 for another character, which RelativeName
    // takes as a broken escape.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A URI naming a file beside the model: the file's name (RFC 3986: %XX decoded) and the name
// tinygltf looks it up by (which also reads '+' as a space).
struct FileName {
    // The two differ only by an unescaped '+': "pot+1.bin" is the file "pot+1.bin" but is looked
    // up as "pot 1.bin". Written "pot%2B1.bin", it is "pot+1.bin" in both.
    std::string name;
    std::string lookup;
};

FileName RelativeName(const std::string& uri, const std::string& at) {
    if (uri.empty()) Refuse(at, "an empty URI");
    const std::size_t slash = uri.find('/');
    const std::size_t colon = uri.find(':');
    // A colon before the first slash marks a scheme or a drive, as in "file:pot.bin"; in
    // "parts/a:b.bin" it belongs to a name and passes. Without a slash, `slash` is npos, so a
    // colon anywhere counts.
    if (colon != std::string::npos && colon < slash)
        Refuse(at, Quote(uri) + " is not a relative path inside the content folder");
    if (uri.front() == '/')
        Refuse(at, Quote(uri) + " is an absolute path; name files beside the model");
    // In a URI, '?' and '#' begin a query and a fragment. A file whose name holds one is written
    // with %3F or %23, which the loop below decodes.
    if (uri.find_first_of("\\?#") != std::string::npos)
        Refuse(at, Quote(uri) + ": '\\', '?' and '#' are not read in a file's URI");
    FileName out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        char c = uri[i];
        if (c == '%') {
            // Two more characters must follow the '%'. In "a%4" the sign is at 1 and the size is
            // 3, so high stays -1, low becomes -1 as well and the URI is refused. "%41" gives 4
            // and 1, and 4 * 16 + 1 is 65, the letter 'A'.
            const int high = i + 2 < uri.size() ? Hex(uri[i + 1]) : -1;
            const int low = high >= 0 ? Hex(uri[i + 2]) : -1;
            if (low < 0) Refuse(at, Quote(uri) + " has a broken %-escape");
            c = static_cast<char>(high * 16 + low);
            if (c == '\0' || c == '\\')
                Refuse(at, Quote(uri) + " escapes a character no file name holds");
            // Steps to the second digit; the loop's own increment then moves past it.
            i += 2;
            out.name += c;
            out.lookup += c;
        } else {
            out.name += c;
            out.lookup += c == '+' ? ' ' : c;
        }
    }
    return out;
}

// Where files a model names are found from: its reference's folder.
std::string Beside(std::string_view reference, const std::string& name) {
    // The slash is kept with the folder, so the name can be appended directly. A reference without
    // a slash has no folder, and the name is returned as it is.
    const std::size_t slash = reference.rfind('/');
    return (slash == std::string_view::npos ? std::string()
                                            : std::string(reference.substr(0, slash + 1))) +
           name;
}

// The bytes of a base64 data URI, strictly: tinygltf's own decoder stops at the first stray
// character, so a length checked here is the length it decodes.
std::optional<std::vector<std::uint8_t>> Base64(std::string_view text) {
    std::vector<std::uint8_t> out;
    // `bits` collects six bits per character and `held` counts those not yet written out; older
    // bits above them are dropped by the cast or shifted off the top. For "TW", T is 19 and W is
    // 22: 19 * 64 + 22 is 1238, 12 bits are held, 8 go out as 1238 >> 4, which is 77 or 'M', and 4
    // stay for the next character.
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != '='; ++i) {
        const char c = text[i];
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        if (c >= '0' && c <= '9') v = c - '0' + 52;
        if (c == '+') v = 62;
        if (c == '/') v = 63;
        if (v < 0) return std::nullopt;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>(bits >> held));
        }
    }
    // After the first '=' nothing but '=' may follow. Bits still held at this point make no whole
    // byte and are dropped: "TQ==" gives the single byte 77. An empty text gives an empty vector,
    // not nullopt.
    for (; i < text.size(); ++i)
        if (text[i] != '=') return std::nullopt;
    return out;
}

// Looks only at the leading signature, 8 bytes for PNG and 3 for JPEG, and decodes nothing. The
// size is tested first because std::equal would otherwise read past the end of a short file.
bool IsPngOrJpeg(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    return (bytes.size() >= sizeof kPng &&
            std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) ||
           (bytes.size() >= sizeof kJpeg &&
            std::equal(std::begin(kJpeg), std::end(kJpeg), bytes.begin()));
}

// What the document names beyond itself, read before tinygltf sees it: the external buffers
// (which tinygltf then takes from here, never from a disk) and the images' files.
struct Prepared {
    // tinygltf reads from this map through the callbacks below, so it must stay alive and
    // unchanged until the load has finished.
    std::map<std::string, std::vector<std::uint8_t>> buffers;  // by tinygltf's lookup name
    std::vector<std::string> imagePaths;                       // per image, as `files` named it
};

void CheckDocument(const Json& doc) {
    // The first gate after parsing; the steps after it may take the document for an object of a
    // glTF 2 version. Each value's type is tested before get<std::string>, which throws on another
    // type and would lose the pointer to the faulty place.
    if (!doc.is_object())
        Refuse("", std::string("a glTF document is an object, this is ") + doc.type_name());
    const Json* asset = Member(doc, "asset");
    if (!asset || !asset->is_object()) Refuse("/asset", "missing; it names the glTF version");
    const Json* version = Member(*asset, "version");
    if (!version || !version->is_string())
        Refuse("/asset/version", "missing; a glTF 2.0 file says \"2.0\"");
    // A starts-with test: "2.0" and "2.1" pass, "1.0" and "20" do not. minVersion below is held to
    // exactly "2.0", since it says what a reader must at least support.
    if (version->get<std::string>().rfind("2.", 0) != 0)
        Refuse("/asset/version",
               "glTF " + Quote(version->get<std::string>()) + "; only glTF 2 is read");
    if (const Json* min = Member(*asset, "minVersion");
        min && (!min->is_string() || min->get<std::string>() != "2.0"))
        Refuse("/asset/minVersion", "the model needs a later glTF than 2.0");
    // A required extension changes what the model means to a reader that does not know it, so one
    // entry is enough to refuse the file, and the first is the one named. Extensions the file
    // merely uses are not looked at here.
    if (const Json* required = Member(doc, "extensionsRequired")) {
        if (!required->is_array()) Refuse("/extensionsRequired", "expected an array");
        if (!required->empty())
            Refuse("/extensionsRequired/0",
                   "the model needs the extension " +
                       Quote((*required)[0].is_string() ? (*required)[0].get<std::string>() : "?") +
                       ", which is not read");
    }
}

const Json& Array(const Json& doc, const char* key) {
    // A missing list is an empty one, so callers can loop over the result without a test. The
    // empty array is static because the function returns a reference.
    static const Json kEmpty = Json::array();
    const Json* list = Member(doc, key);
    if (!list) return kEmpty;
    if (!list->is_array()) Refuse(std::string("/") + key, "expected an array");
    return *list;
}

bool UnitNumber(const Json& value) {
    // Whole numbers count too, so 1 is as good as 1.0, and both ends belong to the range. The type
    // test must come first: get<double> throws for a string or an object.
    return value.is_number() && value.get<double>() >= 0.0 && value.get<double>() <= 1.0;
}

// A material's factors as the file writes them: tinygltf leaves a malformed one at its default
// without a word.
void CheckMaterials(const Json& doc) {
    const Json& materials = Array(doc, "materials");
    for (std::size_t k = 0; k < materials.size(); ++k) {
        const std::string at = Pointer("materials", k);
        const Json& material = materials[k];
        if (!material.is_object()) Refuse(at, "expected an object");
        // Takes a missing key as fine, since the factor then has its default. A key that is
        // present must hold exactly `count` numbers: a baseColorFactor of three is refused rather
        // than filled up.
        auto factors = [](const Json& object, const char* key, std::size_t count,
                          const std::string& where) {
            const Json* value = Member(object, key);
            if (!value) return;
            if (!value->is_array() || value->size() != count ||
                !std::all_of(value->begin(), value->end(), UnitNumber))
                Refuse(where + "/" + key, "expected " + N(count) + " numbers from 0 to 1");
        };
        auto factor = [](const Json& object, const char* key, const std::string& where) {
            const Json* value = Member(object, key);
            if (value && !UnitNumber(*value))
                Refuse(where + "/" + key, "expected a number from 0 to 1");
        };
        if (const Json* pbr = Member(material, "pbrMetallicRoughness")) {
            const std::string pat = at + "/pbrMetallicRoughness";
            if (!pbr->is_object()) Refuse(pat, "expected an object");
            factors(*pbr, "baseColorFactor", 4, pat);
            factor(*pbr, "metallicFactor", pat);
            factor(*pbr, "roughnessFactor", pat);
        }
        factors(material, "emissiveFactor", 3, at);
        // There is no upper limit here; Material refuses a cutoff that does not fit a float.
        if (const Json* cutoff = Member(material, "alphaCutoff");
            cutoff && (!cutoff->is_number() || cutoff->get<double>() < 0.0))
            Refuse(at + "/alphaCutoff", "expected a number of at least 0");
        // Only the type is tested here. Which words are allowed is decided in Material, on the
        // string tinygltf passes on.
        if (const Json* mode = Member(material, "alphaMode"); mode && !mode->is_string())
            Refuse(at + "/alphaMode", "expected OPAQUE, MASK or BLEND");
    }
}

// Walks the buffers, then the images, then the primitives' indices, and stops at the first fault.
// Files are requested from the resolver during the first two walks, so nothing is left for
// tinygltf to fetch for a buffer.
Prepared Prepare(const Json& doc, const Container& c, std::string_view reference,
                 const FileResolver& files) {
    Prepared prepared;
    // Each file once, however often the model names it.
    std::map<std::string, FileRead> read;
    // Keyed by the joined path, so a buffer and an image that name one file share a single read; a
    // refused read is kept as well and not tried again. Entries of a std::map stay where they are
    // when others are added, so the reference returned stays good while further files are fetched.
    auto fetch = [&](const std::string& name) -> FileRead& {
        const std::string beside = Beside(reference, name);
        auto it = read.find(beside);
        if (it == read.end()) it = read.emplace(beside, files(beside)).first;
        return it->second;
    };
    // tinygltf copies a buffer's bytes for every buffer that names them (one file, or a GLB's
    // BIN chunk, may be named by thousands): what they add up to is bounded before.
    std::uint64_t total = 0;
    const Json& buffers = Array(doc, "buffers");
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const std::string at = Pointer("buffers", i);
        const Json& buffer = buffers[i];
        if (!buffer.is_object()) Refuse(at, "expected an object");
        const Json* length = Member(buffer, "byteLength");
        // True for a non-negative integer only: -1, 12.5 and "12" are refused, and the conversion
        // below cannot change the value.
        if (!length || !length->is_number_unsigned())
            Refuse(at + "/byteLength", "expected a number of bytes");
        const std::uint64_t byteLength = length->get<std::uint64_t>();
        // `total` does not exceed the limit, so the subtraction cannot wrap, while adding a huge
        // byteLength to `total` could. If the limit were 100 and 70 were taken, a buffer of 30
        // would still pass and one of 31 would not.
        if (byteLength > kMaxModelBufferBytes - total)
            Refuse(at + "/byteLength", "the model's buffers hold more than " +
                                           N(kMaxModelBufferBytes >> 20) + " MiB in all");
        total += byteLength;
        const Json* uri = Member(buffer, "uri");
        if (!uri) {
            if (!c.glb) Refuse(at, "a buffer without a uri, outside a GLB file");
            // The chunk may be longer than the buffer, because chunks are padded: 37 bytes of data
            // lie in a chunk of 40. Only a chunk that is too short is refused. Nothing is stored
            // for this buffer, as tinygltf takes it from the GLB bytes it is given.
            if (byteLength > c.bin.size())
                Refuse(at + "/byteLength",
                       N(byteLength) + " bytes, the GLB's BIN chunk holds " + N(c.bin.size()));
            continue;
        }
        if (!uri->is_string()) Refuse(at + "/uri", "expected a string");
        const std::string& text = uri->get_ref<const std::string&>();
        if (text.rfind("data:", 0) == 0) {
            static constexpr std::string_view kForms[] = {"data:application/octet-stream;base64,",
                                                          "data:application/gltf-buffer;base64,"};
            // Stays empty both when neither form matches and when Base64 meets a stray character,
            // so the two cases share one message. The decoded bytes serve only for the length
            // test; tinygltf decodes the URI again itself.
            std::optional<std::vector<std::uint8_t>> data;
            for (std::string_view form : kForms)
                if (text.rfind(form, 0) == 0)
                    data = Base64(std::string_view(text).substr(form.size()));
            if (!data)
                Refuse(at + "/uri",
                       "a data URI that is not base64 of application/octet-stream or "
                       "application/gltf-buffer");
            if (data->size() != byteLength)
                Refuse(at + "/uri", "the data holds " + N(data->size()) +
                                        " bytes, byteLength says " + N(byteLength));
            continue;
        }
        const FileName name = RelativeName(text, at + "/uri");
        const FileRead& file = fetch(name.name);
        if (!file.ok()) Refuse(at + "/uri", Quote(text) + ": " + file.refusal);
        // An external file must match byteLength exactly, unlike the padded BIN chunk above.
        if (file.bytes.size() != byteLength)
            Refuse(at + "/byteLength", "byteLength says " + N(byteLength) + " bytes, " + file.path +
                                           " holds " + N(file.bytes.size()));
        // The bytes are copied because `read` ends with this function, while tinygltf asks for
        // them afterwards. The key is the lookup name, as that is what the callbacks receive. When
        // a second buffer names the same URI, emplace leaves the entry already there.
        prepared.buffers.emplace(name.lookup, file.bytes);
    }

    const Json& images = Array(doc, "images");
    for (std::size_t i = 0; i < images.size(); ++i) {
        const std::string at = Pointer("images", i);
        constexpr const char* kInside =
            "an image inside the model is not read; keep textures as PNG or JPEG files beside it";
        if (!images[i].is_object()) Refuse(at, "expected an object");
        if (Member(images[i], "bufferView")) Refuse(at + "/bufferView", kInside);
        const Json* uri = Member(images[i], "uri");
        if (!uri || !uri->is_string()) Refuse(at, "an image needs a uri");
        const std::string& text = uri->get_ref<const std::string&>();
        if (text.rfind("data:", 0) == 0) Refuse(at + "/uri", kInside);
        const FileName name = RelativeName(text, at + "/uri");
        const FileRead& file = fetch(name.name);
        if (!file.ok()) Refuse(at + "/uri", Quote(text) + ": " + file.refusal);
        // The image is read in full only to see its signature here; what goes on to the materials
        // is its path.
        if (!IsPngOrJpeg(file.bytes))
            Refuse(at + "/uri", file.path + " is not a PNG or JPEG image");
        // One path is added per image, and an image that fails a test ends the reading, so
        // position i here is image i of the document. Material relies on this when it follows a
        // texture's source.
        prepared.imagePaths.push_back(file.path);
    }

    // tinygltf itself looks up a primitive's index accessor and its buffer view, refusing a
    // wrong one with a message that names neither: those are checked here first.
    const Json& accessors = Array(doc, "accessors");
    const Json& views = Array(doc, "bufferViews");
    const Json& meshes = Array(doc, "meshes");
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const Json* primitives = Member(meshes[m], "primitives");
        // A mesh without an array of primitives is passed over, not accepted: this loop looks only
        // at indices, and BuildMesh refuses a mesh that ends up with no primitive.
        if (!primitives || !primitives->is_array()) continue;
        for (std::size_t p = 0; p < primitives->size(); ++p) {
            const Json* indices = Member((*primitives)[p], "indices");
            if (!indices) continue;
            const std::string at = Pointer("meshes", m) + Pointer("primitives", p) + "/indices";
            // Compared as 64-bit values before narrowing to std::size_t. With 3 accessors the
            // indices 0 to 2 exist, so 3 is refused. The type test stands first because get throws
            // on a value that is not a number.
            if (!indices->is_number_unsigned() || indices->get<std::uint64_t>() >= accessors.size())
                Refuse(at, "no accessor " + OneLine(indices->dump(), 20) + " (the file has " +
                               N(accessors.size()) + ")");
            const std::size_t a = indices->get<std::size_t>();
            const Json* view = Member(accessors[a], "bufferView");
            if (!view)
                Refuse(Pointer("accessors", a), "an accessor without a bufferView is not read");
            if (!view->is_number_unsigned() || view->get<std::uint64_t>() >= views.size())
                Refuse(Pointer("accessors", a) + "/bufferView",
                       "no buffer view " + OneLine(view->dump(), 20) + " (the file has " +
                           N(views.size()) + ")");
        }
    }
    return prepared;
}

// tinygltf's file access, onto what Prepare read.
bool Exists(const std::string& path, void* user) {
    // `user` is the Prepared that ReadModelBytes hands over with the callbacks. The path must
    // match a key exactly, which works because the loader runs with an empty base folder and adds
    // nothing in front.
    return static_cast<const Prepared*>(user)->buffers.count(path) != 0;
}
std::string Expand(const std::string& path, void*) {
    // The path goes back unchanged, so it still matches a key in Prepared::buffers.
    return path;
}
bool ReadWhole(std::vector<unsigned char>* out, std::string* err, const std::string& path,
               void* user) {
    // Copies the entry rather than moving it out, since several buffers may name the same file and
    // each load has to find it whole.
    const auto& buffers = static_cast<const Prepared*>(user)->buffers;
    const auto it = buffers.find(path);
    if (it == buffers.end()) {
        if (err) *err = "not read beforehand";
        return false;
    }
    *out = it->second;
    return true;
}
bool WriteWhole(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "the reader writes nothing";
    return false;
}

// ---------------------------------------------------------------------------------------------
// Meshes from tinygltf's model, trusting nothing it holds.

std::size_t ComponentSize(int type) {
    // Zero marks an unknown type. Read divides by this size, so it calls this only after the
    // component type was found in the list of allowed ones.
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

std::string ComponentName(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
            return "BYTE";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return "UNSIGNED_BYTE";
        case TINYGLTF_COMPONENT_TYPE_SHORT:
            return "SHORT";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return "UNSIGNED_SHORT";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            return "UNSIGNED_INT";
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return "FLOAT";
        default:
            return "component type " + std::to_string(type);
    }
}

std::size_t ComponentsIn(int type) {
    // Components per element; zero for matrices and unknown types. Read asks only after the type
    // matched its Use, which in this file is SCALAR, VEC2 or VEC3.
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return 1;
        case TINYGLTF_TYPE_VEC2:
            return 2;
        case TINYGLTF_TYPE_VEC3:
            return 3;
        case TINYGLTF_TYPE_VEC4:
            return 4;
        default:
            return 0;
    }
}

std::string TypeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return "SCALAR";
        case TINYGLTF_TYPE_VEC2:
            return "VEC2";
        case TINYGLTF_TYPE_VEC3:
            return "VEC3";
        case TINYGLTF_TYPE_VEC4:
            return "VEC4";
        case TINYGLTF_TYPE_MAT2:
            return "MAT2";
        case TINYGLTF_TYPE_MAT3:
            return "MAT3";
        case TINYGLTF_TYPE_MAT4:
            return "MAT4";
        default:
            return "type " + std::to_string(type);
    }
}

// An accessor's elements where they lie: `count` of them, `stride` bytes apart, from `data`.
struct Elements {
    // Points into a buffer of the tinygltf model and owns nothing, so it is valid only while that
    // model lives. Float and Index check no bounds: Read has already proved that `count` elements
    // fit.
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int componentType = 0;
    std::size_t accessor = 0;

    // Component `c` of element `i`, as a float (normalized for integer types).
    float Float(std::size_t i, std::size_t c) const {
        // With a stride of 32, component 1 of float element 2 lies at byte 2 * 32 + 1 * 4 = 68
        // from `data`.
        const std::uint8_t* at = data + i * stride + c * ComponentSize(componentType);
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                // The largest integer maps to exactly 1: 255 gives 1.0 and 51 gives 0.2. The same
                // holds for 65535 below.
                return static_cast<float>(*at) / 255.0f;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return static_cast<float>(Unsigned(at)) / 65535.0f;
            default: {
                float value;
                // Copied with memcpy, since reading the bytes through a float pointer would break
                // the aliasing rules.
                std::memcpy(&value, at, sizeof value);
                return value;
            }
        }
    }
    // The raw integer without scaling, for accessors read with Use::index set.
    std::uint32_t Index(std::size_t i) const { return Unsigned(data + i * stride); }

private:
    // Little-endian, as glTF stores them, whatever the machine.
    std::uint32_t Unsigned(const std::uint8_t* at) const {
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return at[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8;
            default:
                return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                       std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
        }
    }
};

// How an accessor is read.
struct Use {
    const char* what;  // "POSITION", "indices"...
    int type;
    // An initializer_list does not own its values, so a Use is written inside the call to Read and
    // must not be stored beyond it.
    std::initializer_list<int> componentTypes;
    // Set for indices, which may be neither normalized nor strided; other integer data must be
    // normalized.
    bool index = false;
};

double Unit(double value, const std::string& at) {
    // The finite test is needed on its own: NaN is neither below 0 nor above 1, so the two
    // comparisons alone would let it through.
    if (!std::isfinite(value) || value < 0.0 || value > 1.0)
        Refuse(at, "expected a number from 0 to 1");
    return value;
}

class Builder {
public:
    // Both arguments are kept as references, so the parsed model and the prepared files must
    // outlive the builder.
    Builder(const tinygltf::Model& model, const Prepared& prepared)
        : model_(model), prepared_(prepared) {}

    // The two checks must run before any mesh is built. Read uses a view's buffer index and range
    // without testing them again, and BuildMesh allocates according to the counts the budget has
    // bounded.
    std::vector<Mesh> Meshes() {
        CheckBufferViews();
        CheckBudget();
        std::vector<Mesh> meshes;
        for (std::size_t m = 0; m < model_.meshes.size(); ++m) meshes.push_back(BuildMesh(m));
        return meshes;
    }

private:
    void CheckBufferViews() const {
        for (std::size_t i = 0; i < model_.bufferViews.size(); ++i) {
            const tinygltf::BufferView& view = model_.bufferViews[i];
            const std::string at = Pointer("bufferViews", i);
            if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size())
                Refuse(at + "/buffer", "no buffer " + N(static_cast<std::uint64_t>(view.buffer)) +
                                           " (the file has " + N(model_.buffers.size()) + ")");
            const std::size_t size =
                model_.buffers[static_cast<std::size_t>(view.buffer)].data.size();
            // Written as a subtraction so that huge values cannot wrap around. In a buffer of 100
            // bytes, a view from byte 60 may hold at most 40; one of 50 is refused.
            if (view.byteOffset > size || view.byteLength > size - view.byteOffset)
                Refuse(at, N(view.byteLength) + " bytes from byte " + N(view.byteOffset) +
                               " run past the " + N(size) + " bytes of buffer " + N(view.buffer));
            // Zero means the view gives no stride and its elements lie packed; Read then uses the
            // element size.
            if (view.byteStride != 0 &&
                (view.byteStride < 4 || view.byteStride > 252 || view.byteStride % 4 != 0))
                Refuse(at + "/byteStride", "a stride of " + N(view.byteStride) +
                                               " bytes; it is a multiple of 4 from 4 to 252");
        }
    }

    // The vertices and indices every primitive says it holds, added up before any is read.
    void CheckBudget() const {
        std::size_t vertices = 0;
        std::size_t indices = 0;
        // An index that names no accessor counts as zero here; it is refused later by Read, with a
        // pointer to the attribute or the indices at fault.
        auto count = [this](int accessor) -> std::size_t {
            if (accessor < 0 || static_cast<std::size_t>(accessor) >= model_.accessors.size())
                return 0;
            return model_.accessors[static_cast<std::size_t>(accessor)].count;
        };
        for (std::size_t m = 0; m < model_.meshes.size(); ++m) {
            for (std::size_t p = 0; p < model_.meshes[m].primitives.size(); ++p) {
                const tinygltf::Primitive& primitive = model_.meshes[m].primitives[p];
                const auto position = primitive.attributes.find("POSITION");
                const std::size_t corners =
                    position == primitive.attributes.end() ? 0 : count(position->second);
                // Without indices each vertex is also one corner. A primitive of 24 vertices and
                // 36 indices adds 24 and 36; an unindexed one of 36 vertices adds 36 to both sums.
                // An accessor shared by several primitives counts for each, because BuildMesh
                // copies it each time.
                const std::size_t used =
                    primitive.indices == -1 ? corners : count(primitive.indices);
                const std::string at = Pointer("meshes", m) + Pointer("primitives", p);
                // Both sums stay within their limits, so the subtractions cannot wrap, whatever
                // count an accessor claims.
                if (corners > kMaxModelVertices - vertices)
                    Refuse(at, "the model holds more than " + N(kMaxModelVertices) +
                                   " vertices, more than the reader takes");
                if (used > kMaxModelIndices - indices)
                    Refuse(at, "the model holds more than " + N(kMaxModelIndices) +
                                   " indices, more than the reader takes");
                vertices += corners;
                indices += used;
            }
        }
    }

    Elements Read(const std::string& use, int index, const Use& how) const {
        // Checks an accessor from its index down to its last byte, and only then hands out a
        // pointer. `use` is the place that names the accessor, `at` the accessor itself; a fault
        // goes to whichever of the two is wrong.
        if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size())
            Refuse(use, "no accessor " + std::to_string(index) + " (the file has " +
                            N(model_.accessors.size()) + ")");
        const auto a = static_cast<std::size_t>(index);
        const tinygltf::Accessor& accessor = model_.accessors[a];
        const std::string at = Pointer("accessors", a);
        // A sparse accessor replaces some elements by values stored elsewhere, so reading its
        // plain data would give wrong vertices.
        if (accessor.sparse.isSparse) Refuse(at + "/sparse", "sparse accessors are not read");
        if (accessor.type != how.type ||
            std::find(how.componentTypes.begin(), how.componentTypes.end(),
                      accessor.componentType) == how.componentTypes.end()) {
            std::string wanted;
            for (int t : how.componentTypes)
                wanted += (wanted.empty() ? "" : " or ") + ComponentName(t);
            Refuse(use, "accessor " + N(a) + " holds " + TypeName(accessor.type) + " of " +
                            ComponentName(accessor.componentType) + "; " + how.what + " must be " +
                            TypeName(how.type) + " of " + wanted);
        }
        const bool integers = accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT;
        // Floats and indices must not be normalized, other integers must be: UNSIGNED_BYTE texture
        // coordinates need the flag, UNSIGNED_BYTE indices must not have it. Float relies on this
        // when it divides by 255 or 65535.
        if (accessor.normalized != (integers && !how.index))
            Refuse(at + "/normalized",
                   accessor.normalized ? std::string(how.what) + " cannot be normalized"
                                       : std::string(how.what) + " of integers must be normalized");
        if (accessor.bufferView < 0) Refuse(at, "an accessor without a bufferView is not read");
        if (static_cast<std::size_t>(accessor.bufferView) >= model_.bufferViews.size())
            Refuse(at + "/bufferView", "no buffer view " + N(accessor.bufferView) +
                                           " (the file has " + N(model_.bufferViews.size()) + ")");
        const auto v = static_cast<std::size_t>(accessor.bufferView);
        const tinygltf::BufferView& view = model_.bufferViews[v];
        // Must come before the range test below, where count - 1 would wrap to a huge number for
        // an empty accessor.
        if (accessor.count == 0) Refuse(at + "/count", "an accessor holds at least one element");
        const std::size_t componentSize = ComponentSize(accessor.componentType);
        const std::size_t elementSize = componentSize * ComponentsIn(accessor.type);
        if (accessor.byteOffset % componentSize != 0 || view.byteOffset % componentSize != 0)
            Refuse(at + "/byteOffset", "its data starts at byte " + N(view.byteOffset) + " + " +
                                           N(accessor.byteOffset) + ", not a multiple of " +
                                           N(componentSize));
        std::size_t stride = elementSize;
        if (view.byteStride != 0) {
            if (how.index)
                Refuse(Pointer("bufferViews", v) + "/byteStride",
                       "indices are read from a buffer view without a stride");
            // With a smaller stride, each element would run into the next one.
            if (view.byteStride < elementSize)
                Refuse(Pointer("bufferViews", v) + "/byteStride",
                       "a stride of " + N(view.byteStride) + " bytes is less than the " +
                           N(elementSize) + "-byte elements of accessor " + N(a));
            stride = view.byteStride;
        }
        // The last element's end, without overflow: offset + stride * (count - 1) + size.
        const bool fits =
            accessor.byteOffset <= view.byteLength &&
            elementSize <= view.byteLength - accessor.byteOffset &&
            accessor.count - 1 <= (view.byteLength - accessor.byteOffset - elementSize) / stride;
        // With a view of 100 bytes, an offset of 4, elements of 12 bytes and a stride of 16, (100
        // - 4 - 12) / 16 is 5, so up to 6 elements fit. The sixth ends at 4 + 5 * 16 + 12 = 96; a
        // seventh would end at 112.
        if (!fits)
            Refuse(at, N(accessor.count) + " elements of " + N(elementSize) + " bytes, " +
                           N(stride) + " apart from byte " + N(accessor.byteOffset) +
                           ", run past the " + N(view.byteLength) + " bytes of buffer view " +
                           N(v));
        Elements out;
        out.data = model_.buffers[static_cast<std::size_t>(view.buffer)].data.data() +
                   view.byteOffset + accessor.byteOffset;
        out.count = accessor.count;
        out.stride = stride;
        out.componentType = accessor.componentType;
        out.accessor = a;
        return out;
    }

    static void RefuseNotFinite(const Elements& e, std::size_t i) {
        Refuse(Pointer("accessors", e.accessor), "element " + N(i) + " is not a finite number");
    }

    Mesh BuildMesh(std::size_t m) {
        // Gathers the primitives of one glTF mesh into a single geometry: their vertices and
        // indices are appended one after another, and each primitive becomes a submesh with its
        // own index range and material.
        const tinygltf::Mesh& mesh = model_.meshes[m];
        const std::string at = Pointer("meshes", m);
        if (mesh.primitives.empty()) Refuse(at + "/primitives", "a mesh needs a primitive");
        MeshGeometry g;
        for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = mesh.primitives[p];
            const std::string pat = at + Pointer("primitives", p);
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
                Refuse(pat + "/mode",
                       "mode " + std::to_string(primitive.mode) + "; only triangles (4) are read");
            auto attribute = [&](const char* name) -> std::optional<int> {
                const auto it = primitive.attributes.find(name);
                if (it == primitive.attributes.end()) return std::nullopt;
                return it->second;
            };
            const std::optional<int> position = attribute("POSITION");
            if (!position) Refuse(pat + "/attributes", "no POSITION");
            const std::optional<int> normal = attribute("NORMAL");
            if (!normal)
                Refuse(pat + "/attributes", "no NORMAL; normals are not made up, export them");
            const std::optional<int> texCoord = attribute("TEXCOORD_0");
            constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
            const Elements positions = Read(pat + "/attributes/POSITION", *position,
                                            {"POSITION", TINYGLTF_TYPE_VEC3, {kFloat}});
            const Elements normals =
                Read(pat + "/attributes/NORMAL", *normal, {"NORMAL", TINYGLTF_TYPE_VEC3, {kFloat}});
            // The vertex loop runs over the positions and reads normal i without a bounds check,
            // so the counts must agree. The same goes for the texture coordinates below.
            if (normals.count != positions.count)
                Refuse(pat + "/attributes/NORMAL",
                       N(normals.count) + " normals for " + N(positions.count) + " positions");
            std::optional<Elements> uvs;
            if (texCoord) {
                uvs = Read(pat + "/attributes/TEXCOORD_0", *texCoord,
                           {"TEXCOORD_0",
                            TINYGLTF_TYPE_VEC2,
                            {kFloat, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT}});
                if (uvs->count != positions.count)
                    Refuse(pat + "/attributes/TEXCOORD_0", N(uvs->count) +
                                                               " texture coordinates for " +
                                                               N(positions.count) + " positions");
            }

            // glTF's right-handed frame to the engine's left-handed one: X mirrored.
            const auto base = static_cast<std::uint32_t>(g.positions.size());
            for (std::size_t i = 0; i < positions.count; ++i) {
                const glm::vec3 v{positions.Float(i, 0), positions.Float(i, 1),
                                  positions.Float(i, 2)};
                const glm::vec3 n{normals.Float(i, 0), normals.Float(i, 1), normals.Float(i, 2)};
                // Tested before the vertex is stored. One NaN or infinity would spread to whatever
                // is computed from the positions, such as bounds.
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                    RefuseNotFinite(positions, i);
                if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
                    RefuseNotFinite(normals, i);
                // The point (1, 2, 3) becomes (-1, 2, 3). Under a mirror a normal changes in the
                // same way as a position, so its X is negated too and its length stays the same.
                g.positions.push_back({-v.x, v.y, v.z});
                g.normals.push_back({-n.x, n.y, n.z});
                // Without TEXCOORD_0 each vertex gets (0, 0), which keeps the three vertex arrays
                // equally long even when only some primitives have coordinates.
                glm::vec2 uv(0.0f);
                if (uvs) {
                    uv = {uvs->Float(i, 0), uvs->Float(i, 1)};
                    if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) RefuseNotFinite(*uvs, i);
                }
                g.texCoords.push_back(uv);
            }

            std::vector<std::uint32_t> corners;
            // -1 is how tinygltf says that the primitive has no indices. Another negative number
            // goes to Read and is refused there.
            if (primitive.indices != -1) {
                const Elements indices = Read(
                    pat + "/indices", primitive.indices,
                    {"indices",
                     TINYGLTF_TYPE_SCALAR,
                     {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                      TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                     true});
                if (indices.count % 3 != 0)
                    Refuse(pat + "/indices",
                           N(indices.count) + " indices do not make whole triangles");
                corners.reserve(indices.count);
                for (std::size_t i = 0; i < indices.count; ++i) {
                    const std::uint32_t index = indices.Index(i);
                    // Compared with this primitive's own vertex count, before `base` is added. A
                    // larger index could otherwise land in the vertices of another primitive and
                    // go unnoticed.
                    if (index >= positions.count)
                        Refuse(pat + "/indices", "index " + N(index) + " (at " + N(i) +
                                                     ") is past the " + N(positions.count) +
                                                     " vertices");
                    corners.push_back(index);
                }
            } else {
                if (positions.count % 3 != 0)
                    Refuse(pat, N(positions.count) +
                                    " vertices without indices do not make whole triangles");
                // Unindexed vertices form triangles in file order, so the corners are simply 0, 1,
                // 2 and so on, and both cases share the code below.
                for (std::size_t i = 0; i < positions.count; ++i)
                    corners.push_back(static_cast<std::uint32_t>(i));
            }

            SubMesh sub;
            // Taken before this primitive's indices are appended: if the first primitive added 36,
            // the second one starts at 36.
            sub.firstIndex = static_cast<std::uint32_t>(g.indices.size());
            sub.indexCount = static_cast<std::uint32_t>(corners.size());
            // Mirroring turned every triangle over: two corners swap to keep its front.
            for (std::size_t t = 0; t < corners.size(); t += 3) {
                // `base` is the number of vertices stored by earlier primitives. With a base of
                // 24, the corners 0, 1, 2 are written as 24, 26, 25. The tests for whole triangles
                // above keep t + 2 inside the array.
                g.indices.push_back(base + corners[t]);
                g.indices.push_back(base + corners[t + 2]);
                g.indices.push_back(base + corners[t + 1]);
            }
            // -1 means that the primitive names no material, and the submesh keeps its default
            // one.
            if (primitive.material != -1)
                sub.material = Material(primitive.material, pat + "/material");
            g.subMeshes.push_back(std::move(sub));
        }
        Mesh out(mesh.name);
        // If the engine's mesh throws a std::exception over this geometry, ReadModelBytes reports
        // it as a fault without a pointer.
        out.SetGeometry(std::move(g));
        return out;
    }

    SurfaceMaterial Material(int index, const std::string& use) const {
        // Copies one glTF material into the engine's form. A wrong index is reported at `use`, the
        // primitive that named it; faults in the values point into the material. The numbers are
        // tested again here because they now come from tinygltf, not from the JSON checked before.
        if (index < 0 || static_cast<std::size_t>(index) >= model_.materials.size())
            Refuse(use, "no material " + std::to_string(index) + " (the file has " +
                            N(model_.materials.size()) + ")");
        const auto k = static_cast<std::size_t>(index);
        const tinygltf::Material& m = model_.materials[k];
        const std::string at = Pointer("materials", k);
        const std::string pbr = at + "/pbrMetallicRoughness";
        SurfaceMaterial s;
        s.name = m.name;
        const auto& base = m.pbrMetallicRoughness.baseColorFactor;
        // The size is tested before the loop, which reads four entries without a check.
        if (base.size() != 4) Refuse(pbr + "/baseColorFactor", "expected 4 numbers");
        for (int c = 0; c < 4; ++c)
            s.baseColor[c] = static_cast<float>(
                Unit(base[static_cast<std::size_t>(c)], pbr + "/baseColorFactor"));
        s.metallic = static_cast<float>(
            Unit(m.pbrMetallicRoughness.metallicFactor, pbr + "/metallicFactor"));
        s.roughness = static_cast<float>(
            Unit(m.pbrMetallicRoughness.roughnessFactor, pbr + "/roughnessFactor"));
        if (m.emissiveFactor.size() != 3) Refuse(at + "/emissiveFactor", "expected 3 numbers");
        for (int c = 0; c < 3; ++c)
            s.emissive[c] = static_cast<float>(
                Unit(m.emissiveFactor[static_cast<std::size_t>(c)], at + "/emissiveFactor"));
        // The strength scales the factor, so emissive values may exceed 1: a factor of (1, 0.5, 0)
        // with a strength of 4 gives (4, 2, 0). Without the extension, or without a strength in
        // it, the factor stays as it is.
        if (const auto ext = m.extensions.find("KHR_materials_emissive_strength");
            ext != m.extensions.end()) {
            const std::string sat =
                at + "/extensions/KHR_materials_emissive_strength/emissiveStrength";
            if (ext->second.Has("emissiveStrength")) {
                const tinygltf::Value& value = ext->second.Get("emissiveStrength");
                // A value that is not a number becomes -1, so the range test below refuses it
                // along with negative strengths.
                const double strength = value.IsNumber() ? value.GetNumberAsDouble() : -1.0;
                // The upper limit is needed because converting a double that lies beyond the range
                // of float is undefined.
                if (!std::isfinite(strength) || strength < 0.0 ||
                    strength > std::numeric_limits<float>::max())
                    Refuse(sat, "expected a number of at least 0");
                s.emissive *= static_cast<float>(strength);
            }
        }
        // The words must match exactly, so "opaque" in small letters is refused.
        if (m.alphaMode == "OPAQUE")
            s.alphaMode = SurfaceMaterial::AlphaMode::Opaque;
        else if (m.alphaMode == "MASK")
            s.alphaMode = SurfaceMaterial::AlphaMode::Mask;
        else if (m.alphaMode == "BLEND")
            s.alphaMode = SurfaceMaterial::AlphaMode::Blend;
        else
            Refuse(at + "/alphaMode",
                   Quote(m.alphaMode) + " is no alpha mode (OPAQUE, MASK, BLEND)");
        if (!std::isfinite(m.alphaCutoff) || m.alphaCutoff < 0.0 ||
            m.alphaCutoff > std::numeric_limits<float>::max())
            Refuse(at + "/alphaCutoff", "expected a number of at least 0");
        s.alphaCutoff = static_cast<float>(m.alphaCutoff);
        s.doubleSided = m.doubleSided;

        const tinygltf::TextureInfo& texture = m.pbrMetallicRoughness.baseColorTexture;
        // -1 means no base colour texture, and the path in the material stays at its default.
        if (texture.index != -1) {
            const std::string tat = pbr + "/baseColorTexture";
            if (texture.index < 0 ||
                static_cast<std::size_t>(texture.index) >= model_.textures.size())
                Refuse(tat + "/index", "no texture " + std::to_string(texture.index) +
                                           " (the file has " + N(model_.textures.size()) + ")");
            if (texture.texCoord != 0)
                Refuse(tat + "/texCoord", "texture coordinates " +
                                              std::to_string(texture.texCoord) +
                                              " are not read, only TEXCOORD_0");
            const auto t = static_cast<std::size_t>(texture.index);
            const int source = model_.textures[t].source;
            // A texture only points on to an image: if texture 2 has source 0, the material gets
            // the path of image 0. A texture without a source has a negative one and is refused
            // here. The bound is the list of prepared paths, because that is the list indexed
            // below.
            if (source < 0 || static_cast<std::size_t>(source) >= prepared_.imagePaths.size())
                Refuse(Pointer("textures", t) + "/source",
                       "no image " + std::to_string(source) + " (the file has " +
                           N(prepared_.imagePaths.size()) + ")");
            s.baseColorTexture = prepared_.imagePaths[static_cast<std::size_t>(source)];
        }
        return s;
    }

    const tinygltf::Model& model_;
    const Prepared& prepared_;
};

// The first line of what tinygltf said.
std::string FirstLine(const std::string& text) {
    // Without a line break, find gives npos and substr keeps the whole text. An empty first line
    // gets a stock sentence, so the fault is not left without a message.
    const std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "tinygltf refused it without saying why" : OneLine(line, 200);
}

}  // namespace

const Mesh* Model::Find(std::string_view name, bool* ambiguous) const {
    // Returns the first mesh of that name, or null when there is none. The search goes on after a
    // match to see whether the name occurs again; `ambiguous` is then set, but the first match is
    // still returned. The caller may pass null for `ambiguous`. The pointer goes into `meshes` and
    // is lost when that vector changes.
    const Mesh* found = nullptr;
    if (ambiguous) *ambiguous = false;
    for (const Mesh& mesh : meshes) {
        if (mesh.name() != name) continue;
        if (found && ambiguous) *ambiguous = true;
        if (!found) found = &mesh;
    }
    return found;
}

Model ReadModelBytes(std::span<const std::uint8_t> bytes, std::string_view reference,
                     std::string file, const FileResolver& files) {
    Model model;
    try {
        // tinygltf takes sizes as unsigned int, so a larger file would have its length cut by the
        // casts below.
        if (bytes.size() > std::numeric_limits<unsigned int>::max())
            Refuse("", "too large for a model");
        const Container container = Split(bytes);
        const Json doc = ParseJson(container.json);
        CheckDocument(doc);
        CheckMaterials(doc);
        // Declared before the loader and kept to the end of the block, since the callbacks hold
        // its address and Builder reads the image paths from it. It is not const because the
        // callbacks take a plain void pointer.
        Prepared prepared = Prepare(doc, container, reference, files);

        tinygltf::TinyGLTF loader;
        // Must be set before loading: from then on, file requests tinygltf makes through its
        // callbacks are answered from `prepared`.
        loader.SetFsCallbacks(
            tinygltf::FsCallbacks{&Exists, &Expand, &ReadWhole, &WriteWhole, &prepared});
        tinygltf::Model parsed;
        std::string error, warning;
        // A GLB is passed whole, header included, while text goes in as the JSON view. The empty
        // last argument is the base folder, which leaves the names as the keys in `prepared` have
        // them.
        const bool loaded =
            container.glb
                ? loader.LoadBinaryFromMemory(&parsed, &error, &warning, bytes.data(),
                                              static_cast<unsigned int>(bytes.size()), "")
                : loader.LoadASCIIFromString(&parsed, &error, &warning, container.json.data(),
                                             static_cast<unsigned int>(container.json.size()), "");
        if (!loaded) Refuse("", FirstLine(error));
        model.meshes = Builder(parsed, prepared).Meshes();
    } catch (const Refused& refused) {
        // A fault comes with no meshes, so a caller does not get half a model. `file` may be moved
        // in both handlers, as only one of them can run.
        model.meshes.clear();
        model.fault = ModelFault{std::move(file), refused.pointer, refused.message};
    } catch (const std::exception& e) {
        // Out of memory or a mesh the checks above let through: refused all the same.
        model.meshes.clear();
        model.fault = ModelFault{std::move(file), "", std::string("cannot be read: ") + e.what()};
    }
    return model;
}

Model ReadModel(const FileResolver& files, std::string_view reference) {
    FileRead read = files(reference);
    // A refused read becomes a fault like the others. It carries the path the resolver gave, or
    // the reference when the resolver gave none.
    if (!read.ok()) {
        Model model;
        model.fault =
            ModelFault{read.path.empty() ? std::string(reference) : read.path, "", read.refusal};
        return model;
    }
    // The path names the file in faults, while the reference is what the model's own files are
    // resolved against. `read` lives until the call returns, so views into its bytes stay valid
    // throughout.
    return ReadModelBytes(read.bytes, reference, read.path, files);
}

}  // namespace engine::gltf
