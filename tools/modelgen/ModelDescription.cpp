/*
 * Turns the JSON text of a model description into model files in memory, with their triangles
 * already built. ReadDescription reads the materials first, then walks models, meshes and parts;
 * ReadPart builds and places one part with the shape functions of Surface.h, and its pieces are
 * merged by material into primitives. A Reader goes along the walk holding just the name for
 * messages, while the place of the current value travels beside it as the string `at`. The first
 * fault throws out of the walk, so a caller gets the complete list or none of it.
 */
#include "tools/modelgen/ModelDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <nlohmann/json.hpp>

namespace modelgen {

namespace {

using Json = nlohmann::json;

// Reads the description's values by JSON pointer, failing on the first fault with its place.
class Reader {
public:
    explicit Reader(std::string name) : name_(std::move(name)) {}

    // Does not return, so the code after a failed check can use the value without an else. An
    // empty `at` stands for the document's root and drops the middle of the message.
    [[noreturn]] void Fail(const std::string& at, const std::string& what) const {
        throw DescriptionError(name_ + ": " + (at.empty() ? "" : at + ": ") + what);
    }

    // Refuses keys outside `known`, since a misspelt optional key would otherwise fall back in
    // silence: "roughnes" would leave the roughness at 0.5. It also settles that `object` is an
    // object, so callers run it before they read the values.
    void Keys(const Json& object, const std::string& at,
              std::initializer_list<const char*> known) const {
        if (!object.is_object()) Fail(at, "expected an object");
        for (const auto& item : object.items()) {
            const std::string& key = item.key();
            if (std::find_if(known.begin(), known.end(), [&](const char* k) { return key == k; }) ==
                known.end())
                Fail(at + "/" + key, "unknown key");
        }
    }

