// The short path for one-child compounds against Bullet's own compound algorithms: two worlds
// built alike, one with the short path registered and the bodies' compounds the engine's own, must
// step to the same bits, manifold for manifold and point for point.

#include "engine/physics/detail/OneChildCompoundDispatch.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/detail/BodyCompoundShape.h"
#include "tests/physics/SameBits.h"

namespace {

using engine::physics_detail::BodyCompoundShape;
using engine::physics_detail::OneChildCompoundDispatch;

using physics_test::SameBits;

// A scene of compound bodies (mostly of one child, a few of two) dropped onto a floor through
// trigger slabs, some spinning, onto each other and against a static sphere. With `engineParts`
// the world is built as the engine builds its own: the short path registered, and the bodies made
// of BodyCompoundShape, whose boxes the broadphase reads.
class World {
public:
    explicit World(bool engineParts)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        // Registered before any object is added, so no pair can already have an algorithm made
        // without it.
        if (engineParts)
            shortPath_ = std::make_unique<OneChildCompoundDispatch>(dispatcher_, config_);
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Half a unit thick each way and centred at -0.5, which puts the floor's top at y = 0. The
        // two slabs below are triggers that the bodies fall through on their way down.
        AddStatic(Box(btVector3(10, 0.5f, 10)), btVector3(0, -0.5f, 0), false);
        AddStatic(Box(btVector3(2, 0.1f, 2)), btVector3(0, 1.5f, 0), true);
        AddStatic(Box(btVector3(1, 0.2f, 1)), btVector3(2, 0.6f, 0), true);
        AddStatic(Sphere(0.4f), btVector3(-1.5f, 0.2f, 0.5f), false);
        for (int i = 0; i < 60; ++i) {
            // Three layers of 20 bodies, each 5 by 4. Body 27 has x = 2, z = 1 and y = 1, so it
            // starts at (0.05, 3.0, -0.4); the 0.05 per layer keeps the columns from lining up
            // exactly.
            const int x = i % 5, z = (i / 5) % 4, y = i / 20;
            const btVector3 at(-1.6f + 0.8f * static_cast<float>(x) + 0.05f * static_cast<float>(y),
                               2.5f + 0.5f * static_cast<float>(y),
                               -1.2f + 0.8f * static_cast<float>(z));
            std::unique_ptr<btCompoundShape> compound;
            if (engineParts)
                compound = std::make_unique<BodyCompoundShape>(true, 2);
            else
                compound = std::make_unique<btCompoundShape>(true, 2);
            btTransform child = btTransform::getIdentity();
            // Remainders 1 and 2 of 6 are never multiples of 3, so the moved and the turned
            // children are boxes, where a turn changes the geometry.
            if (i % 6 == 1) child.setOrigin(btVector3(0.05f, 0.02f, 0));
            if (i % 6 == 2) child.setRotation(btQuaternion(btVector3(0, 1, 0), 0.4f));
            compound->addChildShape(child,
                                    i % 3 == 0 ? Sphere(0.15f) : Box(btVector3(0.15f, 0.1f, 0.2f)));
            // Bodies 9, 19 and so on to 59 get a second child: six of the 60, which keeps
            // compounds with more than one child in the comparison.
            if (i % 10 == 9)
                compound->addChildShape(
                    btTransform(btQuaternion::getIdentity(), btVector3(0.3f, 0, 0)),
                    Box(btVector3(0.1f, 0.1f, 0.1f)));
            btVector3 inertia(0, 0, 0);
            // Comes after the last child is added, since the inertia is worked out from the
            // compound as it stands.
            compound->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound.get(), inertia);
            info.m_startWorldTransform = btTransform(
                btQuaternion(btVector3(1, 0, 1).normalized(), 0.3f * static_cast<float>(i % 4)),
                at);
            auto body = std::make_unique<btRigidBody>(info);
            if (i % 5 == 0) body->setAngularVelocity(btVector3(0, 3, 1));
            world_.addRigidBody(body.get());
            compounds_.push_back(std::move(compound));
            bodies_.push_back(std::move(body));
        }
    }
    ~World() {
        // The bodies and statics are members declared after world_, so they are destroyed before
        // it. Taking them out first leaves the world with no pointers to dead objects, and
        // releases their pairs while the dispatcher and the short path still exist.
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        for (auto& o : statics_) world_.removeCollisionObject(o.get());
    }

    // With 0 as the maximum of substeps, Bullet takes one step of exactly the given time, with no
    // leftover time carried between calls.
    void Step() { world_.stepSimulation(1.0f / 90.0f, 0, 1.0f / 90.0f); }

    // Moves a child of a body: its compound's revision changes, which drops the child's pairs.
    void MoveChild(std::size_t body, const btVector3& offset) {
        // Replaces the child's whole pose, any earlier offset or turn included; the last argument
        // has the compound's local bounds recomputed.
        compounds_[body]->updateChildTransform(0, btTransform(btQuaternion::getIdentity(), offset),
                                               true);
        // Wakes the body, as a sleeping one might not be simulated with its new shape.
        bodies_[body]->activate(true);
    }

    const btRigidBody& body(std::size_t i) const { return *bodies_[i]; }
    std::size_t bodyCount() const { return bodies_.size(); }
    const btCollisionDispatcher& dispatcher() const { return dispatcher_; }

    // An object's place among this world's objects, so manifolds can be matched across worlds.
    int IndexOf(const btCollisionObject* o) const {
        // Pointers differ between the worlds, but both add their objects in the same order, so
        // equal indices mean matching objects. The four statics take 0 to 3, so body 0 is found at
        // 4.
        const btCollisionObjectArray& all = world_.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i) {
            if (all[i] == o) return i;
        }
        return -1;
    }

    // How many of the broadphase pairs have an algorithm that is not one of Bullet's compound
    // algorithms: the pairs the short path took.
    int ShortPathPairs() {
        btBroadphasePairArray& pairs =
            broadphase_.getOverlappingPairCache()->getOverlappingPairArray();
        int count = 0;
        for (int i = 0; i < pairs.size(); ++i) {
            btCollisionAlgorithm* algo = pairs[i].m_algorithm;
            // A pair has no algorithm until it is first dispatched. Bullet's algorithm for two
            // compounds derives from btCompoundCollisionAlgorithm, so this one cast rules out both
            // kinds.
            if (algo && !dynamic_cast<btCompoundCollisionAlgorithm*>(algo)) {
                const auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
                const auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
                if (a->getCollisionShape()->isCompound() || b->getCollisionShape()->isCompound())
                    ++count;
            }
        }
        return count;
    }

