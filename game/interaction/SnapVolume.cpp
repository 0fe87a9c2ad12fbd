/*
 * Takes objects that enter a trigger, parents them to the volume and later lets them go.
 * OnTriggerEnter filters and hands over to SnapObject; OnTriggerExit has filters of its own and
 * ends in an unforced UnsnapObject. Membership lives in the list here, in the object's snapVolume_
 * and in its parent, and both trigger handlers go by the parent to recognise the volume's own
 * objects.
 */
#include "game/interaction/SnapVolume.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/ObjectText.h"
#include "game/kinds/IngredientKindSource.h"

namespace {

bool Contains(const std::vector<engine::Ref<ModularInteract>>& list, const ModularInteract& m) {
    return std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == &m; });
}

// Compares addresses, so a null kind matches only a null entry.
bool ContainsKind(const std::vector<std::shared_ptr<IngredientSO>>& list,
                  const IngredientSO* kind) {
    return std::any_of(list.begin(), list.end(), [&](const auto& k) { return k.get() == kind; });
}

}  // namespace

void SnapVolume::Awake() {
    snappedObjects_.clear();
}

void SnapVolume::SnapObject(ModularInteract& m) {
    const std::string x = ObjectText(m.gameObject());
    engine::Log::Info("Snap - " + x, this);
    // The signed comparison makes a negative maximum refuse everything instead of becoming a huge
    // unsigned number. With a maximum of 1, size 0 passes and size 1 is refused.
    if (Contains(snappedObjects_, m) ||
        static_cast<std::int64_t>(snappedObjects_.size()) >= maxSnappedObjects)
        return;
    engine::Log::Info("Snapping - " + x, this);
    m.snapVolume_ = engine::Ref<SnapVolume>(this);
    if (setKinematic) {
        engine::Log::Info("Set Kinematic", this);
        // A snapping object without a body is a configuration error: the dereference throws.
        engine::Ref<engine::Rigidbody>(m.GetComponent<engine::Rigidbody>())->SetKinematic(true);
    }
    engine::Transform& t = m.transform();
    if (snapPosition) t.SetPosition(transform().position());
    if (snapRotation) t.SetRotation(transform().rotation());
    t.SetParent(&transform(), true);
    snappedObjects_.emplace_back(&m);
    engine::Log::Info("Snapped - " + x, this);
}

void SnapVolume::UnsnapObject(ModularInteract& m, bool force) {
    const std::string x = ObjectText(m.gameObject());
    engine::Log::Info("Unsnap - " + x, this);
    engine::Log::Info(std::string(BoolText(force)) + " - " + BoolText(!m.isGrabbed()), this);
    auto* body = m.GetComponent<engine::Rigidbody>();
    // An object without a body, or with a non-kinematic one, goes on to removal even when
    // unforced.
    if (!force && !m.isGrabbed() && body && body->isKinematic()) {
        engine::Log::Info("Should cancel", this);
        return;
    }
    auto it = std::find_if(snappedObjects_.begin(), snappedObjects_.end(),
                           [&](const auto& r) { return r.get() == &m; });
    if (it == snappedObjects_.end()) return;
    engine::Log::Info("Unsnaping - " + x, this);
    snappedObjects_.erase(it);
    // An inactive object loses only its list entry and keeps its parent and snapVolume_, so a set
    // snapVolume() does not prove that the object is listed.
    if (m.gameObject().activeInHierarchy()) {
        m.snapVolume_.Reset();
        m.transform().SetParent(nullptr, true);
    }
    onUnsnap.Invoke();
}

void SnapVolume::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    if (other.transform().parent() == &transform()) return;  // a snapped object's own collider
    if (ingredientsOnly && !object.GetComponent<IngredientKindSource>()) return;
    auto* m = object.GetComponent<ModularInteract>();
    // SnapObject repeats none of these checks. The last one keeps an overlapping volume from
    // taking an object that another already holds.
    if (!m || !m->allowSnap || m->isGrabbed() || m->snapVolume()) return;
    SnapObject(*m);
    onSnap.Invoke();
}

void SnapVolume::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& object = other.gameObject();
    // An active object that a forced unsnap has already unparented stops here, so its exit does
    // not start a second removal.
    if (other.transform().parent() != &transform()) return;
    if (ingredientsOnly) {
        const auto* ingredient = object.GetComponent<IngredientKindSource>();
        if (!ingredient) return;
        const IngredientSO* kind = ingredient->ingredientKind();
        // The blacklist is asked first: a kind on both lists stays snapped. An empty list filters
        // nothing.
        if (!ingredientBlacklist.empty() && ContainsKind(ingredientBlacklist, kind)) return;
        if (!ingredientWhitelist.empty() && !ContainsKind(ingredientWhitelist, kind)) return;
    }
    auto* m = object.GetComponent<ModularInteract>();
    if (!m) return;
    // Only a held object has a grabbed body; a free one logs its warning and passes.
    if (engine::Rigidbody* held = m->grabbedRigidbody();
        held && held->isKinematic() && !m->grabbedKinematic())
        return;
    engine::Log::Info("RemoveModular", m);
    UnsnapObject(*m, false);
}

void SnapVolume::Fields(engine::FieldVisitor& visit) {
    visit("maxSnappedObjects", maxSnappedObjects)("snapPosition", snapPosition)(
        "snapRotation", snapRotation)("setKinematic", setKinematic)(
        "ingredientsOnly", ingredientsOnly)("ingredientWhitelist", ingredientWhitelist)(
        "ingredientBlacklist", ingredientBlacklist)("onSnap", onSnap)("onUnsnap", onUnsnap);
}
