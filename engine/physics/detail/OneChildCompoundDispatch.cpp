/*
 * Replaces Bullet's collision algorithms for compounds with a single child against boxes, spheres
 * and each other. The constructor registers five create functions with the dispatcher; each looks
 * at the shapes when a pair needs an algorithm and builds either a short version or the stock one.
 * In processCollision the short versions drop a child algorithm made for an older compound
 * revision, refresh its contact points, test boxes from coarse to fine, run the child algorithm
 * and release it once the boxes part. That child algorithm is the state that lasts from step to
 * step.
 */
#include "engine/physics/detail/OneChildCompoundDispatch.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

// The algorithms below follow btCompoundCollisionAlgorithm and
// btCompoundCompoundCollisionAlgorithm of Bullet 3.24 step by step for the case of one child
// (whose tree is a single leaf): the same child-pair callback, box tests, lazily made child
// algorithm, refresh of its manifolds before it runs and release once the child boxes part. What
// they leave out is only the work that cannot change a result: the tree walks over one leaf, the
// hashed child-pair cache and the boxes computed again from the same transforms.

namespace engine::physics_detail {

namespace {

// The algorithms below follow the tree to its root without checking again, so this test is their
// precondition. A compound built without a dynamic tree, or with no or several children, fails it
// and goes to the stock algorithm.
bool IsOneChildCompound(const btCollisionShape* shape) {
    if (!shape->isCompound()) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const btDbvt* tree = compound->getDynamicAabbTree();
    return compound->getNumChildShapes() == 1 && tree && tree->m_root && tree->m_root->isleaf();
}

// The compound's child box against the other object's box, tested in the compound's frame, as
// Bullet's tree walk does before it looks at the child.
bool LeafMeetsOther(const btDbvtNode* leaf, const btCollisionObjectWrapper* compoundWrap,
                    const btCollisionObjectWrapper* otherWrap, btScalar threshold) {
    // The leaf's box is stored in compound space, so the other object is brought there: from its
    // own space to world, then through the compound's inverse. With the compound at x = 10 and the
    // other at x = 12, both unrotated, this is a shift of 2 along x.
    const btTransform otherInCompoundSpace =
        compoundWrap->getWorldTransform().inverse() * otherWrap->getWorldTransform();
    btVector3 localMin, localMax;
    otherWrap->getCollisionShape()->getAabb(otherInCompoundSpace, localMin, localMax);
    // The other's box grows by the threshold on each side: with 0.1, a span from 1 to 2 is tested
    // as 0.9 to 2.1.
    const btVector3 extra(threshold, threshold, threshold);
    localMin -= extra;
    localMax += extra;
    const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(localMin, localMax);
    return Intersect(leaf->volume, bounds);
}

// Two leaves, the second moved by `xform` into the first's frame, as the compound pair's tree
// walk tests them.
bool LeavesMeet(const btDbvtAabbMm& a, const btDbvtAabbMm& b, const btTransform& xform,
                btScalar threshold) {
    btVector3 newMin, newMax;
    // This gives the axis-aligned box around the moved box, which can be larger than the box
    // itself: a cube of half extent 0.5 turned 45 degrees about z gets about 0.707 along x and y.
    // The test can therefore pass for children that are apart, and the world boxes tested later
    // may still rule them out.
    btTransformAabb(b.Mins(), b.Maxs(), 0.f, xform, newMin, newMax);
    newMin -= btVector3(threshold, threshold, threshold);
    newMax += btVector3(threshold, threshold, threshold);
    const btDbvtAabbMm moved = btDbvtAabbMm::FromMM(newMin, newMax);
    return Intersect(a, moved);
}

// A world box of a child shape, computed once per step and reused by the later tests.
struct ChildBox {
    btTransform world;
    btVector3 min, max;
    // Lets the release test see whether the earlier tests got far enough to fill the box.
    bool known = false;

    void Compute(const btCollisionShape* shape, const btTransform& bodyWorld,
                 const btTransform& childTrans) {
        world = bodyWorld * childTrans;
        shape->getAabb(world, min, max);
        known = true;
    }
};

// What both algorithms keep: the one child pair's algorithm, made when the child boxes first
// meet and released when they part or the compound changes.
class OneChildAlgorithm : public btActivatingCollisionAlgorithm {
public:
    OneChildAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0Wrap,
                      const btCollisionObjectWrapper* body1Wrap)
        : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap),
          sharedManifold_(ci.m_manifold) {}
    ~OneChildAlgorithm() override { ReleaseChild(); }

