#include "engine/physics/detail/ContactTracker.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {

namespace {

// A trigger pair begins when the shapes overlap and lasts while they are closer than this, so a
// body resting at a trigger's boundary does not flicker in and out.
constexpr btScalar kTriggerStayDistance = 0.005f;

}  // namespace

// The bodies are the colliders' own: a tag's body is the body of every collider it stands for.
bool ContactTracker::Qualifies(const Rigidbody* b0, const Rigidbody* b1, bool trigger) {
    if (b0 && b0 == b1) return false;
    if (trigger) return b0 || b1;
    return (b0 && !b0->isKinematic()) || (b1 && !b1->isKinematic());
}

Collider* ContactTracker::ColliderOf(const ObjectTag* tag, int index) {
    if (!tag) return nullptr;
    if (tag->kind != ObjectTag::Kind::Body) return tag->collider;
    const auto& solids = tag->body->state_->solids;
    if (index >= 0 && index < static_cast<int>(solids.size()))
        return solids[static_cast<std::size_t>(index)];
    return solids.size() == 1 ? solids.front() : nullptr;
}

// ColliderOf for an object that stands for one collider, without an index.
Collider* ContactTracker::SoleColliderOf(const ObjectTag* tag) {
    if (!tag) return nullptr;
    if (tag->kind != ObjectTag::Kind::Body) return tag->collider;
    return tag->soleSolid;
}

btVector3 ContactTracker::VelocityOf(const Collider& c) {
    const Rigidbody* rb = c.state_->body;
    return rb ? rb->state_->preStepVelocity : btVector3(0, 0, 0);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    // The points of the events not yet delivered stay until their delivery.
    if (stepEvents_.empty()) stepContacts_.clear();
    CollectRuns(dispatcher);
    GroupRuns();
    Diff();
}

// Whether every point of a manifold names the same collider on this object's side: all but a
// body of several solids, whose points name their child.
bool ContactTracker::StandsForOneCollider(const ObjectTag* tag) {
    return !tag || tag->kind != ObjectTag::Kind::Body || tag->soleSolid ||
           tag->body->state_->solids.size() <= 1;
}

void ContactTracker::CollectRuns(btDispatcher& dispatcher) {
    runs_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const ObjectTag* t0 = TagOf(m->getBody0());
        const ObjectTag* t1 = TagOf(m->getBody1());
        const Rigidbody* b0 = BodyOf(t0);
        const Rigidbody* b1 = BodyOf(t1);
        if (StandsForOneCollider(t0) && StandsForOneCollider(t1)) {
            AddRun(SoleColliderOf(t0), SoleColliderOf(t1), b0, b1, m, 0, n);
            continue;
        }
        for (int j = 0; j < n;) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderOf(t0, p.m_index0);
            Collider* c1 = ColliderOf(t1, p.m_index1);
            int k = j + 1;
            while (k < n && ColliderOf(t0, m->getContactPoint(k).m_index0) == c0 &&
                   ColliderOf(t1, m->getContactPoint(k).m_index1) == c1)
                ++k;
            AddRun(c0, c1, b0, b1, m, j, k - j);
            j = k;
        }
    }
}

void ContactTracker::AddRun(Collider* c0, Collider* c1, const Rigidbody* b0, const Rigidbody* b1,
                            const btPersistentManifold* m, int first, int count) {
    if (!c0 || !c1 || c0 == c1) return;
    const bool trigger = c0->isTrigger() || c1->isTrigger();
    if (!Qualifies(b0, b1, trigger) || IsIgnored(ignored_, *c0, *c1)) return;
    const bool swapped = c1->instanceId() < c0->instanceId();
    Collider* a = swapped ? c1 : c0;
    Collider* b = swapped ? c0 : c1;
    runs_.push_back(
        Run{PairKey{a->instanceId(), b->instanceId()}, a, b, trigger, swapped, m, first, count});
}

