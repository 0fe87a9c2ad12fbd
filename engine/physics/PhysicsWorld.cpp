/*
 * Keeps one Bullet simulation per engine in step with that engine's transforms. Solid colliders of
 * a body become children of one compound shape, its triggers become separate objects that follow
 * it, and colliders without a body become static objects. In a step, SyncIn takes in moved
 * transforms and pending moves, Bullet advances, WriteBack stores the new poses and the contact
 * tracker collects touching pairs, which Dispatch reports later. A component's state_ marks it as
 * part of the simulation, and the user pointers set on Bullet objects and shapes lead the filter
 * callbacks back to the components.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyCompoundShape.h"
#include "engine/physics/detail/ContactTracker.h"
#include "engine/physics/detail/OneChildCompoundDispatch.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using physics_detail::BodyCompoundShape;
using physics_detail::BodyState;
using physics_detail::ColliderState;
using physics_detail::ContactTracker;
using physics_detail::IgnoredPairs;
using physics_detail::IsIgnored;
using physics_detail::KeyOf;
using physics_detail::ObjectTag;
using physics_detail::PairKey;
using physics_detail::TagOf;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Colliders without a body never pair with each other, not even in the broadphase.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
// Shared by bodies and the triggers that follow them; both are added with kAllGroups, so they can
// meet each other as well as static colliders.
constexpr int kBodyGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

// Scale is left out because a Bullet pose is rigid; it reaches the simulation through
// Collider::WorldShape instead.
btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// The centre offset goes into the pose, so a shape is built around its own origin and knows
// nothing of the offset.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(c.center())));
}

// The caller owns the shape and must keep it alive while an object or compound points at it. A
// zero or negative radius becomes 0.0001, so a degenerate sphere still has a size.
std::unique_ptr<btCollisionShape> MakeShape(const Collider::Shape& shape) {
    if (shape.kind == Collider::Shape::Kind::Sphere) {
        return std::make_unique<btSphereShape>(std::max(shape.radius, 1e-4f));
    }
    // Each axis is raised to at least 0.0001, so (0.5, 0, 0.5) becomes (0.5, 0.0001, 0.5). The
    // margin is then a fifth of the smallest half extent, at most 0.04: a smallest half extent of
    // 0.05 gives 0.01, one of 0.5 gives 0.04.
    const glm::vec3 h = glm::max(shape.halfExtents, glm::vec3(1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(h));
    // The default margin (4 cm) is larger than small kitchen objects; keep it inside the box.
    box->setMargin(std::min<btScalar>(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
    return box;
}

// Each engine's world, while its physics components hold it.
struct WorldSlot {
    // Weak, so the slot never keeps a world alive by itself; the components' shared pointers do.
    std::weak_ptr<PhysicsWorld> world;
};

}  // namespace

struct PhysicsWorld::Impl {
    // Decides which object pairs reach the narrow phase, by the rules of our notifications:
    // trigger pairs always (a sleeping body still notices a trigger moved onto it), solid pairs
    // only with a dynamic body on one side and while one side is awake.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        // The Impl is still under construction at this point, so its reference may be stored here
        // but not used.
        Dispatcher(btCollisionConfiguration* config, Impl& impl)
            : btCollisionDispatcher(config), impl_(impl) {}
        bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
            const ObjectTag* t0 = TagOf(o0);
            const ObjectTag* t1 = TagOf(o1);
            // An object without a tag is not one of ours and gets Bullet's own rule.
            if (!t0 || !t1) return btCollisionDispatcher::needsCollision(o0, o1);
            using K = ObjectTag::Kind;
            if (t0->kind == K::StaticCollider && t1->kind == K::StaticCollider) return false;
            // The colliders of one body never touch each other.
            if (t0->body && t0->body == t1->body) return false;
            // Bodies are compounds; their children are filtered by the child-pair callbacks.
            if (t0->kind != K::Body && t1->kind != K::Body &&
                impl_.Ignored(*t0->collider, *t1->collider))
                return false;
            // The kind is tested first because a body's tag carries no collider. A body therefore
            // never counts as a trigger here; its triggers come through as Follower objects of
            // their own.
            const bool trigger0 = t0->kind != K::Body && t0->collider->isTrigger();
            const bool trigger1 = t1->kind != K::Body && t1->collider->isTrigger();
            if (trigger0 || trigger1) return true;
            const bool dynamic0 = t0->kind == K::Body && !t0->body->isKinematic();
            const bool dynamic1 = t1->kind == K::Body && !t1->body->isKinematic();
            // Kinematic against kinematic or static ends here, which is why such solid pairs give
            // no collision notifications.
            if (!dynamic0 && !dynamic1) return false;
            return o0->isActive() || o1->isActive();
        }

    private:
        Impl& impl_;
    };

    explicit Impl(Engine& e)
        : engine(e),
          dispatcher(&config, *this),
          oneChildCompounds(dispatcher, config),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // The last argument asks for the call before the solver runs, and `this` becomes the world
        // user info that PreTick reads back.
        world.setInternalTickCallback(&Impl::PreTick, this, true);
        // Bullet asks about the child pairs of compounds only through these process-wide
        // callbacks, with nothing but the two child shapes: the one global we keep, set once for
        // every world, and the callback finds the world from the shapes themselves.
        static std::once_flag installed;
        std::call_once(installed, [] {
            gCompoundChildShapePairCallback = &Impl::ChildPairAllowed;
            gCompoundCompoundChildShapePairCallback = &Impl::ChildPairAllowed;
        });
    }

    // Velocities as they are before the step's solver: what an impact is measured with.
    static void PreTick(btDynamicsWorld* w, btScalar) {
        auto* self = static_cast<Impl*>(w->getWorldUserInfo());
        for (Rigidbody* rb : self->bodies)
            rb->state_->preStepVelocity = rb->state_->rigid->getLinearVelocity();
    }

    // A child shape's user pointer is its collider, and the collider holds its world.
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1) {
        const auto* c0 = static_cast<const Collider*>(s0->getUserPointer());
        const auto* c1 = static_cast<const Collider*>(s1->getUserPointer());
        // A shape without a collider, such as a body's compound itself, is let through, since
        // there is no pair of colliders to look up.
        if (!c0 || !c1 || !c0->world_) return true;
        return !c0->world_->impl_->Ignored(*c0, *c1);
    }

    bool Ignored(const Collider& a, const Collider& b) const { return IsIgnored(ignored, a, b); }

    // ---- attachment ----------------------------------------------------------------------

    // The nearest body in the simulation on the collider's object or an ancestor.
    static Rigidbody* FindBody(const Collider& c) {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>()) {
                // A body without state_ is passed over, so the collider goes to the next body up,
                // or becomes static if there is none. RemoveBody relies on this when it attaches
                // the members again.
                if (rb->state_) return rb;
            }
        }
        return nullptr;
    }

    // A solid collider on a body has no Bullet object of its own, so the body's rigid stands for
    // it. The result is null for a collider outside the simulation.
    btCollisionObject* BulletObjectOf(const Collider& c) const {
        const ColliderState* cs = c.state_.get();
        if (!cs) return nullptr;
        if (cs->object) return cs->object.get();
        if (cs->body && cs->body->state_) return cs->body->state_->rigid.get();
        return nullptr;
    }

    // Needs state_ to exist and to hold no shape or object, as after AddCollider or Detach. The
    // collider ends up in one of three forms: a static object, a trigger that follows its body, or
    // a child of the body's compound.
    void Attach(Collider& c) {
        ColliderState& cs = *c.state_;
        cs.builtShape = c.WorldShape();
        cs.shape = MakeShape(cs.builtShape);
        // ChildPairAllowed finds the collider, and through it the world, from this pointer.
        cs.shape->setUserPointer(&c);
        // Recorded so that the next SyncIn does not take the pose used here for a new move.
        cs.syncedVersion = c.transform().version();
        const btTransform pose = ColliderPose(c);
        Rigidbody* rb = FindBody(c);
        cs.body = rb;
        if (!rb) {
            cs.tag = ObjectTag{ObjectTag::Kind::StaticCollider, &c, nullptr};
            cs.object = std::make_unique<btCollisionObject>();
            cs.object->setCollisionShape(cs.shape.get());
            cs.object->setUserPointer(&cs.tag);
            int flags = btCollisionObject::CF_STATIC_OBJECT;
            if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            cs.object->setCollisionFlags(flags);
            cs.object->setWorldTransform(pose);
            // The mask has every bit set but the static one, which keeps static colliders apart
            // from each other while bodies and followers still reach them.
            world.addCollisionObject(cs.object.get(), kStaticGroup, kAllGroups ^ kStaticGroup);
            return;
        }
        BodyState& bs = *rb->state_;
        // The collider's pose as seen from the body: with an unrotated body at x = 5 and the
        // collider at x = 7, the local offset is x = 2.
        cs.localToBody = PoseOf(rb->transform()).inverse() * pose;
        if (c.isTrigger()) {
            // A trigger gets its own object because the no-response flag applies to a whole Bullet
            // object; as a child of the compound it could not differ from the solids beside it.
            cs.tag = ObjectTag{ObjectTag::Kind::Follower, &c, rb};
            cs.object = std::make_unique<btCollisionObject>();
            cs.object->setCollisionShape(cs.shape.get());
            cs.object->setUserPointer(&cs.tag);
            cs.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
            cs.object->setActivationState(DISABLE_DEACTIVATION);
            // Placed from the body's pose in Bullet rather than from the transform, so that it
            // matches the solids it travels with.
            cs.object->setWorldTransform(bs.rigid->getWorldTransform() * cs.localToBody);
            world.addCollisionObject(cs.object.get(), kBodyGroup, kAllGroups);
            bs.triggers.push_back(&c);
        } else {
            // The list comes first, since RebuildBodyShape makes the compound from it.
            bs.solids.push_back(&c);
            RebuildBodyShape(*rb);
        }
    }

    // Undoes Attach but keeps state_, so the collider can be attached again. The object leaves the
    // world before it is destroyed, because Bullet holds a plain pointer to it.
    void Detach(Collider& c) {
        ColliderState& cs = *c.state_;
        if (cs.object) {
            world.removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        if (Rigidbody* rb = cs.body; rb && rb->state_) {
            BodyState& bs = *rb->state_;
            std::erase(bs.triggers, &c);
            // Goes by the list and not by isTrigger(), so the right kind of attachment is undone
            // even if the flag has changed since Attach. When a trigger leaves, the compound stays
            // as it is.
            if (std::find(bs.solids.begin(), bs.solids.end(), &c) != bs.solids.end()) {
                std::erase(bs.solids, &c);
                RebuildBodyShape(*rb);  // before the shape goes: the old compound points at it
            }
        }
        cs.body = nullptr;
        cs.shape.reset();
    }

    void RebuildBodyShape(Rigidbody& rb) {
        BodyState& bs = *rb.state_;
        // The body is out of the world while its shape and mass change, as ApplyMassProps
        // requires; adding it again gives it a fresh broadphase entry with the new bounds.
        world.removeRigidBody(bs.rigid.get());
        auto compound =
            std::make_unique<BodyCompoundShape>(true, static_cast<int>(bs.solids.size()));
        // Children are added in the order of `solids`, so a collider's index there is its child
        // index. Resync depends on this.
        for (Collider* c : bs.solids)
            compound->addChildShape(c->state_->localToBody, c->state_->shape.get());
        // The body must point at the new compound before the next line destroys the old one.
        bs.rigid->setCollisionShape(compound.get());
        bs.compound = std::move(compound);
        bs.tag.soleSolid = bs.solids.size() == 1 ? bs.solids.front() : nullptr;
        ApplyMassProps(rb);
        world.addRigidBody(bs.rigid.get(), kBodyGroup, kAllGroups);
        if (!rb.isKinematic()) bs.rigid->activate(true);
    }

    // Kinematic bodies have no mass for the solver; dynamic ones take their inertia from their
    // colliders. Call only while the body is out of the world.
    void ApplyMassProps(Rigidbody& rb) {
        BodyState& bs = *rb.state_;
        btRigidBody& r = *bs.rigid;
        int flags = r.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (rb.isKinematic()) {
            // Bullet marks a body with zero mass as static; writing the flags computed above takes
            // that mark off again and leaves the body kinematic.
            r.setMassProps(0, btVector3(0, 0, 0));
            r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            r.forceActivationState(DISABLE_DEACTIVATION);
            // A kinematic body is placed from its motion state at every step.
            bs.motion.setWorldTransform(r.getWorldTransform());
            // Bullet derives a kinematic body's velocity from the distance between this pose and
            // the next one, so both start equal and the first step sees no false motion.
            r.setInterpolationWorldTransform(r.getWorldTransform());
        } else {
            // Zero would make the body static for Bullet, so the mass has a small floor.
            const btScalar mass = std::max(rb.mass(), 1e-6f);
            btVector3 inertia(0, 0, 0);
            if (bs.solids.empty()) {
                // Without solids there are no extents to take an inertia from, so a tenth of the
                // mass is used on each axis: mass 2 gives 0.2.
                inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
            } else {
                bs.compound->calculateLocalInertia(mass, inertia);
            }
            r.setMassProps(mass, inertia);
            r.setCollisionFlags(flags);
            // A body that was kinematic until now must be able to sleep again. The state has to be
            // forced, since Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
            if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        }
        if (rb.useGravity()) {
            r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(world.getGravity());
        } else {
            // Without this flag, adding the body to the world would overwrite its zero gravity
            // with the world's.
            r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            r.setGravity(btVector3(0, 0, 0));
        }
        // setMassProps changes just the local inertia; this derives the world-space one from it
        // and the present rotation.
        r.updateInertiaTensor();
    }

    // Makes the body jump. The three poses must agree: a stale motion state would put a kinematic
    // body back at the next step, and a stale interpolation pose would turn the jump into
    // velocity.
    void SetBodyPose(Rigidbody& rb, const btTransform& pose) {
        BodyState& bs = *rb.state_;
        bs.rigid->setWorldTransform(pose);
        bs.rigid->setInterpolationWorldTransform(pose);
        bs.motion.setWorldTransform(pose);
        bs.rigid->activate(true);
        PlaceFollowers(rb, pose);
    }

    // The pose is a parameter because a kinematic body with a pending move is still at its old
    // place in Bullet when its triggers must already be at the target.
    void PlaceFollowers(Rigidbody& rb, const btTransform& pose) {
        for (Collider* c : rb.state_->triggers)
            c->state_->object->setWorldTransform(pose * c->state_->localToBody);
    }

    // Re-reads a collider whose transform changed: a new body, a new shape or just a new place.
    void Resync(Collider& c) {
        ColliderState& cs = *c.state_;
        // The body differs after a change of parent or when a body came or went, the shape after a
        // change of scale or size. Either needs a full rebuild; the rest of the method handles a
        // mere change of place.
        if (FindBody(c) != cs.body || c.WorldShape() != cs.builtShape) {
            Detach(c);
            Attach(c);
            return;
        }
        cs.syncedVersion = c.transform().version();
        const btTransform pose = ColliderPose(c);
        if (!cs.body) {
            cs.object->setWorldTransform(pose);
            return;
        }
        BodyState& bs = *cs.body->state_;
        const btTransform local = PoseOf(cs.body->transform()).inverse() * pose;
        // The version also changes when the body or an ancestor moves and carries the collider
        // along. The local pose is then normally the same and the compound is left alone; the
        // comparison is exact, so a rounding difference counts as a move.
        const bool moved = !(local.getOrigin() == cs.localToBody.getOrigin()) ||
                           !(local.getRotation() == cs.localToBody.getRotation());
        if (!moved) return;
        cs.localToBody = local;
        // A trigger needs no more than its new localToBody, since the last loop of SyncIn places
        // the followers.
        if (!c.isTrigger()) {
            auto it = std::find(bs.solids.begin(), bs.solids.end(), &c);
            bs.compound->updateChildTransform(static_cast<int>(it - bs.solids.begin()), local,
                                              true);
            // A sleeping body would not notice that its shape has changed, for instance that it
            // has lost its support.
            bs.rigid->activate(true);
        }
    }

    // ---- the step ------------------------------------------------------------------------

    // Whether a transform was moved since its pose was last taken in, other than by the latest
    // write-back (which counts as taken in: `synced` catches up).
    bool MovedSinceSync(const Transform& t, std::uint64_t& synced) const {
        // With a write-back range of 40 to 47, a transform at version 43 is marked as in sync and
        // gives false, while one at 50 was moved afterwards and gives true. In the true case
        // `synced` is left for the caller to update.
        const std::uint64_t version = t.version();
        if (version == synced) return false;
        if (version >= writtenFirst && version <= writtenLast) {
            synced = version;
            return false;
        }
        return true;
    }

    // The order matters: bodies take their new poses first, then colliders work out their places
    // relative to them, and pending moves come last, so followers are placed with up-to-date
    // offsets.
    void SyncIn() {
        for (Rigidbody* rb : bodies) {
            BodyState& bs = *rb->state_;
            const Transform& t = *bs.transform;
            if (MovedSinceSync(t, bs.syncedVersion)) {
                SetBodyPose(*rb, PoseOf(t));
                bs.syncedVersion = t.version();
            }
        }
        for (Collider* c : colliders) {
            ColliderState& cs = *c->state_;
            // Resync may move a collider between bodies but never changes `colliders`, so the loop
            // stays valid.
            if (MovedSinceSync(*cs.transform, cs.syncedVersion)) Resync(*c);
        }
        for (Rigidbody* rb : bodies) {
            BodyState& bs = *rb->state_;
            if (bs.hasMovePosition || bs.hasMoveRotation) {
                // Starting from the present pose lets a move that sets just the position keep the
                // rotation, and the other way round.
                btTransform target = bs.rigid->getWorldTransform();
                if (bs.hasMovePosition) target.setOrigin(ToBt(bs.movePosition));
                if (bs.hasMoveRotation) target.setRotation(ToBt(bs.moveRotation));
                bs.hasMovePosition = bs.hasMoveRotation = false;
                if (rb->isKinematic()) {
                    // Bullet places the body from its motion state and derives its velocity.
                    bs.motion.setWorldTransform(target);
                    // Tells WriteBack to store the pose this once; otherwise a kinematic body's
                    // transform is the source and is not written.
                    bs.movedKinematically = true;
                    PlaceFollowers(*rb, target);
                } else {
                    SetBodyPose(*rb, target);
                }
            } else {
                PlaceFollowers(*rb, bs.rigid->getWorldTransform());
            }
        }
    }

    void WriteBack() {
        // Versions only grow, and between the step's pick-up and here nothing else moves a
        // transform of this world: what this loop stamps (the bodies' transforms and everything
        // below them, which takes in the colliders of every body) is exactly the range from its
        // first stamp to its last. The next pick-up takes those as in sync.
        writtenFirst = 1;
        writtenLast = 0;
        for (Rigidbody* rb : bodies) {
            BodyState& bs = *rb->state_;
            // A sleeping dynamic body has not moved, so its transform keeps its version and
            // nothing below it has to be read again.
            const bool write = rb->isKinematic() ? bs.movedKinematically : bs.rigid->isActive();
            bs.movedKinematically = false;
            if (!write) continue;
            const btTransform& pose = bs.rigid->getWorldTransform();
            bs.transform->SetPositionAndRotation(ToGlm(pose.getOrigin()),
                                                 ToGlm(pose.getRotation()));
            // True just for the first body written; after that the start stays and the end moves
            // on. Bodies stamped 40, 43 and 47 give the range 40 to 47.
            if (writtenFirst > writtenLast) writtenFirst = bs.transform->version();
            writtenLast = bs.transform->version();
        }
    }

    // Declaration order matters from here on: the Bullet world is built from pointers to the
    // config, dispatcher, broadphase and solver above it, and as it is declared after them it is
    // destroyed before them. Likewise `ignored` must precede `contacts`, which is built from it.
    Engine& engine;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    physics_detail::OneChildCompoundDispatch oneChildCompounds;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    std::vector<Rigidbody*> bodies;    // in the simulation, in order of entry
    std::vector<Collider*> colliders;  // likewise
    // The versions the latest write-back stamped, first to last; empty (first > last) if none.
    std::uint64_t writtenFirst = 1;
    // One range is enough, because the next SyncIn compares every body and collider with it before
    // WriteBack starts a new one.
    std::uint64_t writtenLast = 0;
    IgnoredPairs ignored;
    ContactTracker contacts{ignored};
};

// ---- PhysicsWorld ------------------------------------------------------------------------

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire(Engine& engine) {
    // Once the last holder has let go, the slot is expired and a new world is made, with default
    // gravity and no ignored pairs.
    WorldSlot& slot = engine.Service<WorldSlot>();
    if (auto world = slot.world.lock()) return world;
    auto world = std::make_shared<PhysicsWorld>(engine);
    slot.world = world;
    return world;
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::Acquire() {
    return Acquire(Engine::Instance());
}

// The returned pointer has no share in the world, so it is valid just while something else holds
// it and should not be stored.
PhysicsWorld* PhysicsWorld::Of(Engine& engine) {
    return engine.Service<WorldSlot>().world.lock().get();
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* engine = Engine::TryInstance();
    return engine ? Of(*engine) : nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<Impl>(engine)) {
    // Both hooks capture `this`, so the destructor must remove them; the engine has to outlive the
    // world for that.
    stepHook_ = engine.physicsStep().Add([this](float dt) { Step(dt); });
    dispatchHook_ = engine.afterPhysicsStep().Add([this] { Dispatch(); });
}

PhysicsWorld::~PhysicsWorld() {
    engine_.physicsStep().Remove(stepHook_);
    engine_.afterPhysicsStep().Remove(dispatchHook_);
}

glm::vec3 PhysicsWorld::gravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->world.setGravity(ToBt(gravity));
    for (Rigidbody* rb : impl_->bodies) rb->state_->rigid->activate(true);
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    const PairKey key = KeyOf(a, b);
    // Leaves when nothing changes: insert reports false for a pair already ignored, and erase
    // returns 0 for one that was not. The pair is recorded even if a collider is outside the
    // simulation, and applies once it enters.
    if (ignore ? !impl_->ignored.insert(key).second : impl_->ignored.erase(key) == 0) return;
    // Drop the cached contacts of the two objects so the pair is looked at afresh.
    btCollisionObject* oa = impl_->BulletObjectOf(a);
    btCollisionObject* ob = impl_->BulletObjectOf(b);
    // Two solids of one body share one Bullet object and never form a pair, so there is nothing to
    // drop.
    if (!oa || !ob || oa == ob) return;
    btOverlappingPairCache* cache = impl_->broadphase.getOverlappingPairCache();
    if (btBroadphasePair* pair =
            cache->findPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*pair, &impl_->dispatcher);
    // Solid pairs are skipped while both sides sleep, and a body asleep on a floor that is now
    // ignored would stay hanging in the air.
    oa->activate(true);
    ob->activate(true);
}

bool PhysicsWorld::IsIgnoring(const Collider& a, const Collider& b) const {
    return impl_->Ignored(a, b);
}

std::size_t PhysicsWorld::touchingPairCount() const {
    return impl_->contacts.touchingPairCount();
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.state_) return;
    collider.state_ = std::make_unique<ColliderState>();
    collider.state_->transform = &collider.transform();
    impl_->colliders.push_back(&collider);
    impl_->Attach(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool notify) {
    if (!collider.state_) return;
    // The tracker is told first, while the collider still has its body and shape; the state goes
    // last, because Detach reads it.
    impl_->contacts.ColliderLeaves(collider, notify);
    impl_->Detach(collider);
    std::erase(impl_->colliders, &collider);
    collider.state_.reset();
}

// For changes that need a new Bullet shape or object. The collider keeps its state and its place
// in `colliders`, and no contact is ended here.
void PhysicsWorld::RebuildCollider(Collider& collider) {
    if (!collider.state_) return;
    impl_->Detach(collider);
    impl_->Attach(collider);
}

void PhysicsWorld::FlushExits(Collider& collider) {
    impl_->contacts.FlushExits(collider);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    if (body.state_) return;
    auto state = std::make_unique<BodyState>();
    BodyState& bs = *state;
    bs.tag = ObjectTag{ObjectTag::Kind::Body, nullptr, &body};
    bs.transform = &body.transform();
    const btTransform pose = PoseOf(body.transform());
    // Must come before the rigid body is made, since Bullet's constructor reads the starting pose
    // from the motion state.
    bs.motion.setWorldTransform(pose);
    bs.compound = std::make_unique<BodyCompoundShape>(true, 0);
    // The mass of 1 is provisional; ApplyMassProps sets the real one before the body enters the
    // world.
    btRigidBody::btRigidBodyConstructionInfo info(1, &bs.motion, bs.compound.get());
    bs.rigid = std::make_unique<btRigidBody>(info);
    bs.rigid->setUserPointer(&bs.tag);
    bs.rigid->setWorldTransform(pose);
    bs.rigid->setInterpolationWorldTransform(pose);
    // RemoveBody saves these velocities, so a body that leaves the simulation and returns carries
    // on with its old motion.
    bs.rigid->setLinearVelocity(ToBt(body.velocity_));
    bs.rigid->setAngularVelocity(ToBt(body.angularVelocity_));
    bs.syncedVersion = body.transform().version();
    // ApplyMassProps and FindBody both look at state_, so it is set before they run. `bs` stays
    // valid, because moving the pointer does not move the object.
    body.state_ = std::move(state);
    impl_->bodies.push_back(&body);
    impl_->ApplyMassProps(body);
    impl_->world.addRigidBody(bs.rigid.get(), kBodyGroup, kAllGroups);
    // Colliders below that were static, or belonged to a body further up, now move with this one.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>(true)) {
        // A collider below may have a nearer body of its own; FindBody then returns that one and
        // the collider stays with it.
        if (c->state_ && Impl::FindBody(*c) == &body && c->state_->body != &body) {
            impl_->Detach(*c);
            impl_->Attach(*c);
        }
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body, bool reattach) {
    if (!body.state_) return;
    BodyState& bs = *body.state_;
    body.velocity_ = ToGlm(bs.rigid->getLinearVelocity());
    body.angularVelocity_ = ToGlm(bs.rigid->getAngularVelocity());
    impl_->world.removeRigidBody(bs.rigid.get());
    // Copied, because the lists are emptied next and the state that holds them is destroyed before
    // the members are attached again.
    std::vector<Collider*> members = bs.solids;
    members.insert(members.end(), bs.triggers.begin(), bs.triggers.end());
    bs.solids.clear();
    bs.triggers.clear();
    bs.tag.soleSolid = nullptr;
    // Done by hand and not through Detach, which would rebuild the compound once for each solid of
    // a body that is going away.
    for (Collider* c : members) {
        ColliderState& cs = *c->state_;
        if (cs.object) {
            impl_->world.removeCollisionObject(cs.object.get());
            cs.object.reset();
        }
        cs.body = nullptr;
        cs.shape.reset();
    }
    std::erase(impl_->bodies, &body);
    // Must come before Attach: with state_ gone, FindBody no longer finds this body, and the
    // members join the next one up or become static.
    body.state_.reset();
    if (reattach) {
        for (Collider* c : members) impl_->Attach(*c);
    }
}

// For changes of mass, gravity use or kinematic state. The solids are the same, so the compound is
// kept.
void PhysicsWorld::RebuildBody(Rigidbody& body) {
    if (!body.state_) return;
    BodyState& bs = *body.state_;
    impl_->world.removeRigidBody(bs.rigid.get());
    impl_->ApplyMassProps(body);
    impl_->world.addRigidBody(bs.rigid.get(), kBodyGroup, kAllGroups);
    if (!body.isKinematic()) bs.rigid->activate(true);
}

// Takes in the body's transform at once instead of at the next step. The versions of the body and
// its colliders are marked as read, so SyncIn does not repeat the jump; this relies on the
// colliders having kept their places relative to the body.
void PhysicsWorld::TeleportBody(Rigidbody& body) {
    if (!body.state_) return;
    BodyState& bs = *body.state_;
    impl_->SetBodyPose(body, PoseOf(body.transform()));
    bs.syncedVersion = body.transform().version();
    for (Collider* c : bs.solids) c->state_->syncedVersion = c->transform().version();
    for (Collider* c : bs.triggers) c->state_->syncedVersion = c->transform().version();
}

void PhysicsWorld::Step(float deltaTime) {
    impl_->SyncIn();
    // With zero as the maximum number of substeps, Bullet makes one step of exactly deltaTime and
    // does not interpolate, so WriteBack reads the poses the solver produced.
    impl_->world.stepSimulation(deltaTime, 0, deltaTime);
    impl_->WriteBack();
    impl_->contacts.Collect(impl_->dispatcher);
}

void PhysicsWorld::Dispatch() {
    impl_->contacts.Dispatch();
}

}  // namespace engine