    void getAllContactManifolds(btManifoldArray& manifoldArray) override {
        if (child_) child_->getAllContactManifolds(manifoldArray);
    }

protected:
    // The points kept from the last step are brought up to date before new ones are added.
    void RefreshChildManifolds(btManifoldResult* resultOut) {
        if (!child_) return;
        manifolds_.resize(0);
        child_->getAllContactManifolds(manifolds_);
        for (int m = 0; m < manifolds_.size(); ++m) {
            if (manifolds_[m]->getNumContacts()) {
                // refreshContactPoints works on the manifold the result currently points to, so
                // each one is set in turn. The pointer is cleared afterwards so that the result
                // does not still name an old manifold when the child algorithm runs.
                resultOut->setPersistentManifold(manifolds_[m]);
                resultOut->refreshContactPoints();
                resultOut->setPersistentManifold(nullptr);
            }
        }
        manifolds_.resize(0);
    }

    // The child pair's algorithm for a contact step, or a temporary one for a closest-points
    // query (FreeTemporary releases it).
    btCollisionAlgorithm* ChildAlgorithm(const btCollisionObjectWrapper* wrap0,
                                         const btCollisionObjectWrapper* wrap1,
                                         const btManifoldResult* resultOut) {
        // A positive threshold marks a closest-points query. Its algorithm serves this one call
        // and stays out of child_, so the query does not disturb the contact points kept for
        // stepping.
        if (resultOut->m_closestPointDistanceThreshold > 0)
            return m_dispatcher->findAlgorithm(wrap0, wrap1, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        if (!child_)
            child_ = m_dispatcher->findAlgorithm(wrap0, wrap1, sharedManifold_,
                                                 BT_CONTACT_POINT_ALGORITHMS);
        return child_;
    }
    void FreeTemporary(btCollisionAlgorithm* algo) {
        // ChildAlgorithm returns either child_ or a fresh algorithm, so this comparison is enough
        // to tell which one has to be given back.
        if (algo == child_) return;
        algo->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algo);
    }

    void ReleaseChild() {
        if (!child_) return;
        // The memory belongs to the dispatcher, so the destructor is called by hand and the block
        // handed back, where delete would not fit. Clearing child_ makes the next contact run
        // create a new one and keeps this object's destructor from releasing it twice.
        child_->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(child_);
        child_ = nullptr;
    }

    btCollisionAlgorithm* child_ = nullptr;

private:
    // Comes with the construction info and is only passed on to the child algorithm; this class
    // neither creates nor frees it.
    btPersistentManifold* sharedManifold_;
    btManifoldArray manifolds_;
};

