/*
 * Implements the scene tree: a node holds references to its children, builds its transform when
 * asked, hands opacity and colour down, and passes timed work, actions and listeners to services
 * taken from the Director. Geometry setters mark the transform dirty, and visit later refreshes
 * the model-view matrix, sorts the children and draws them around the node itself. Work added to a
 * node that is not running starts paused, and onEnter, onExit, pause and resume keep the services
 * in step with _running and _paused.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/math/Trig.h"
#include "engine/render/ProgramState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace e2d {

namespace {
// Shared by all nodes. Each insertion or reordering takes a fresh number, so two children of one
// node do not tie in sortAllChildren.
uint64_t g_globalOrderOfArrival = 1;
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

Node::Node() {
    // The layout Node.h promises, for objects that start on a cache line: what actions and a 2D
    // transform read lies in the first two lines, the node's own transform fills the third. It is
    // laid out for 8-byte pointers; with 4-byte ones (the browser's WebAssembly) the members only
    // lie closer together.
    constexpr bool kWidePointers = sizeof(void*) == 8;
    E2D_LAYOUT_CHECKS_BEGIN
    static_assert(offsetof(Node, _children) + sizeof(_children) <= 2 * kCacheLine,
                  "the per-frame members fit the first two cache lines");
    static_assert(
        !kWidePointers || (offsetof(Node, _transform) == 2 * kCacheLine && sizeof(_transform) == kCacheLine),
        "the node's transform fills the third cache line");
    E2D_LAYOUT_CHECKS_END
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _actionManager = director->getActionManager();
    _eventDispatcher = director->getEventDispatcher();
    // The node holds its own references because its destructor calls all three services, and it
    // may be destroyed after the Director has released them.
    _scheduler->retain();
    _actionManager->retain();
    _eventDispatcher->retain();
}

Node::~Node() {
    // Children outlive nothing: detach them without running their exit hooks again.
    for (Node* child : _children) {
        // A child that something else still holds lives on, and must not keep a pointer to this
        // freed parent.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_updateScheduled) _scheduler->unscheduleUpdate(this);
    _scheduler->unscheduleAllForTarget(this);
    _actionManager->removeAllActionsFromTarget(this);
    _eventDispatcher->removeEventListenersForTarget(this);
    if (_userObject) _userObject->release();
    if (_programState) _programState->release();
    // Released after the calls above, which still use them; these may be the last references.
    _eventDispatcher->release();
    _actionManager->release();
    _scheduler->release();
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// --- Geometry ---------------------------------------------------------------------------------------

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setNormalizedPosition(const Vec2& fraction) {
    _normalizedPosition = fraction;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == _anchorPoint) return;
    _anchorPoint = anchor;
    // The anchor in points depends on both the fraction and the size, so setContentSize repeats
    // this step. An anchor of (0.5, 0.5) on a 100 by 50 node gives (50, 25).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == _contentSize) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScaleX(float scaleX) {
    setScale(scaleX, _scaleY);
}
void Node::setScaleY(float scaleY) {
    setScale(_scaleX, scaleY);
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotationX = degrees.x;
    _rotationY = degrees.y;
    _rotationZ = degrees.z;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    markTransformDirty();
}

// Gives the upright box, in the parent's space, around the transformed content rectangle. All four
// corners are needed because a rotation can make any of them the extreme one: a 100 by 50 node
// turned by 90 degrees gets a box 50 wide and 100 high.
Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    Vec2 corners[4] = {t.transformPoint({0, 0}), t.transformPoint({_contentSize.width, 0}),
                       t.transformPoint({0, _contentSize.height}),
                       t.transformPoint({_contentSize.width, _contentSize.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- Transforms ------------------------------------------------------------------------------------------

Vec2 Node::placeInParent() const {
    Vec2 position = _position;
    if (_usingNormalizedPosition && _parent) {
        const Size& ps = _parent->getContentSize();
        // A fraction of (0.5, 0.25) in a parent of 720 by 1280 gives (360, 320). Without a parent
        // there is no size to scale by, so the last _position is used.
        position = Vec2(ps.width * _normalizedPosition.x, ps.height * _normalizedPosition.y);
        const_cast<Node*>(this)->_position = position;
    }
    // The matrix subtracts the anchor offset again, so with no rotation and a scale of 1 the
    // node's lower left corner lands on the position.
    if (_ignoreAnchorPointForPosition) position += _anchorPointInPoints;
    return position;
}

// Fills out for a node that is only moved, scaled and turned about z. With any x or y rotation or
// skew it returns false and leaves out untouched, and buildNodeToParentTransform multiplies full
// matrices instead.
bool Node::getAffineToParent(Affine2D& out) const {
    if (_rotationX != 0.0f || _rotationY != 0.0f || _skewX != 0.0f || _skewY != 0.0f) return false;
    // Composed directly: translate * rotate * scale * (-anchor).
    const Vec2 p = placeInParent();
    // Sine and cosine are kept with the angle they belong to, so a node that moves or scales
    // without turning needs no trigonometry.
    if (_rotationZ != _cachedRotation) {
        // Clockwise degrees on screen are negative radians about z.
        _cachedRotation = _rotationZ;
        float sine = 0.0f;
        sinCosDegrees(_rotationZ, sine, _rotationCos);
        _rotationSin = -sine;
    }
    // At 90 degrees and scale 1 the cosine is 0 and _rotationSin is -1, so (a, b) is (0, -1): the
    // node's x axis points down, a clockwise turn.
    out.a = _rotationCos * _scaleX;
    out.b = _rotationSin * _scaleX;
    out.c = -_rotationSin * _scaleY;
    out.d = _rotationCos * _scaleY;
    // Chosen so that the anchor lands exactly on p. With p.x = 200, an anchor at 50, scale 2 and
    // no rotation, tx is 200 - 2 * 50 = 100, and the anchor maps to 100 + 2 * 50 = 200.
    out.tx = p.x - out.a * _anchorPointInPoints.x - out.c * _anchorPointInPoints.y;
    out.ty = p.y - out.b * _anchorPointInPoints.x - out.d * _anchorPointInPoints.y;
    out.z = _positionZ;
    return true;
}

const Mat4& Node::buildNodeToParentTransform() const {
    Affine2D f;
    if (getAffineToParent(f)) {
        Mat4& m = _transform;
        // Only these seven entries differ from the identity in the 2D case.
        if (!_transformIs2D) {
            // After a build by the general path the other nine entries may hold 3D or skew values.
            // One reset clears them, and the flag lets later 2D builds skip it.
            m = Mat4::IDENTITY;
            _transformIs2D = true;
        }
        m.m[0] = f.a;
        m.m[1] = f.b;
        m.m[4] = f.c;
        m.m[5] = f.d;
        m.m[12] = f.tx;
        m.m[13] = f.ty;
        m.m[14] = f.z;
        _transformDirty = false;
        _inverseDirty = true;
        return _transform;
    }
    const Vec2 p = placeInParent();
    const float x = p.x, y = p.y;
    // Each factor is multiplied on the right, so a point meets them in reverse: anchor offset,
    // scale, skew, x, y and z rotation, then translation. Changing the order would change where a
    // rotated or scaled node ends up.
    Mat4 t = Mat4::translation(x, y, _positionZ);
    if (_rotationZ != 0.0f) t = t * Mat4::rotationZ(-_rotationZ * kDegToRad);
    if (_rotationY != 0.0f) t = t * Mat4::rotationY(_rotationY * kDegToRad);
    if (_rotationX != 0.0f) t = t * Mat4::rotationX(_rotationX * kDegToRad);
    if (_skewX != 0.0f || _skewY != 0.0f) {
        Mat4 skew;
        skew.m[1] = std::tan(_skewY * kDegToRad);
        // The shear is the tangent of the angle: at 45 degrees the entry is 1, and x shifts by one
        // unit for each unit of y.
        skew.m[4] = std::tan(_skewX * kDegToRad);
        t = t * skew;
    }
    if (_scaleX != 1.0f || _scaleY != 1.0f) t = t * Mat4::scaling(_scaleX, _scaleY);
    if (_anchorPointInPoints != Vec2::ZERO)
        t = t * Mat4::translation(-_anchorPointInPoints.x, -_anchorPointInPoints.y);
    _transform = t;
    // Tells the 2D path to reset the matrix before it next writes only its seven entries.
    _transformIs2D = false;
    _transformDirty = false;
    _inverseDirty = true;
    return _transform;
}

Mat4 Node::getParentToNodeTransform() const {
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().getInverse();
        // Cleared after the call above, because rebuilding the transform sets the flag again.
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToParentTransform(const Node* ancestor) const {
    Mat4 t = getNodeToParentTransform();
    // Goes up the parents and stops before ancestor, whose own transform is left out. With null,
    // or a node that is not among the parents, the walk runs through the root and the result is in
    // world space.
    for (const Node* p = _parent; p && p != ancestor; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

Mat4 Node::getNodeToWorldTransform() const {
    return getNodeToParentTransform(nullptr);
}

Mat4 Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().getInverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is measured from the anchor instead of the lower left corner: with the anchor at
    // (50, 25), the node point (60, 30) becomes (10, 5).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

// --- Display ---------------------------------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    // The opacity set by the caller is kept apart from the displayed one, so a change in the
    // parent can be applied afresh without losing it.
    _realOpacity = opacity;
    _displayedOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int and the division drops the fraction: 128 under a parent of
    // 128 gives 16384 / 255 = 64. A parent value of 255 leaves the opacity unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::updateCascadeOpacity() {
    // 255 is the neutral factor, used for a root and under a parent that does not cascade.
    uint8_t parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        // Children go back to their own opacity.
        _displayedOpacity = _realOpacity;
        for (Node* child : _children)
            child->updateDisplayedOpacity(255);
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    if (parentColor == Color3B::WHITE) {
        _displayedColor = _realColor;
    } else {
        // Each channel is scaled like the opacity, with the fraction dropped: 200 under 100 gives
        // 20000 / 255 = 78.
        _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
        _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
        _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    }
    if (_cascadeColorEnabled) {
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        _displayedColor = _realColor;
        for (Node* child : _children)
            child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::setProgramState(ProgramState* state) {
    if (state == _programState) return;
    if (state) state->retain();
    if (_programState) _programState->release();
    _programState = state;
}

// --- Ordering and identity
// ----------------------------------------------------------------------------------

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    if (_parent) {
        // Going through the parent marks its list for sorting and gives this node a new arrival
        // number; setting the field alone would leave the drawing order as it was.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::setUserObject(Ref* object) {
    // Retained before the old one is released, so passing the object already held does not destroy
    // it.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// --- Hierarchy -------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A node has at most one parent, so a child must be removed from its old parent before it is
    // added here. A refused child keeps its tag, order and parent.
    if (!child || child->_parent || child == this) {
        if (child && child->_parent) logError("Node::addChild: the child already has a parent");
        return;
    }
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent || child == this) {
        if (child && child->_parent) logError("Node::addChild: the child already has a parent");
        return;
    }
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // This reference belongs to the list and is given back when the child is detached or this node
    // is destroyed.
    child->retain();
    _children.push_back(child);
    child->_localZOrder = z;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_parent = this;
    child->markTransformDirty();
    _reorderChildDirty = true;
    // A running node enters the child at once, after the list and parent link are set so that its
    // hooks see the finished tree. Otherwise the child enters together with this node.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only and returns the first match in list order, which sorting can
    // change when several share a tag.
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent)
        n = n->_parent;
    // The cast gives null when the topmost node is not a Scene, as in a tree that has not been
    // added to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's reference may be the last one, so the caller must not touch the node afterwards
    // unless it holds a reference of its own.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(child, static_cast<size_t>(it - _children.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // The child's own state decides, not this node's: while this node enters or leaves, its walk
    // may not have reached the child yet.
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions, schedules and listeners, paused by onExit, and
    // they go on when it is added to a running node again.
    if (cleanup) child->cleanup();
    // onExit may have changed the list; find the child again.
    if (index >= _children.size() || _children[index] != child) {
        auto it = std::find(_children.begin(), _children.end(), child);
        // A hook has already removed the child, and that removal dropped the list's reference;
        // releasing it again would be one release too many.
        if (it == _children.end()) return;
        index = static_cast<size_t>(it - _children.begin());
    }
    child->_parent = nullptr;
    // Erased before the release, so the list does not hold a pointer to a freed child.
    _children.erase(_children.begin() + static_cast<long>(index));
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> children;
    // Emptying the list first keeps the loop independent of what the hooks do to it; a child added
    // by a hook goes into the new list and is not removed here.
    children.swap(_children);
    for (Node* child : children) {
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->_parent = nullptr;
    }
    // Released in a second pass, so the list's reference keeps every sibling alive until all the
    // hooks have run.
    for (Node* child : children)
        child->release();
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    // The new number puts the child behind its siblings of equal z in the list, hence drawn after
    // them, even when its z stays the same. The sorting itself waits for the next visit.
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    // visit calls this each time, so a list that has not changed costs a single test.
    if (!_reorderChildDirty) return;
    // Arrival breaks every tie, so the order is total and an unstable sort gives the stable result,
    // without the buffer a stable sort allocates: children that change z every few frames (orbits)
    // cost no heap allocation.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        // Children given as (z, arrival) in the order (0, 6), (-1, 7), (0, 5) end up as (-1, 7),
        // (0, 5), (0, 6).
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderChildDirty = false;
}

namespace {
// Calls fn for each child the node has now, holding a reference to every one of them for the whole
// walk: a child's call may remove, and so free, a sibling that comes later in the list. A child that
// has left the node by the time its turn comes is skipped.
template <class Fn>
void forEachChildHeld(Node* node, const std::vector<Node*>& list, Fn&& fn) {
    // A copy, because list is the node's live child list and fn may change it. A child added
    // during the walk is not in the copy and gets no call from it.
    std::vector<Node*> children = list;
    for (Node* child : children)
        child->retain();
    for (Node* child : children)
        if (child->getParent() == node) fn(child);
    for (Node* child : children)
        child->release();
}
}  // namespace

void Node::enumerateTree(const std::function<void(Node*)>& fn) {
    // The node comes before its children, so fn may still add or remove children and the walk
    // below follows the result.
    fn(this);
    forEachChildHeld(this, _children, [&](Node* child) { child->enumerateTree(fn); });
}

// --- Life cycle
// ----------------------------------------------------------------------------------------------

void Node::onEnter() {
    if (_onEnterCallback) _onEnterCallback();
    // Set before the children enter, so a child added during the walk is entered by insertChild.
    // The test on _running in the walk keeps a child that has already entered from entering twice.
    _running = true;
    // Children may be added or removed while entering.
    forEachChildHeld(this, _children, [](Node* child) {
        if (!child->_running) child->onEnter();
    });
    // Comes after _running is set, since resume does not reach the services before that. A node
    // paused by its owner stays paused.
    if (!_paused) resume();
}

void Node::onEnterTransitionDidFinish() {
    forEachChildHeld(this, _children, [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildHeld(this, _children, [](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    if (_onExitCallback) _onExitCallback();
    // pause() would leave _paused set, and the next onEnter would then not resume the node.
    // Restoring the old value keeps apart a pause asked for by the owner and one caused by
    // leaving.
    bool wasPaused = _paused;
    pause();
    _paused = wasPaused;
    _running = false;
    forEachChildHeld(this, _children, [](Node* child) {
        if (child->_running) child->onExit();
    });
}

void Node::cleanup() {
    // Drops the node's actions, schedules and listeners, then does the same for the whole subtree;
    // they have to be set up again if the node is reused.
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    forEachChildHeld(this, _children, [](Node* child) { child->cleanup(); });
}

// --- Drawing
// ------------------------------------------------------------------------------------------------

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    if (_usingNormalizedPosition && _normalizedPositionDirty) {
        _normalizedPositionDirty = false;
        _transformDirty = true;
        _modelViewDirty = true;
    }
    // The parent's flags are inherited, so when an ancestor has moved, the nodes visited below it
    // recompute their matrices. With no transform flag set, the _modelViewTransform of an earlier
    // visit is used again.
    uint32_t flags = parentFlags;
    if (_transformDirty || _modelViewDirty) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_TRANSFORM_DIRTY) _modelViewTransform = parentTransform * getNodeToParentTransform();
    // Cleared only after the changes are recorded in flags, which visit passes on to draw and to
    // the children.
    _modelViewDirty = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // An invisible node hides its whole subtree, whatever the children's own setting.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Must come before the loops, which rely on negative z values standing first in the list.
    sortAllChildren();
    size_t i = 0;
    // Children below zero are drawn behind this node, the rest in front. With z values -1, 0 and
    // 2, one child is drawn, then the node, then the other two. The index carries on into the
    // second loop.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children[i]->visit(renderer, _modelViewTransform, flags);
}

// --- Scheduling -------------------------------------------------------------------------------------------

void Node::scheduleUpdateWithPriority(int priority) {
    // Scheduling again replaces the earlier registration, so the node has a single update with the
    // new priority.
    if (_updateScheduled) _scheduler->unscheduleUpdate(this);
    _updateScheduled = true;
    // Starts paused unless the node is running and not paused; resume, called from onEnter or by
    // the owner, sets it going.
    _scheduler->scheduleUpdate(this, priority, !_running || _paused, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (!_updateScheduled) return;
    _updateScheduled = false;
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running || _paused, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat count of 0 asks for a single call after the delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    _scheduler->unscheduleAllForTarget(this);
    // The per-frame update has its own flag, which must be cleared as well so that a later
    // unscheduleUpdate knows there is nothing to remove.
    if (_updateScheduled) {
        _updateScheduled = false;
        _scheduler->unscheduleUpdate(this);
    }
}

void Node::pause() {
    _paused = true;
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _paused = false;
    // On a node that is not running this only records the wish; onEnter calls resume again and
    // then reaches the services.
    if (!_running) return;
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// --- Actions ----------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action may be given to a node before it joins a running scene: it waits paused and starts
    // when the node enters.
    _actionManager->addAction(action, this, !_running || _paused);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    // Only the action is passed, not this node, whereas the functions that take a tag limit the
    // search to this node's actions.
    _actionManager->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    _actionManager->removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    _actionManager->removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return _actionManager->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return _actionManager->getNumberOfRunningActionsInTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return _actionManager->getNumberOfRunningActionsInTargetByTag(this, tag);
}

}  // namespace e2d
