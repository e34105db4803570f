#pragma once
// The scene-graph node: a transform, a colour and opacity that can cascade to children, a z-ordered list
// of children, scheduling, actions and event listeners bound to its life.
//
// Children are drawn in (local z, arrival) order: negative local z behind the parent, the rest in front.
// Global z reorders drawing across the whole tree (the renderer sorts by it, stably). A node is
// "running" between onEnter and onExit, that is while it belongs to the running scene; its scheduled
// callbacks, actions and listeners are paused while it is not running or is paused itself.
// Rotation is in degrees, clockwise; y points up.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Compiler.h"
#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec2.h"

namespace e2d {

class Action;
class ActionManager;
class EventDispatcher;
class ProgramState;
class Renderer;
class Scene;
class Scheduler;

// Flags passed down the visit.
enum NodeFlags : uint32_t {
    FLAGS_TRANSFORM_DIRTY = 1u << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
};

class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    virtual bool init();
    ~Node() override;

    // --- Geometry -------------------------------------------------------------------------------
    // The setters that actions call every frame are not virtual, so that they inline into the actions.
    void setPosition(const Vec2& position) {
        if (_position == position && !_usingNormalizedPosition) return;
        _position = position;
        _usingNormalizedPosition = false;
        markTransformDirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    // Depth used by the perspective projection; 0 for ordinary 2D nodes.
    void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    // Position as a fraction of the parent's content size (0..1); overrides setPosition when set.
    void setNormalizedPosition(const Vec2& fraction);

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    // When set, the position places the bottom-left corner rather than the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY) {
        if (_scaleX == scaleX && _scaleY == scaleY) return;
        _scaleX = scaleX;
        _scaleY = scaleY;
        markTransformDirty();
    }
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the same as y for uniform scales).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // Clockwise, in degrees, about the anchor point.
    void setRotation(float degrees) {
        if (_rotationZ == degrees) return;
        _rotationZ = degrees;
        markTransformDirty();
    }
    float getRotation() const { return _rotationZ; }
    // Rotation about the x (horizontal), y and z axes, in degrees; z is the ordinary 2D rotation.
    void setRotation3D(const Vec3& degrees);
    Vec3 getRotation3D() const { return {_rotationX, _rotationY, _rotationZ}; }
    void setSkewX(float degrees);
    void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    // The rectangle of the content in the parent's space.
    virtual Rect getBoundingBox() const;

    // --- Transforms -----------------------------------------------------------------------------
    const Mat4& getNodeToParentTransform() const {
        return _transformDirty ? buildNodeToParentTransform() : _transform;
    }
    // The node-to-parent transform of a node that turns about z only (no rotation about the other
    // axes, no skew): x' = a x + c y + tx, y' = b x + d y + ty, z' = z + depth.
    struct Affine2D {
        float a, b, c, d, tx, ty, z;
    };
    // Works it out from position, rotation, scale and anchor without reading or filling the cached
    // matrix (a batch drawing thousands of sprites reads less memory that way); false for a node
    // that needs the full matrix.
    bool getAffineToParent(Affine2D& out) const;
    Mat4 getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    // Relative to an ancestor (nullptr = the world).
    Mat4 getNodeToParentTransform(const Node* ancestor) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // --- Display ----------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    void setColor(const Color3B& color) {
        _realColor = color;
        _displayedColor = color;
        // Neither this node nor its parent mixes colours in (the usual case): it shows its own.
        if (!_cascadeColorEnabled && !(_parent && _parent->_cascadeColorEnabled)) return;
        updateCascadeColor();
    }
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    void updateDisplayedColor(const Color3B& parentColor);
    // Sprites multiply their colour by their opacity when their texture is premultiplied.
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const { return _programState; }

    // --- Ordering, identity, user data ------------------------------------------------------------
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // A retained object carried by the node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // --- Hierarchy ----------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    // The scene this node belongs to, or nullptr.
    Scene* getScene() const;

    // Removal with clean-up stops the node's actions, callbacks and listeners for good.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Orders children by (local z, arrival); done lazily before drawing and dispatching.
    virtual void sortAllChildren();
    // Calls fn on this node and every descendant, parents first.
    void enumerateTree(const std::function<void(Node*)>& fn);

    // --- Life cycle -------------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions, scheduled callbacks and listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    void setOnEnterCallback(std::function<void()> fn) { _onEnterCallback = std::move(fn); }
    void setOnExitCallback(std::function<void()> fn) { _onExitCallback = std::move(fn); }

    // --- Drawing
    // ----------------------------------------------------------------------------------------------
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}

    // --- Scheduling
    // ------------------------------------------------------------------------------------------- update(dt)
    // every frame, lower priority values first.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // A callback by key: every `interval` seconds (0 = every frame), `repeat` extra times after the first
    // (REPEAT_FOREVER = no end), first call after `delay`.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes scheduled callbacks, actions and listeners of this node (not its children).
    virtual void pause();
    virtual void resume();
    bool isPaused() const { return _paused; }

    // --- Actions
    // ------------------------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;
    size_t getNumberOfRunningActionsByTag(int tag) const;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Starts fetching the node's first two cache lines, all that actions and a 2D transform read: a
    // hint for walks over thousands of nodes, which are bound by memory.
    void prefetchHead() const {
        E2D_PREFETCH(this);
        E2D_PREFETCH(reinterpret_cast<const char*>(this) + kCacheLine);
    }

  protected:
    const Mat4& buildNodeToParentTransform() const;
    // The position the transform starts from (normalised position and ignored anchor applied).
    Vec2 placeInParent() const;
    void markTransformDirty() {
        _transformDirty = true;
        _inverseDirty = true;
        _modelViewDirty = true;
    }
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);
    void updateCascadeOpacity();
    void updateCascadeColor();

    // Members are grouped by use: what actions and the visit read or write every frame comes first and
    // fills the first few cache lines, so that a frame over thousands of nodes touches little memory.
    Vec2 _position;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationZ = 0.0f;
    mutable bool _transformDirty = true;
    // Kept apart from _transformDirty, which any transform query clears: the next visit must still
    // recompute the model-view after a change that was queried first.
    bool _modelViewDirty = true;
    mutable bool _inverseDirty = true;
    // The cached transform was built by the 2D path (rotation about z, scale, translation only).
    mutable bool _transformIs2D = false;
    bool _contentSizeDirty = true;
    bool _visible = true;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacityEnabled = false;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _usingNormalizedPosition = false;
    bool _normalizedPositionDirty = false;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _running = false;
    bool _paused = false;
    bool _updateScheduled = false;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    float _positionZ = 0.0f;
    Vec2 _anchorPointInPoints;
    // cos and sin of the last z rotation the transform was built with.
    mutable float _cachedRotation = 0.0f;
    mutable float _rotationCos = 1.0f;
    mutable float _rotationSin = 0.0f;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    // The node's own transform fills the third cache line.
    mutable Mat4 _transform;
    Size _contentSize;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    ProgramState* _programState = nullptr;
    Mat4 _modelViewTransform;

    // Less often used.
    Vec2 _normalizedPosition;
    Vec2 _anchorPoint;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    std::string _name;
    mutable Mat4 _inverse;
    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
};

}  // namespace e2d