// A one-child compound against any other shape.
class OneChildCompoundAlgorithm final : public OneChildAlgorithm {
public:
    OneChildCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                              const btCollisionObjectWrapper* body0Wrap,
                              const btCollisionObjectWrapper* body1Wrap, bool swapped)
        : OneChildAlgorithm(ci, body0Wrap, body1Wrap), swapped_(swapped) {
        const btCollisionObjectWrapper* compoundWrap = swapped ? body1Wrap : body0Wrap;
        revision_ = static_cast<const btCompoundShape*>(compoundWrap->getCollisionShape())
                        ->getUpdateRevision();
    }

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo,
                          btManifoldResult* resultOut) override {
        // The compound is the second argument when swapped_ is set, as for a box against a
        // compound. From here on the code speaks of compound and other instead of 0 and 1.
        const btCollisionObjectWrapper* colWrap = swapped_ ? body1Wrap : body0Wrap;
        const btCollisionObjectWrapper* otherWrap = swapped_ ? body0Wrap : body1Wrap;
        const auto* compound = static_cast<const btCompoundShape*>(colWrap->getCollisionShape());
        // Our bodies replace their compound (and so their pairs) when their solids change, so
        // the compound keeps its one child; a moved child only bumps the revision.
        if (compound->getUpdateRevision() != revision_) {
            // This has to come before the refresh, or contact points found at the child's old
            // placement would be carried over to the new one.
            ReleaseChild();
            revision_ = compound->getUpdateRevision();
        }
        RefreshChildManifolds(resultOut);

        const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
        const btDbvtNode* leaf = compound->getDynamicAabbTree()->m_root;
        const int index = leaf->dataAsInt;
        const btCollisionShape* childShape = compound->getChildShape(index);
        const btTransform& childTrans = compound->getChildTransform(index);
        ChildBox box;
        btVector3 otherMin, otherMax;
        // The callback is a global hook that may be null. When set, it receives the other shape
        // first and can refuse the child by returning false.
        if (LeafMeetsOther(leaf, colWrap, otherWrap, threshold) &&
            (!gCompoundChildShapePairCallback ||
             gCompoundChildShapePairCallback(otherWrap->getCollisionShape(), childShape))) {
            box.Compute(childShape, colWrap->getWorldTransform(), childTrans);
            const btVector3 extend(threshold, threshold, threshold);
            const btVector3 min0 = box.min - extend;
            const btVector3 max0 = box.max + extend;
            otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherMin,
                                                    otherMax);
            // Only the child's box has grown, so the boxes may be up to one threshold apart on an
            // axis: at 0.1, a gap of 0.05 is processed and a gap of 0.15 is not.
            if (TestAabbAgainstAabb2(min0, max0, otherMin, otherMax))
                ProcessChild(colWrap, otherWrap, childShape, childTrans, box.world, index,
                             dispatchInfo, resultOut);
        }
        if (!child_) return;
        // box.known also answers for otherMin and otherMax, which are filled in the same branch.
        // They are still unset when the leaf test failed or the callback refused.
        if (!box.known) {
            box.Compute(childShape, colWrap->getWorldTransform(), childTrans);
            otherWrap->getCollisionShape()->getAabb(otherWrap->getWorldTransform(), otherMin,
                                                    otherMax);
        }
        // The boxes without the threshold decide here. Touching counts as overlap, so the child
        // goes only when some axis shows a gap.
        if (!TestAabbAgainstAabb2(box.min, box.max, otherMin, otherMax)) ReleaseChild();
    }

    // Not reached: the world steps with discrete collision only.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(1.);
    }

private:
    void ProcessChild(const btCollisionObjectWrapper* colWrap,
                      const btCollisionObjectWrapper* otherWrap, const btCollisionShape* childShape,
                      const btTransform& childTrans, const btTransform& childWorld, int index,
                      const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut) {
        btTransform preTransform = childTrans;
        if (colWrap->m_preTransform) preTransform = preTransform * (*colWrap->m_preTransform);
        // The wrapper stands for the compound's collision object with the child's shape and
        // placement. It refers to childWorld and preTransform, so both must live until the child
        // algorithm has run.
        btCollisionObjectWrapper childWrap(colWrap, childShape, colWrap->getCollisionObject(),
                                           childWorld, preTransform, -1, index);
        btCollisionAlgorithm* algo = ChildAlgorithm(&childWrap, otherWrap, resultOut);
        const btCollisionObjectWrapper* saved = nullptr;
        // The result has its own order of bodies, which need not match swapped_, so the compound's
        // side is found by its collision object. That side then shows the child's wrapper, and the
        // index goes to A or B so that new contact points name the child.
        if (resultOut->getBody0Internal() == colWrap->getCollisionObject()) {
            saved = resultOut->getBody0Wrap();
            resultOut->setBody0Wrap(&childWrap);
            resultOut->setShapeIdentifiersA(-1, index);
        } else {
            saved = resultOut->getBody1Wrap();
            resultOut->setBody1Wrap(&childWrap);
            resultOut->setShapeIdentifiersB(-1, index);
        }
        algo->processCollision(&childWrap, otherWrap, dispatchInfo, resultOut);
        // childWrap ends with this method, so the result must get its old wrapper back. The
        // comparison still picks the same side, because childWrap reports the same collision
        // object as colWrap.
        if (resultOut->getBody0Internal() == colWrap->getCollisionObject())
            resultOut->setBody0Wrap(saved);
        else
            resultOut->setBody1Wrap(saved);
        FreeTemporary(algo);
    }

    bool swapped_;
    int revision_ = 0;
};