private:
    // Shapes are owned by shapes_ and handed out as plain pointers, which stay valid as the vector
    // grows because the shapes themselves do not move.
    btCollisionShape* Box(const btVector3& half) {
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(0.02f);
        shapes_.push_back(std::move(box));
        return shapes_.back().get();
    }
    btCollisionShape* Sphere(float radius) {
        shapes_.push_back(std::make_unique<btSphereShape>(radius));
        return shapes_.back().get();
    }
    void AddStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // Contacts with a trigger are still found and fill manifolds, but they do not push the
        // bodies.
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        // Statics meet everything except other statics, so the floor, slabs and sphere form no
        // pairs among themselves.
        world_.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        statics_.push_back(std::move(object));
    }

    // Members are built in this order and destroyed in reverse: the dispatcher needs the
    // configuration, the short path needs both, and the world needs the dispatcher, broadphase and
    // solver.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<OneChildCompoundDispatch> shortPath_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCompoundShape>> compounds_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// Where the two worlds first differ after a step, or an empty string.
std::string Difference(const World& stock, const World& shortPath) {
    for (std::size_t i = 0; i < stock.bodyCount(); ++i) {
        if (!SameBits(stock.body(i).getWorldTransform(), shortPath.body(i).getWorldTransform()))
            return "pose of body " + std::to_string(i);
        if (!SameBits(stock.body(i).getLinearVelocity(), shortPath.body(i).getLinearVelocity()))
            return "velocity of body " + std::to_string(i);
        const btBroadphaseProxy* p0 = stock.body(i).getBroadphaseHandle();
        const btBroadphaseProxy* p1 = shortPath.body(i).getBroadphaseHandle();
        if (!SameBits(p0->m_aabbMin, p1->m_aabbMin) || !SameBits(p0->m_aabbMax, p1->m_aabbMax))
            return "broadphase box of body " + std::to_string(i);
    }
    const btCollisionDispatcher& d0 = stock.dispatcher();
    const btCollisionDispatcher& d1 = shortPath.dispatcher();
    if (d0.getNumManifolds() != d1.getNumManifolds()) return "manifold count";
    for (int m = 0; m < d0.getNumManifolds(); ++m) {
        const btPersistentManifold* a = d0.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = d1.getManifoldByIndexInternal(m);
        const std::string where = "manifold " + std::to_string(m);
        if (stock.IndexOf(a->getBody0()) != shortPath.IndexOf(b->getBody0()) ||
            stock.IndexOf(a->getBody1()) != shortPath.IndexOf(b->getBody1()))
            return where + " objects";
        if (a->getNumContacts() != b->getNumContacts()) return where + " point count";
        for (int p = 0; p < a->getNumContacts(); ++p) {
            const btManifoldPoint& pa = a->getContactPoint(p);
            const btManifoldPoint& pb = b->getContactPoint(p);
            if (!SameBits(pa.getPositionWorldOnA(), pb.getPositionWorldOnA()) ||
                !SameBits(pa.getPositionWorldOnB(), pb.getPositionWorldOnB()) ||
                !SameBits(pa.m_normalWorldOnB, pb.m_normalWorldOnB) ||
                !SameBits(pa.m_distance1, pb.m_distance1) ||
                !SameBits(pa.m_appliedImpulse, pb.m_appliedImpulse) || pa.m_index0 != pb.m_index0 ||
                pa.m_index1 != pb.m_index1 || pa.getLifeTime() != pb.getLifeTime())
                return where + " point " + std::to_string(p);
        }
    }
    return "";
}

TEST(OneChildCompoundDispatch, StepsToTheSameBitsAsBulletsCompoundAlgorithms) {
    World stock(false);
    World shortPath(true);
    int shortPathPairs = 0;
    int manifoldsSeen = 0;
    for (int step = 1; step <= 400; ++step) {
        if (step == 150) {
            // A moved child drops its pairs' child algorithms in both.
            for (World* w : {&stock, &shortPath}) w->MoveChild(7, btVector3(0.04f, 0, 0.03f));
        }
        stock.Step();
        shortPath.Step();
        // Compared after each step, so a failure names the step where the worlds first part,
        // before the difference spreads to other bodies.
        ASSERT_EQ(Difference(stock, shortPath), "") << "after step " << step;
        // Peaks are kept rather than final counts, because pairs and manifolds come and go as the
        // bodies fall and settle.
        shortPathPairs = std::max(shortPathPairs, shortPath.ShortPathPairs());
        manifoldsSeen = std::max(manifoldsSeen, stock.dispatcher().getNumManifolds());
        // A control on the counting: without the short path registered, no compound pair may be
        // counted as taken by it.
        ASSERT_EQ(stock.ShortPathPairs(), 0);
    }
    // The comparison meant something: the short path ran, and the bodies touched.
    EXPECT_GT(shortPathPairs, 30);
    EXPECT_GT(manifoldsSeen, 40);
}

}  // namespace