    // Points into the document without copying, so the result lives as long as the document does.
    // A key whose value is null counts as present: it then fails the type checks instead of taking
    // the fallback.
    const Json* Find(const Json& object, const char* key) const {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    const Json& Need(const Json& object, const char* key, const std::string& at) const {
        const Json* value = Find(object, key);
        if (!value) Fail(at, std::string("needs \"") + key + "\"");
        return *value;
    }

    // `fallback` stands in for a missing key and is not held to the range; NaN as the fallback
    // makes the key required. `high` is part of the range, and so is `low` unless `above` is set.
    // The comparison is made in double, before rounding to float, so 1.00000001 is refused where
    // the limit is 1.
    float Number(const Json& object, const char* key, const std::string& at, float fallback,
                 float low, float high, bool above = false) const {
        const Json* value = Find(object, key);
        if (!value) {
            if (std::isnan(fallback)) Fail(at, std::string("needs \"") + key + "\"");
            return fallback;
        }
        const std::string where = at + "/" + key;
        if (!value->is_number()) Fail(where, "expected a number");
        const double v = value->get<double>();
        if (!(above ? v > low : v >= low) || v > high)
            Fail(where, "expected a number " + std::string(above ? "above " : "from ") + Text(low) +
                            (above ? " up to " : " to ") + Text(high));
        return static_cast<float>(v);
    }

    float Length(const Json& object, const char* key, const std::string& at) const {
        return Number(object, key, at, std::nanf(""), 0.0f, 100.0f, true);
    }

    // A number written with a point or an exponent is no integer to the parser, so 16.0 is
    // refused. The range is checked as long long before narrowing to int: 4294967312 is a fault
    // and does not wrap round to 16.
    int Count(const Json& object, const char* key, const std::string& at, int fallback, int low,
              int high) const {
        const Json* value = Find(object, key);
        if (!value) return fallback;
        if (!value->is_number_integer() || value->get<long long>() < low ||
            value->get<long long>() > high)
            Fail(at + "/" + key, "expected a whole number from " + std::to_string(low) + " to " +
                                     std::to_string(high));
        return value->get<int>();
    }

    // The array must have exactly N numbers; a short one is not filled up from the fallback. The
    // fallback itself skips the range check, and ReadPart relies on that to tell a missing size
    // from a given one.
    template <std::size_t N>
    std::array<float, N> Numbers(const Json& object, const char* key, const std::string& at,
                                 std::array<float, N> fallback, float low, float high) const {
        const Json* value = Find(object, key);
        if (!value) return fallback;
        const std::string where = at + "/" + key;
        if (!value->is_array() || value->size() != N)
            Fail(where, "expected " + std::to_string(N) + " numbers");
        std::array<float, N> out{};
        for (std::size_t i = 0; i < N; ++i) {
            const Json& item = (*value)[i];
            if (!item.is_number() || item.get<double>() < low || item.get<double>() > high)
                Fail(where + "/" + std::to_string(i),
                     "expected a number from " + Text(low) + " to " + Text(high));
            out[i] = item.get<float>();
        }
        return out;
    }

    glm::vec3 Vec3(const Json& object, const char* key, const std::string& at, glm::vec3 fallback,
                   float low, float high) const {
        const auto v = Numbers<3>(object, key, at, {fallback.x, fallback.y, fallback.z}, low, high);
        return {v[0], v[1], v[2]};
    }

    std::string String(const Json& object, const char* key, const std::string& at) const {
        const Json& value = Need(object, key, at);
        if (!value.is_string() || value.get<std::string>().empty())
            Fail(at + "/" + key, "expected a name");
        return value.get<std::string>();
    }

    bool Bool(const Json& object, const char* key, const std::string& at, bool fallback) const {
        const Json* value = Find(object, key);
        if (!value) return fallback;
        if (!value->is_boolean()) Fail(at + "/" + key, "expected true or false");
        return value->get<bool>();
    }

private:
    // std::to_string writes six decimals, so there is a point to stop the trimming of zeros: 100
    // goes "100.000000", "100.", "100", and 0.0001 goes "0.000100", "0.0001".
    static std::string Text(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s.pop_back();
        return s;
    }

    std::string name_;
};

// A material may be an empty object: the fallbacks give opaque white, no metal and roughness 0.5.
// They overwrite the defaults of the Material struct, so a new default must be set here too;
// alphaMode alone keeps the struct's value when its key is missing.
Material ReadMaterial(const Reader& in, const std::string& name, const Json& m,
                      const std::string& at) {
    in.Keys(m, at, {"baseColor", "metallic", "roughness", "emissive", "alphaMode", "doubleSided"});
    Material out;
    out.name = name;
    const auto base = in.Numbers<4>(m, "baseColor", at, {1, 1, 1, 1}, 0.0f, 1.0f);
    out.baseColor = {base[0], base[1], base[2], base[3]};
    out.metallic = in.Number(m, "metallic", at, 0.0f, 0.0f, 1.0f);
    out.roughness = in.Number(m, "roughness", at, 0.5f, 0.0f, 1.0f);
    out.emissive = in.Vec3(m, "emissive", at, glm::vec3(0.0f), 0.0f, 100.0f);
    if (const Json* mode = in.Find(m, "alphaMode")) {
        if (!mode->is_string() || (*mode != "OPAQUE" && *mode != "MASK" && *mode != "BLEND"))
            in.Fail(at + "/alphaMode", "expected OPAQUE, MASK or BLEND");
        out.alphaMode = mode->get<std::string>();
    }
    out.doubleSided = in.Bool(m, "doubleSided", at, false);
    return out;
}

// The engine's Euler angles: degrees, applied z, then x, then y.
glm::mat4 Placement(glm::vec3 position, glm::vec3 euler, glm::vec3 scale) {
    const glm::quat qx = glm::angleAxis(glm::radians(euler.x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(euler.y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(euler.z), glm::vec3(0, 0, 1));
    // Matrices apply from right to left: scale, then the turns, then the move. With scale 2, euler
    // (0, 90, 0) and position (1, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), then (0, 0, -2),
    // then (1, 0, -2).
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(qy * qx * qz) *
           glm::scale(glm::mat4(1.0f), scale);
}

// A built surface with the name of its material, which ReadDescription looks up later. A door
// gives two, so that its handle can have a material of its own.
struct Piece {
    std::string material;
    Surface surface;
};

// Serves both the handle shape and the handle object of a door. It leaves the check for unknown
// keys to the caller, because the two allow different keys.
Surface ReadHandle(const Reader& in, const Json& part, const std::string& at) {
    return Handle(in.Length(part, "length", at), in.Length(part, "thickness", at),
                  in.Length(part, "standoff", at), in.Count(part, "segments", at, 16, 3, 256));
}

// One part of a mesh: its shape (or, for a door, its panel and its handle), placed.
std::vector<Piece> ReadPart(const Reader& in, const Json& part, const std::string& at) {
    const std::string shape = in.String(part, "shape", at);
    const std::string material = in.String(part, "material", at);
    std::vector<Piece> pieces;
    auto placed = [&](std::initializer_list<const char*> keys) {
        // The keys shapes have in common; `keys` adds those of the shape at hand. A key of another
        // shape is a fault, such as "bevel" on a sphere, and so is "note", which models and meshes
        // do take.
        std::vector<const char*> all = {"shape", "material", "position", "euler", "scale"};
        all.insert(all.end(), keys);
        // Keys() takes a list: check against this one by hand.
        if (!part.is_object()) in.Fail(at, "expected an object");
        for (const auto& item : part.items()) {
            const std::string& key = item.key();
            if (std::find_if(all.begin(), all.end(), [&](const char* k) { return key == k; }) ==
                all.end())
                in.Fail(at + "/" + key, "unknown key for a " + shape);
        }
    };
    if (shape == "box") {
        placed({"size", "bevel", "bevelSegments", "cells"});
        // The fallback of -1 lies outside the accepted range, so a negative x can come just from a
        // missing key.
        const glm::vec3 size = in.Vec3(part, "size", at, glm::vec3(-1.0f), 0.0001f, 100.0f);
        if (size.x < 0.0f) in.Fail(at, "needs \"size\"");
        const float bevel = in.Number(part, "bevel", at, 0.0f, 0.0f, 1.0f);
        // Keeps the flat part between two bevels wider than 0, which Box needs for its inner box.
        // The thinnest side decides: for a size of 1 x 1 x 0.1 a bevel of 0.04 passes and 0.05
        // does not.
        if (bevel * 2.0f >= std::min({size.x, size.y, size.z}))
            in.Fail(at + "/bevel", "a bevel of less than half the box");
        pieces.push_back({material, Box(size, bevel, in.Count(part, "bevelSegments", at, 3, 1, 16),
                                        in.Count(part, "cells", at, 1, 1, 64))});
    } else if (shape == "cylinder") {
        placed({"radius", "height", "segments", "caps"});
        std::string caps = "both";
        if (const Json* c = in.Find(part, "caps")) {
            if (!c->is_string() || (*c != "both" && *c != "top" && *c != "bottom" && *c != "none"))
                in.Fail(at + "/caps", "expected both, top, bottom or none");
            caps = c->get<std::string>();
        }
        pieces.push_back(
            {material,
             Cylinder(in.Length(part, "radius", at), in.Length(part, "height", at),
                      in.Count(part, "segments", at, 32, 3, 256), caps == "both" || caps == "top",
                      caps == "both" || caps == "bottom")});
    } else if (shape == "lathe") {
        placed({"profile", "segments", "crease"});
        const Json& profile = in.Need(part, "profile", at);
        if (!profile.is_array() || profile.size() < 2)
            in.Fail(at + "/profile", "expected two points or more");
        std::vector<glm::vec2> points;
        for (std::size_t i = 0; i < profile.size(); ++i) {
            const std::string pat = at + "/profile/" + std::to_string(i);
            const Json& p = profile[i];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
                p[0].get<double>() < 0.0 || std::abs(p[1].get<double>()) > 100.0 ||
                p[0].get<double>() > 100.0)
                in.Fail(pat, "expected [radius, height] in metres, the radius not below 0");
            points.push_back({p[0].get<float>(), p[1].get<float>()});
            // Compared as floats, after rounding, because Lathe normalises the step between
            // neighbours and a step of zero length has no direction.
            if (i > 0 && points[i] == points[i - 1])
                in.Fail(pat, "the same point as the one before");
        }
        pieces.push_back({material, Lathe(points, in.Count(part, "segments", at, 32, 3, 256),
                                          in.Number(part, "crease", at, 30.0f, 0.0f, 180.0f))});
    } else if (shape == "sphere") {
        placed({"radius", "rings", "segments"});
        pieces.push_back({material, Sphere(in.Length(part, "radius", at),
                                           in.Count(part, "rings", at, 16, 2, 128),
                                           in.Count(part, "segments", at, 32, 3, 256))});
    } else if (shape == "capsule") {
        placed({"radius", "height", "rings", "segments"});
        const float radius = in.Length(part, "radius", at);
        const float height = in.Length(part, "height", at);
        if (height < 2.0f * radius)
            in.Fail(at + "/height", "a capsule is at least as long as it is wide");
        pieces.push_back({material, Capsule(radius, height, in.Count(part, "rings", at, 8, 1, 64),
                                            in.Count(part, "segments", at, 32, 3, 256))});
    } else if (shape == "handle") {
        placed({"length", "thickness", "standoff", "segments"});
        pieces.push_back({material, ReadHandle(in, part, at)});
    } else if (shape == "door") {
        // A panel facing -Z and, on its front, a handle.
        placed({"size", "bevel", "bevelSegments", "handle"});
        const glm::vec3 size = in.Vec3(part, "size", at, glm::vec3(-1.0f), 0.0001f, 100.0f);
        if (size.x < 0.0f) in.Fail(at, "needs \"size\"");
        const float bevel = in.Number(part, "bevel", at, 0.0f, 0.0f, 1.0f);
        if (bevel * 2.0f >= std::min({size.x, size.y, size.z}))
            in.Fail(at + "/bevel", "a bevel of less than half the panel");
        pieces.push_back(
            {material, Box(size, bevel, in.Count(part, "bevelSegments", at, 3, 1, 16), 1)});
        const Json& handle = in.Need(part, "handle", at);
        const std::string hat = at + "/handle";
        in.Keys(handle, hat,
                {"length", "thickness", "standoff", "segments", "at", "vertical", "material"});
        Surface grip = ReadHandle(in, handle, hat);
        const auto where = in.Numbers<2>(handle, "at", hat, {0.0f, 0.0f}, -100.0f, 100.0f);
        const bool vertical = in.Bool(handle, "vertical", hat, false);
        // Handle puts its feet at z = 0 and reaches towards -Z, so the move sets it on the panel's
        // front: for a panel 0.04 deep the feet land at -0.02, and a standoff of 0.03 puts the
        // bar's axis at -0.05. The turn comes before the move, so "at" is measured along the
        // panel's X and Y for a vertical handle too.
        grip.Transform(
            glm::translate(glm::mat4(1.0f), {where[0], where[1], -size.z * 0.5f}) *
            glm::rotate(glm::mat4(1.0f), vertical ? glm::half_pi<float>() : 0.0f, {0, 0, 1}));
        pieces.push_back({in.String(handle, "material", hat), std::move(grip)});
    } else {
        in.Fail(
            at + "/shape",
            "\"" + shape + "\" is no shape (box, cylinder, lathe, sphere, capsule, handle, door)");
    }
    // One matrix for the whole part, so a door's handle moves, turns and scales with its panel.
    // The scale starts at 0.001: a description cannot mirror or flatten a part, and the matrix
    // keeps the inverse that Surface::Transform takes.
    const glm::mat4 placement =
        Placement(in.Vec3(part, "position", at, glm::vec3(0.0f), -100.0f, 100.0f),
                  in.Vec3(part, "euler", at, glm::vec3(0.0f), -360.0f, 360.0f),
                  in.Vec3(part, "scale", at, glm::vec3(1.0f), 0.001f, 1000.0f));
    for (Piece& piece : pieces) piece.surface.Transform(placement);
    return pieces;
}

// Needs at least one character before the ending: "a.glb" passes, ".glb" alone does not, nor does
// "a.GLB", as the case must match. Both kinds of slash are refused on any platform.
bool PlainFileName(const std::string& file) {
    return !file.empty() && file.find_first_of("/\\") == std::string::npos && file != "." &&
           file != ".." && file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
}

}  // namespace

std::vector<ModelFile> ReadDescription(std::string_view text, const std::string& name) {
    const Reader in(name);
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::exception& e) {
        // Turns the parser's exception into a DescriptionError; its text tells the position, so no
        // place is given.
        in.Fail("", std::string("not JSON: ") + e.what());
    }
    in.Keys(doc, "", {"note", "materials", "models"});
    const Json& materialList = in.Need(doc, "materials", "");
    if (!materialList.is_object()) in.Fail("/materials", "expected an object of materials by name");
    // Read before the models that name them, and checked even if no model does; a file receives
    // copies of just those its parts use.
    std::map<std::string, Material> materials;
    for (const auto& [key, value] : materialList.items())
        materials.emplace(key, ReadMaterial(in, key, value, "/materials/" + key));

