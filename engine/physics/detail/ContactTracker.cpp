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

bool ContactTracker::Qualifies(const Collider& c0, const Collider& c1, bool trigger) {
    const Rigidbody* b0 = c0.state_->body;
    const Rigidbody* b1 = c1.state_->body;
    if (b0 && b0 == b1) return false;
    if (trigger) return b0 || b1;
    return (b0 && !b0->isKinematic()) || (b1 && !b1->isKinematic());
}

Collider* ContactTracker::ColliderOf(const btCollisionObject* object, int index) {
    const ObjectTag* tag = TagOf(object);
    if (!tag) return nullptr;
    if (tag->kind != ObjectTag::Kind::Body) return tag->collider;
    const auto& solids = tag->body->state_->solids;
    if (index >= 0 && index < static_cast<int>(solids.size()))
        return solids[static_cast<std::size_t>(index)];
    return solids.size() == 1 ? solids.front() : nullptr;
}

btVector3 ContactTracker::VelocityOf(const Collider& c) {
    const Rigidbody* rb = c.state_->body;
    return rb ? rb->state_->preStepVelocity : btVector3(0, 0, 0);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    std::map<PairKey, Touch> now;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            Collider* c0 = ColliderOf(m->getBody0(), p.m_index0);
            Collider* c1 = ColliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->isTrigger() || c1->isTrigger();
            if (!Qualifies(*c0, *c1, trigger) || IsIgnored(ignored_, *c0, *c1)) continue;
            const bool swapped = c1->instanceId() < c0->instanceId();
            Collider* a = swapped ? c1 : c0;
            Collider* b = swapped ? c0 : c1;
            auto [it, fresh] = now.try_emplace(KeyOf(*a, *b));
            Touch& touch = it->second;
            if (fresh) {
                touch.a = Ref<Collider>(a);
                touch.b = Ref<Collider>(b);
                touch.trigger = trigger;
                // Solid pairs count from the first manifold point, which Bullet makes a little
                // before the shapes meet: the step that reports the begin is the one whose solver
                // first acts on the pair, so the velocities recorded before it are the free
                // velocities of the impact.
                touch.relativeVelocity = VelocityOf(*b) - VelocityOf(*a);
                touch.closest = p.getDistance();
            }
            touch.closest = std::min(touch.closest, p.getDistance());
            if (!trigger) {
                // Bullet's normal points from body 1 towards body 0.
                const btVector3 n = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                touch.contacts.push_back(
                    Contact{(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, n,
                            p.getDistance()});
            }
        }
    }
    std::erase_if(now, [&](const auto& entry) {
        const Touch& t = entry.second;
        if (!t.trigger) return false;
        auto was = touching_.find(entry.first);
        const bool stays = was != touching_.end() && was->second.trigger;
        return t.closest > (stays ? kTriggerStayDistance : 0.0f);
    });
    std::vector<Event> exits, enters;
    for (auto& [key, old] : touching_) {
        auto it = now.find(key);
        if (it == now.end() || it->second.trigger != old.trigger) {
            exits.push_back(Event{old.trigger ? EventKind::TriggerExit : EventKind::CollisionExit,
                                  Touch{old.a, old.b, old.trigger, {0, 0, 0}, {}, 0}});
        }
    }
    for (auto& [key, touch] : now) {
        auto it = touching_.find(key);
        if (it == touching_.end() || it->second.trigger != touch.trigger) {
            enters.push_back(
                Event{touch.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, touch});
        }
    }
    touching_.clear();
    for (auto& [key, touch] : now)
        touching_.emplace(key, Touch{touch.a, touch.b, touch.trigger, {0, 0, 0}, {}, 0});
    for (Event& e : exits) stepEvents_.push_back(std::move(e));
    for (Event& e : enters) stepEvents_.push_back(std::move(e));
}