// Two one-child compounds.
class OneChildCompoundPairAlgorithm final : public OneChildAlgorithm {
public:
    OneChildCompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                  const btCollisionObjectWrapper* body0Wrap,
                                  const btCollisionObjectWrapper* body1Wrap)
        : OneChildAlgorithm(ci, body0Wrap, body1Wrap),
          revision0_(CompoundOf(body0Wrap)->getUpdateRevision()),
          revision1_(CompoundOf(body1Wrap)->getUpdateRevision()) {}

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo,
                          btManifoldResult* resultOut) override {
        const btCompoundShape* compound0 = CompoundOf(body0Wrap);
        const btCompoundShape* compound1 = CompoundOf(body1Wrap);
        // A change in either compound outdates the child pair, whose contact points depend on both
        // placements. Both revisions are stored again so that the next step does not release once
        // more.
        if (compound0->getUpdateRevision() != revision0_ ||
            compound1->getUpdateRevision() != revision1_) {
            ReleaseChild();
            revision0_ = compound0->getUpdateRevision();
            revision1_ = compound1->getUpdateRevision();
        }
        RefreshChildManifolds(resultOut);

        const btScalar threshold = resultOut->m_closestPointDistanceThreshold;
        const btVector3 thresholdVec(threshold, threshold, threshold);
        const btDbvtNode* leaf0 = compound0->getDynamicAabbTree()->m_root;
        const btDbvtNode* leaf1 = compound1->getDynamicAabbTree()->m_root;
        const int index0 = leaf0->dataAsInt;
        const int index1 = leaf1->dataAsInt;
        const btCollisionShape* childShape0 = compound0->getChildShape(index0);
        const btCollisionShape* childShape1 = compound1->getChildShape(index1);
        const btTransform& childTrans0 = compound0->getChildTransform(index0);
        const btTransform& childTrans1 = compound1->getChildTransform(index1);
        ChildBox box0, box1;
        const btTransform xform =
            body0Wrap->getWorldTransform().inverse() * body1Wrap->getWorldTransform();
        if (LeavesMeet(leaf0->volume, leaf1->volume, xform, threshold)) {
            // Both boxes are computed together, before the callback is asked, so that box0.known
            // answers for both in the release test.
            box0.Compute(childShape0, body0Wrap->getWorldTransform(), childTrans0);
            box1.Compute(childShape1, body1Wrap->getWorldTransform(), childTrans1);
            const btVector3 min0 = box0.min - thresholdVec;
            const btVector3 max0 = box0.max + thresholdVec;
            if ((!gCompoundCompoundChildShapePairCallback ||
                 gCompoundCompoundChildShapePairCallback(childShape0, childShape1)) &&
                TestAabbAgainstAabb2(min0, max0, box1.min, box1.max)) {
                btCollisionObjectWrapper wrap0(body0Wrap, childShape0,
                                               body0Wrap->getCollisionObject(), box0.world, -1,
                                               index0);
                btCollisionObjectWrapper wrap1(body1Wrap, childShape1,
                                               body1Wrap->getCollisionObject(), box1.world, -1,
                                               index1);
                btCollisionAlgorithm* algo = ChildAlgorithm(&wrap0, &wrap1, resultOut);
                // Both sides switch to their children, so both old wrappers are saved: wrap0 and
                // wrap1 end with this block and must not stay in the result.
                const btCollisionObjectWrapper* saved0 = resultOut->getBody0Wrap();
                const btCollisionObjectWrapper* saved1 = resultOut->getBody1Wrap();
                resultOut->setBody0Wrap(&wrap0);
                resultOut->setBody1Wrap(&wrap1);
                resultOut->setShapeIdentifiersA(-1, index0);
                resultOut->setShapeIdentifiersB(-1, index1);
                algo->processCollision(&wrap0, &wrap1, dispatchInfo, resultOut);
                resultOut->setBody0Wrap(saved0);
                resultOut->setBody1Wrap(saved1);
                FreeTemporary(algo);
            }
        }
        if (!child_) return;
        if (!box0.known) {
            box0.Compute(childShape0, body0Wrap->getWorldTransform(), childTrans0);
            box1.Compute(childShape1, body1Wrap->getWorldTransform(), childTrans1);
        }
        // Both boxes grow here, while the test above grows only the first. At a threshold of 0.1,
        // a gap of 0.15 therefore stops the child from running but does not release it; at zero
        // the two tests agree.
        if (!TestAabbAgainstAabb2(box0.min - thresholdVec, box0.max + thresholdVec,
                                  box1.min - thresholdVec, box1.max + thresholdVec))
            ReleaseChild();
    }

    // Not reached: the world steps with discrete collision only.
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return btScalar(0.);
    }