    const Json& models = in.Need(doc, "models", "");
    // An empty array is accepted and gives an empty result, whereas meshes and parts must have at
    // least one entry.
    if (!models.is_array()) in.Fail("/models", "expected an array");
    std::vector<ModelFile> files;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::string at = "/models/" + std::to_string(i);
        const Json& model = models[i];
        in.Keys(model, at, {"file", "note", "meshes"});
        ModelFile file;
        file.file = in.String(model, "file", at);
        if (!PlainFileName(file.file))
            in.Fail(at + "/file", "expected a file name ending in .glb, without folders");
        for (const ModelFile& other : files)
            if (other.file == file.file)
                in.Fail(at + "/file", "a second model \"" + file.file + "\"");
        const Json& meshes = in.Need(model, "meshes", at);
        if (!meshes.is_array() || meshes.empty())
            in.Fail(at + "/meshes", "expected an array of meshes");
        std::map<std::string, std::size_t> fileMaterials;  // by name, into file.materials
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const std::string mat = at + "/meshes/" + std::to_string(m);
            in.Keys(meshes[m], mat, {"name", "note", "parts"});
            Mesh mesh;
            mesh.name = in.String(meshes[m], "name", mat);
            for (const Mesh& other : file.meshes)
                if (other.name == mesh.name)
                    in.Fail(mat + "/name", "a second mesh \"" + mesh.name + "\" in the file");
            const Json& parts = in.Need(meshes[m], "parts", mat);
            if (!parts.is_array() || parts.empty())
                in.Fail(mat + "/parts", "expected an array of parts");
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const std::string pat = mat + "/parts/" + std::to_string(p);
                for (Piece& piece : ReadPart(in, parts[p], pat)) {
                    const auto known = materials.find(piece.material);
                    if (known == materials.end())
                        in.Fail(pat, "no material \"" + piece.material + "\"");
                    // The list's present size is the index a new material is about to take; for a
                    // known name emplace changes nothing and returns the old entry. Parts using
                    // steel, wood, steel get 0, 1, 0, and the file lists two materials. Without
                    // the push that follows, the indices would drift from the list.
                    const auto [slot, added] =
                        fileMaterials.emplace(piece.material, file.materials.size());
                    if (added) file.materials.push_back(known->second);
                    const std::size_t index = slot->second;
                    auto primitive =
                        std::find_if(mesh.primitives.begin(), mesh.primitives.end(),
                                     [&](const Primitive& q) { return q.material == index; });
                    if (primitive == mesh.primitives.end()) {
                        mesh.primitives.push_back({index, {}});
                        // push_back may move the elements, so the iterator is taken anew from the
                        // end.
                        primitive = mesh.primitives.end() - 1;
                    }
                    primitive->surface.Append(piece.surface);
                }
            }
            file.meshes.push_back(std::move(mesh));
        }
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace modelgen
