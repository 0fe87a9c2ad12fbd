/*
 * Fills a ContentRegistry with the engine's own vocabulary: asset kinds, component classes,
 * operations for editor event lists, and enumerator names. Each asset kind is read in steps: its
 * fields go into a plain record, an optional load step completes that record from files, and apply
 * then writes it into the asset. Only meshes have a load step, which can take geometry out of a
 * glTF model. Registration stores callbacks only, so no content file is read until the registry is
 * used.
 */
#include "engine/content/EngineContent.h"

#include <map>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetFiles.h"
#include "engine/content/ContentRegistry.h"
#include "engine/gltf/ModelReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRCameraRig.h"
#include "engine/xr/XRInput.h"
#include "engine/xr/XRScreenFade.h"

namespace engine {

namespace {

// The engine's assets keep their state behind constructors and setters: they are read through
// these records.
struct NameRecord {
    std::string name;
};
// A mesh named only (a name and a vertex count), or one from a model file: `model` names the
// file relative to the asset file, `mesh` the glTF mesh in it.
struct MeshRecord {
    std::string name;
    int vertexCount = 0;
    std::string model;
    std::string mesh;
    // Stays null for a mesh that names no model; apply chooses between its two ways of filling the
    // asset by this pointer.
    std::shared_ptr<const Mesh> loaded;  // what the load step read from the model
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Runs once the record's fields are read without fault, and before apply. It leaves its result in
// `loaded` and reports problems through `files`, stopping at the first one. The cheap checks of
// the fields against each other come first, so a contradictory record is refused before a model is
// opened.
void LoadMesh(MeshRecord& r, AssetFiles& files) {
    if (r.model.empty()) {
        // Without a model, an empty `mesh` is the normal case of a mesh given by name and vertex
        // count: it returns with no fault and `loaded` null.
        if (!r.mesh.empty())
            files.Fault("mesh", "a mesh is found in a \"model\", which is missing");
        return;
    }
    if (r.mesh.empty()) {
        files.Fault("model", "names no \"mesh\" in the model");
        return;
    }
    // Zero is the field's default, so a file that writes a vertexCount of 0 beside a model is
    // accepted like one that leaves it out.
    if (r.vertexCount != 0) {
        files.Fault("vertexCount", "a mesh from a model has the model's vertex count");
        return;
    }
    gltf::FileRead file = files.Read(r.model);
    if (!file.ok()) {
        files.Fault("model", Quoted(r.model) + ": " + file.refusal);
        return;
    }
    const gltf::Model model =
        gltf::ReadModelBytes(file.bytes, r.model, file.path, files.Resolver());
    if (!model.ok()) {
        // The model's fault carries its own file and pointer, so it is reported at that place and
        // not against a field of the mesh record.
        files.FaultIn(model.fault->file, model.fault->pointer, model.fault->message);
        return;
    }
    bool ambiguous = false;
    const Mesh* mesh = model.Find(r.mesh, &ambiguous);
    // A name shared by several meshes is refused as well, since picking one of them would be
    // arbitrary.
    if (!mesh || ambiguous) {
        std::string names;
        // Lists the model's meshes to help correct the name. With meshes Pan and Lid and a request
        // for Pot, the message ends: has no mesh "Pot" (it has "Pan", "Lid").
        for (const Mesh& m : model.meshes) names += (names.empty() ? "" : ", ") + Quoted(m.name());
        files.Fault("mesh", file.path + (mesh ? " has more than one mesh " : " has no mesh ") +
                                Quoted(r.mesh) + " (it has " + (names.empty() ? "none" : names) +
                                ")");
        return;
    }
    // `mesh` points into the local `model`, which is destroyed on return, so the record must own a
    // copy.
    r.loaded = std::make_shared<const Mesh>(*mesh);
}
struct TextureRecord {
    std::string name;
    int width = 0;
    int height = 0;
};
struct ClipRecord {
    std::string name;
    float length = 0.0f;
};
struct MaterialRecord {
    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;
    std::string name;
    ByName<glm::vec4> colors;
    ByName<float> floats;
    ByName<int> ints;
    // These are references to texture assets, not names; each shares ownership of its texture.
    ByName<std::shared_ptr<Texture>> textures;
};

// The apply callbacks assign into the asset object they are given and never replace it. Other
// assets may already refer to that object by its id, and those references must see the finished
// state.
void RegisterEngineAssets(ContentRegistry& registry) {
    registry.AssetThrough<Mesh, MeshRecord>(
        "meshes", "mesh",
        [](MeshRecord& r, FieldVisitor& visit) {
            visit("name", r.name)("vertexCount", r.vertexCount)("model", r.model)("mesh", r.mesh);
        },
        [](const MeshRecord& r, Mesh& mesh) {
            if (r.loaded) {
                mesh = *r.loaded;
                // Must follow the assignment, which also brings over the name the mesh has in the
                // model; the asset goes by the name in its own record.
                mesh.SetName(r.name);
            } else {
                mesh = Mesh(r.name, r.vertexCount);
            }
        },
        ContentRegistry::Load<MeshRecord>(LoadMesh));
    registry.AssetThrough<Texture, TextureRecord>(
        "textures", "texture",
        [](TextureRecord& r, FieldVisitor& visit) {
            visit("name", r.name)("width", r.width)("height", r.height);
        },
        [](const TextureRecord& r, Texture& texture) {
            texture = Texture(r.name, r.width, r.height);
        });
    registry.AssetThrough<Sprite, NameRecord>(
        "sprites", "sprite", [](NameRecord& r, FieldVisitor& visit) { visit("name", r.name); },
        [](const NameRecord& r, Sprite& sprite) { sprite.SetName(r.name); });
    registry.AssetThrough<AudioClip, ClipRecord>(
        "audioClips", "audio clip",
        [](ClipRecord& r, FieldVisitor& visit) { visit("name", r.name)("length", r.length); },
        [](const ClipRecord& r, AudioClip& clip) { clip = AudioClip(r.name, r.length); });
    registry.AssetThrough<Material, MaterialRecord>(
        "materials", "material",
        [](MaterialRecord& r, FieldVisitor& visit) {
            visit("name", r.name)("colors", r.colors)("floats", r.floats)("ints", r.ints)(
                "textures", r.textures);
        },
        [](const MaterialRecord& r, Material& material) {
            // Has to come before the setters, because assigning a fresh Material replaces whatever
            // state was set earlier.
            material = Material(r.name);
            for (const auto& [name, v] : r.colors) material.SetColor(name, v);
            for (const auto& [name, v] : r.floats) material.SetFloat(name, v);
            for (const auto& [name, v] : r.ints) material.SetInt(name, v);
            for (const auto& [name, v] : r.textures) material.SetTexture(name, v);
        });
}

}  // namespace

// Call it once per registry: Enum appends to its list, so a second call would enter every
// enumerator twice. Components are registered before operations because Operation looks up the
// class's registered name for its fault messages at that moment.
void RegisterEngineContent(ContentRegistry& registry) {
    RegisterEngineAssets(registry);
    registry.Component<Animator>("Animator");
    registry.Component<AudioSource>("AudioSource");
    registry.Component<BoxCollider>("BoxCollider");
    registry.Component<SphereCollider>("SphereCollider");
    registry.Component<Rigidbody>("Rigidbody");
    registry.Component<Light>("Light");
    registry.Component<MeshFilter>("MeshFilter");
    registry.Component<MeshRenderer>("MeshRenderer");
    registry.Component<ParticleSystem>("ParticleSystem");
    registry.Component<Image>("Image");
    registry.Component<Text>("Text");
    registry.Component<XRCameraRig>("XRCameraRig");
    registry.Component<XRScreenFade>("XRScreenFade");

    // For GameObject the target is the object itself; the operations below act on the component
    // that GetComponent finds on it.
    registry.Operation("GameObject.SetActive", &GameObject::SetActive);
    registry.Operation("AudioSource.Play", &AudioSource::Play);
    // A method registered here takes at most one argument, which must be a bool, int, float or
    // string once const and reference are stripped; otherwise Operation does not compile.
    registry.Operation("AudioSource.SetVolume", &AudioSource::SetVolume);
    registry.Operation("ParticleSystem.Play", &ParticleSystem::Play);
    registry.Operation("ParticleSystem.Stop", &ParticleSystem::Stop);
    registry.Operation("Rigidbody.SetKinematic", &Rigidbody::SetKinematic);
    registry.Operation("Rigidbody.SetUseGravity", &Rigidbody::SetUseGravity);
    registry.Operation("Rigidbody.WakeUp", &Rigidbody::WakeUp);
    // Collider is not registered as a component above, so unless the caller registered it earlier,
    // its name in faults comes from ReadableTypeName.
    registry.Operation("Collider.SetTrigger", &Collider::SetTrigger);
    registry.Operation("Light.SetIntensity", &Light::SetIntensity);
    registry.Operation("Text.SetText", &Text::SetText);
    registry.Operation("XRScreenFade.FadeOut", &XRScreenFade::FadeOut);
    registry.Operation("XRScreenFade.FadeIn", &XRScreenFade::FadeIn);

    // Names and values are paired by hand here and below, so a new enumerator is unknown to
    // content files until it is added to its list.
    registry.Enum<Light::Type>({{"Spot", Light::Type::Spot},
                                {"Directional", Light::Type::Directional},
                                {"Point", Light::Type::Point}});
    registry.Enum<XRController>({{"None", XRController::None},
                                 {"LeftTouch", XRController::LeftTouch},
                                 {"RightTouch", XRController::RightTouch},
                                 {"RightHand", XRController::RightHand},
                                 {"Active", XRController::Active}});
    registry.Enum<XRButton>({{"One", XRButton::One},
                             {"Two", XRButton::Two},
                             {"Three", XRButton::Three},
                             {"Four", XRButton::Four},
                             {"Start", XRButton::Start},
                             {"PrimaryThumbstick", XRButton::PrimaryThumbstick},
                             {"SecondaryThumbstick", XRButton::SecondaryThumbstick},
                             {"PrimaryIndexTrigger", XRButton::PrimaryIndexTrigger},
                             {"SecondaryIndexTrigger", XRButton::SecondaryIndexTrigger},
                             {"PrimaryHandTrigger", XRButton::PrimaryHandTrigger},
                             {"SecondaryHandTrigger", XRButton::SecondaryHandTrigger}});
}

}  // namespace engine