private:
    static const btCompoundShape* CompoundOf(const btCollisionObjectWrapper* wrap) {
        return static_cast<const btCompoundShape*>(wrap->getCollisionShape());
    }

    int revision0_;
    int revision1_;
};

// The dispatcher's pool hands out blocks of the largest stock algorithm's size.
static_assert(sizeof(OneChildCompoundAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
static_assert(sizeof(OneChildCompoundPairAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));

// Makes the short algorithm where its compounds have one child, the stock one otherwise.
class CompoundCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    // Names the argument that must be a one-child compound. With Both, a one-child compound
    // against a three-child one goes to the stock algorithm.
    enum class Side { First, Second, Both };
    CompoundCreateFunc(btCollisionAlgorithmCreateFunc* stock, Side side)
        : stock_(stock), side_(side) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(
        btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
        const btCollisionObjectWrapper* body1Wrap) override {
        // The choice is made when the pair's algorithm is created and holds for as long as that
        // algorithm lives.
        const bool first = IsOneChildCompound(body0Wrap->getCollisionShape());
        const bool second = IsOneChildCompound(body1Wrap->getCollisionShape());
        switch (side_) {
            case Side::First:
                if (first) return Make<OneChildCompoundAlgorithm>(ci, body0Wrap, body1Wrap, false);
                break;
            case Side::Second:
                if (second) return Make<OneChildCompoundAlgorithm>(ci, body0Wrap, body1Wrap, true);
                break;
            case Side::Both:
                if (first && second)
                    return Make<OneChildCompoundPairAlgorithm>(ci, body0Wrap, body1Wrap);
                break;
        }
        return stock_->CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
    }

private:
    template <class Algorithm, class... Args>
    static btCollisionAlgorithm* Make(btCollisionAlgorithmConstructionInfo& ci, Args&&... args) {
        // Bullet ends an algorithm by calling its destructor and returning the block to the
        // dispatcher, so it has to be built in dispatcher memory and not with plain new.
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
        return new (mem) Algorithm(ci, args...);
    }

    // Not owned: it comes from the collision configuration, which has to outlive its use here.
    btCollisionAlgorithmCreateFunc* stock_;
    Side side_;
};

}  // namespace

struct OneChildCompoundDispatch::Funcs {
    CompoundCreateFunc funcs[5];
};

OneChildCompoundDispatch::OneChildCompoundDispatch(btCollisionDispatcher& dispatcher,
                                                   btCollisionConfiguration& config) {
    constexpr int kCompound = COMPOUND_SHAPE_PROXYTYPE;
    constexpr int kBox = BOX_SHAPE_PROXYTYPE;
    constexpr int kSphere = SPHERE_SHAPE_PROXYTYPE;
    using Side = CompoundCreateFunc::Side;
    // The shapes our colliders are made of.
    const auto stock = [&](int a, int b) { return config.getCollisionAlgorithmCreateFunc(a, b); };
    // The registrations below pick entries by index, so each entry must wrap the stock function of
    // the same pair of types. Box and sphere appear in both orders because the dispatcher looks
    // functions up by ordered pair.
    funcs_ = std::unique_ptr<Funcs>(new Funcs{{
        CompoundCreateFunc(stock(kCompound, kCompound), Side::Both),
        CompoundCreateFunc(stock(kCompound, kBox), Side::First),
        CompoundCreateFunc(stock(kBox, kCompound), Side::Second),
        CompoundCreateFunc(stock(kCompound, kSphere), Side::First),
        CompoundCreateFunc(stock(kSphere, kCompound), Side::Second),
    }});
    // The dispatcher stores these raw pointers, so this object has to live for as long as the
    // dispatcher may create algorithms.
    dispatcher.registerCollisionCreateFunc(kCompound, kCompound, &funcs_->funcs[0]);
    dispatcher.registerCollisionCreateFunc(kCompound, kBox, &funcs_->funcs[1]);
    dispatcher.registerCollisionCreateFunc(kBox, kCompound, &funcs_->funcs[2]);
    dispatcher.registerCollisionCreateFunc(kCompound, kSphere, &funcs_->funcs[3]);
    dispatcher.registerCollisionCreateFunc(kSphere, kCompound, &funcs_->funcs[4]);
}

// Defaulted here, where Funcs is a complete type, as unique_ptr needs in order to delete it.
OneChildCompoundDispatch::~OneChildCompoundDispatch() = default;

}  // namespace engine::physics_detail