void ContactTracker::GroupRuns() {
    // Pairs in key order, each pair's points in Bullet's order: an ordering, not a map, so that
    // the storage of earlier steps serves again. The points are read from the manifolds, which
    // stay as they are until the next step.
    const auto& order =
        runOrder_.Update(runs_.size(), [this](std::size_t i) { return runs_[i].key; });
    candidates_.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Run& run = runs_[order[i].index];
        if (candidates_.empty() || candidates_.back().key != run.key)
            candidates_.push_back(Candidate{run.key, run.a, run.b, run.trigger, 0, i, 0});
        Candidate& c = candidates_.back();
        ++c.runCount;
        // Only a trigger pair's stay depends on how close its points are.
        if (!c.trigger) continue;
        if (c.runCount == 1) c.closest = run.manifold->getContactPoint(run.first).getDistance();
        for (int j = run.first; j < run.first + run.count; ++j)
            c.closest = std::min(c.closest, run.manifold->getContactPoint(j).getDistance());
    }
}

void ContactTracker::Enter(const Candidate& c) {
    Event e{c.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, Ref<Collider>(c.a),
            Ref<Collider>(c.b)};
    // Solid pairs count from the first manifold point, which Bullet makes a little before the
    // shapes meet: the step that reports the begin is the one whose solver first acts on the
    // pair, so the velocities recorded before it are the free velocities of the impact.
    e.relativeVelocity = VelocityOf(*c.b) - VelocityOf(*c.a);
    if (!c.trigger) {
        e.firstContact = stepContacts_.size();
        for (std::size_t k = c.firstRun; k < c.firstRun + c.runCount; ++k) {
            const Run& run = runs_[runOrder_.entries()[k].index];
            for (int j = run.first; j < run.first + run.count; ++j) {
                const btManifoldPoint& p = run.manifold->getContactPoint(j);
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 n = run.swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                stepContacts_.push_back(
                    Contact{(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, n,
                            p.getDistance()});
            }
        }
        e.contactCount = stepContacts_.size() - e.firstContact;
    }
    enters_.push_back(std::move(e));
}

// Whether this step's pairs are the previous step's, each as it was: what a settled scene shows
// at most steps, and then the walk below would only rebuild touching_ as it is.
bool ContactTracker::NothingChanged() const {
    if (candidates_.size() != touching_.size()) return false;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        const Candidate& c = candidates_[i];
        const Touch& t = touching_[i];
        if (c.key != t.key || c.trigger != t.trigger) return false;
        if (c.trigger && c.closest > kTriggerStayDistance) return false;
    }
    return true;
}

// Walks the pairs of the previous step and of this one together, both in key order: the ends
// come out in the order of the old pairs, the begins in the order of the new, ends first.
void ContactTracker::Diff() {
    if (NothingChanged()) return;
    const auto exit = [this](const Touch& old) {
        stepEvents_.push_back(
            Event{old.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, old.a, old.b});
    };
    enters_.clear();
    nextTouching_.clear();
    std::size_t o = 0;
    for (const Candidate& c : candidates_) {
        while (o < touching_.size() && touching_[o].key < c.key) exit(touching_[o++]);
        Touch* was = o < touching_.size() && touching_[o].key == c.key ? &touching_[o] : nullptr;
        if (c.trigger) {
            // A trigger pair begins when the shapes overlap and stays while they are close.
            const bool stays = was && was->trigger;
            if (c.closest > (stays ? kTriggerStayDistance : 0.0f)) continue;
        }
        if (!was) {
            Enter(c);
            nextTouching_.push_back(
                Touch{c.key, Ref<Collider>(c.a), Ref<Collider>(c.b), c.trigger});
            continue;
        }
        if (was->trigger != c.trigger) {
            exit(*was);
            Enter(c);
        }
        // The same pair: the same two colliders, both still here.
        nextTouching_.push_back(Touch{c.key, std::move(was->a), std::move(was->b), c.trigger});
        ++o;
    }
    while (o < touching_.size()) exit(touching_[o++]);
    touching_.swap(nextTouching_);
    for (Event& e : enters_) stepEvents_.push_back(std::move(e));
}

void ContactTracker::ColliderLeaves(const Collider& collider, bool notify) {
    const std::uint64_t id = collider.instanceId();
    std::erase_if(touching_, [&](const Touch& t) {
        if (t.key.first != id && t.key.second != id) return false;
        if (notify) {
            pendingExits_.push_back(
                Event{t.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, t.a, t.b});
        }
        return true;
    });
    if (!notify) {
        // Going without notifications (engine shutdown): forget anything that names it.
        std::erase_if(pendingExits_, [&](const Event& e) { return Names(e, collider); });
        std::erase_if(stepEvents_, [&](const Event& e) { return Names(e, collider); });
    }
}