void ContactTracker::ColliderLeaves(const Collider& collider, bool notify) {
    const std::uint64_t id = collider.instanceId();
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.first == id || it->first.second == id) {
            if (notify) {
                const auto kind =
                    it->second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit;
                pendingExits_.push_back(Event{kind, it->second});
            }
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    if (!notify) {
        // Going without notifications (engine shutdown): forget anything that names it.
        std::erase_if(pendingExits_, [&](const Event& e) {
            return e.touch.a.get() == &collider || e.touch.b.get() == &collider;
        });
        std::erase_if(stepEvents_, [&](const Event& e) {
            return e.touch.a.get() == &collider || e.touch.b.get() == &collider;
        });
    }
}

void ContactTracker::FlushExits(const Collider& collider) {
    std::vector<Event> due;
    std::erase_if(pendingExits_, [&](Event& e) {
        if (e.touch.a.get() != &collider && e.touch.b.get() != &collider) return false;
        due.push_back(std::move(e));
        return true;
    });
    std::erase_if(stepEvents_, [&](const Event& e) {
        return e.touch.a.get() == &collider || e.touch.b.get() == &collider;
    });
    for (const Event& e : due) Deliver(e, true);
}

void ContactTracker::Dispatch() {
    std::vector<Event> events = std::move(pendingExits_);
    pendingExits_.clear();
    for (Event& e : stepEvents_) events.push_back(std::move(e));
    stepEvents_.clear();
    for (const Event& e : events) Deliver(e, false);
}

// ---- delivery ----------------------------------------------------------------------------

Collision ContactTracker::MakeCollision(const Touch& t, bool forA, const Collider& other,
                                        EventKind kind) {
    Collision c;
    c.collider = Ref<Collider>(const_cast<Collider*>(&other));
    Rigidbody* rb = other.attachedRigidbody();
    c.rigidbody = Ref<Rigidbody>(rb);
    c.gameObject = Ref<GameObject>(rb ? &rb->gameObject() : &other.gameObject());
    if (kind == EventKind::CollisionEnter) {
        const btVector3 rel = forA ? t.relativeVelocity : -t.relativeVelocity;
        c.relativeVelocity = ToGlm(rel);
        c.contacts.reserve(t.contacts.size());
        for (const Contact& p : t.contacts) {
            c.contacts.push_back(ContactPoint{ToGlm(p.point), ToGlm(forA ? p.normal : -p.normal),
                                              static_cast<float>(p.separation), forA ? t.a : t.b,
                                              forA ? t.b : t.a});
        }
    }
    return c;
}

// Delivers one side of an event to the components of the collider's object and of its body's
// object. Handlers may switch things off or destroy: every call re-checks both colliders.
void ContactTracker::DeliverSide(const Event& e, bool forA, bool destroying) {
    const Ref<Collider>& selfRef = forA ? e.touch.a : e.touch.b;
    const Ref<Collider>& otherRef = forA ? e.touch.b : e.touch.a;
    Collider* self = selfRef.get();
    Collider* other = otherRef.get();
    if (!self || !other) return;
    std::vector<GameObject*> targets{&self->gameObject()};
    if (Rigidbody* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
        targets.push_back(&rb->gameObject());
    std::vector<Ref<GameObject>> targetRefs(targets.begin(), targets.end());
    const bool collision =
        e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionExit;
    const Collision info = collision ? MakeCollision(e.touch, forA, *other, e.kind) : Collision{};
    for (const Ref<GameObject>& targetRef : targetRefs) {
        GameObject* go = targetRef.get();
        if (!go || !go->activeInHierarchy() || (destroying && go->isDestroyPending())) continue;
        std::vector<Ref<Component>> receivers;
        for (Component* comp : go->GetComponents<Component>()) receivers.emplace_back(comp);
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
}

void ContactTracker::Deliver(const Event& e, bool destroying) {
    DeliverSide(e, true, destroying);
    DeliverSide(e, false, destroying);
}

}  // namespace engine::physics_detail
