/*
 * Builds the one registry that says which names content files may use and how their fields are
 * read. The game's own content is registered first, then meshes, sprites, audio clips and
 * materials. Each of those kinds has a pair of callbacks: the first reads fields into a side
 * record keyed by the asset's address, the second passes the record to the asset's setters and
 * drops it. The records are static maps without a lock.
 */
#include "apps/galley/kitchen/KitchenContent.h"

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/content/GalleyContent.h"

namespace {

// The engine's assets keep their data private behind setters, so their fields are read into a
// record of their own and handed to the setters once the asset has been read (the kind's check,
// which runs then); the record goes with it.
template <class Asset, class Record>
std::map<const Asset*, Record>& Records() {
    // One map exists per pair of Asset and Record types, so both callbacks of a kind must name the
    // same pair to meet in the same map.
    static std::map<const Asset*, Record> records;
    return records;
}

struct Named {
    std::string name;
};
struct MaterialRecord {
    std::string name;
    glm::vec4 color{1.0f};
    std::string texture;
};

template <class Asset>
void RegisterNamed(engine::ContentRegistry& registry, std::string key, std::string noun) {
    registry.Asset<Asset>(
        std::move(key), std::move(noun),
        [](Asset& asset, engine::FieldVisitor& visit) {
            // operator[] makes the record on the first visit. The reference stays valid while
            // other assets are added, as std::map does not move its nodes.
            visit("name", Records<Asset, Named>()[&asset].name);
        },
        [](const Asset& asset, const auto&) {
            auto& records = Records<Asset, Named>();
            const auto it = records.find(&asset);
            // No record means the asset was never visited or has already been applied, so there is
            // nothing to set.
            if (it == records.end()) return;
            // The check receives a const asset, but this is the point where its fields are
            // complete, so the const is cast away to write them.
            const_cast<Asset&>(asset).SetName(it->second.name);
            records.erase(it);
        });
}

void RegisterLooks(engine::ContentRegistry& registry) {
    RegisterNamed<engine::Mesh>(registry, "meshes", "mesh");
    RegisterNamed<engine::Sprite>(registry, "sprites", "sprite");
    RegisterNamed<engine::AudioClip>(registry, "audioClips", "audio clip");
    registry.Asset<engine::Material>(
        "materials", "material",
        [](engine::Material& material, engine::FieldVisitor& visit) {
            auto& record = Records<engine::Material, MaterialRecord>()[&material];
            visit("name", record.name)("color", record.color)("texture", record.texture);
        },
        [](const engine::Material& material, const auto&) {
            auto& records = Records<engine::Material, MaterialRecord>();
            const auto it = records.find(&material);
            if (it == records.end()) return;
            auto& target = const_cast<engine::Material&>(material);
            target.SetName(it->second.name);
            target.SetColor("_Color", it->second.color);
            // Without a texture name, "_Texture" is not set at all.
            if (!it->second.texture.empty())
                target.SetTexture("_Texture",
                                  std::make_shared<engine::Texture>(it->second.texture));
            records.erase(it);
        });
}

}  // namespace

const engine::ContentRegistry& KitchenContentRegistry() {
    static engine::ContentRegistry registry;
    // The initialiser of a local static runs once, even with several threads calling, so the kinds
    // are registered a single time.
    static const bool filled = [] {
        RegisterGalleyContent(registry);
        RegisterLooks(registry);
        return true;
    }();
    (void)filled;
    return registry;
}