void ContactTracker::FlushExits(const Collider& collider) {
    std::vector<Event> due;
    std::erase_if(pendingExits_, [&](Event& e) {
        if (!Names(e, collider)) return false;
        due.push_back(std::move(e));
        return true;
    });
    std::erase_if(stepEvents_, [&](const Event& e) { return Names(e, collider); });
    for (const Event& e : due) Deliver(e, true);
}

void ContactTracker::Dispatch() {
    std::vector<Event> events = std::move(delivering_);
    events.clear();
    for (Event& e : pendingExits_) events.push_back(std::move(e));
    pendingExits_.clear();
    for (Event& e : stepEvents_) events.push_back(std::move(e));
    stepEvents_.clear();
    for (const Event& e : events) Deliver(e, false);
    // The begins delivered, their points are done with (unless a handler stepped meanwhile).
    if (stepEvents_.empty()) stepContacts_.clear();
    events.clear();
    delivering_ = std::move(events);
}

// ---- delivery ----------------------------------------------------------------------------

void ContactTracker::MakeCollision(Collision& c, const Event& e, bool forA,
                                   const Collider& other) const {
    c.collider = Ref<Collider>(const_cast<Collider*>(&other));
    Rigidbody* rb = other.attachedRigidbody();
    c.rigidbody = Ref<Rigidbody>(rb);
    c.gameObject = Ref<GameObject>(rb ? &rb->gameObject() : &other.gameObject());
    c.relativeVelocity = glm::vec3(0.0f);
    c.contacts.clear();
    if (e.kind == EventKind::CollisionEnter) {
        const btVector3 rel = forA ? e.relativeVelocity : -e.relativeVelocity;
        c.relativeVelocity = ToGlm(rel);
        for (std::size_t i = 0; i < e.contactCount; ++i) {
            const Contact& p = stepContacts_[e.firstContact + i];
            c.contacts.push_back(ContactPoint{ToGlm(p.point), ToGlm(forA ? p.normal : -p.normal),
                                              static_cast<float>(p.separation), forA ? e.a : e.b,
                                              forA ? e.b : e.a});
        }
    }
}

// Delivers one side of an event to the components of the collider's object and of its body's
// object. Handlers may switch things off or destroy: every call re-checks both colliders.
void ContactTracker::DeliverSide(const Event& e, bool forA, bool destroying) {
    const Ref<Collider>& selfRef = forA ? e.a : e.b;
    const Ref<Collider>& otherRef = forA ? e.b : e.a;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) return;
    Ref<GameObject> targets[2] = {Ref<GameObject>(&self->gameObject()), {}};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
        targets[1] = Ref<GameObject>(&rb->gameObject());
    const bool collision =
        e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
    // Taken out while the handlers run (see the scratch members).
    Collision info = std::move(collision_);
    if (collision) MakeCollision(info, e, forA, *other);
    std::vector<Ref<Component>> receivers = std::move(receivers_);
    for (const Ref<GameObject>& targetRef : targets) {
        GameObject* go = targetRef.get();
        if (!go || !go->activeInHierarchy() || (destroying && go->isDestroyPending())) continue;
        // Destroyed components read as absent below, as they do once a handler destroys one.
        receivers.clear();
        for (const auto& comp : go->components()) receivers.emplace_back(comp.get());
        for (const Ref<Component>& receiverRef : receivers) {
            Component* receiver = receiverRef.get();
            if (!receiver || !selfRef.get() || !otherRef.get()) continue;
            Engine::Guard(receiver, [&] {
                switch (e.kind) {
                    case EventKind::TriggerEnter:
                        receiver->OnTriggerEnter(*otherRef);
                        break;
                    case EventKind::TriggerExit:
                        receiver->OnTriggerExit(*otherRef);
                        break;
                    case EventKind::CollisionEnter:
                        receiver->OnCollisionEnter(info);
                        break;
                    case EventKind::CollisionExit:
                        receiver->OnCollisionExit(info);
                        break;
                }
            });
        }
    }
    receivers.clear();
    receivers_ = std::move(receivers);
    info.collider.Reset();
    info.rigidbody.Reset();
    info.gameObject.Reset();
    info.contacts.clear();
    collision_ = std::move(info);
}

void ContactTracker::Deliver(const Event& e, bool destroying) {
    DeliverSide(e, true, destroying);
    DeliverSide(e, false, destroying);
}

}  // namespace engine::physics_detail
