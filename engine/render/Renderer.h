#pragma once
// Collects the frame's render commands, orders them and draws them with as few GL calls as it can.
//
// render() sorts every queue by global z (stable: equal values keep their order of arrival, which is
// the tree's drawing order), merges neighbouring triangle and quad commands that share texture, program
// state values and blend function into one draw, runs custom commands in place, draws each group's
// queue where the group falls, and then empties the queues. Vertices are transformed on the CPU into one
// reused buffer, so a steady frame allocates nothing. Draw-call and vertex counters add up until clear()
// or resetStats(). Main thread only, with a current GL context.

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Types.h"

namespace e2d {

class RenderCommand;
class TrianglesCommand;
class GroupCommand;
class ProgramState;

class Renderer {
  public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the GL buffers and sets the 2D GL state; false when there is no usable context.
    bool initGL();
    bool isInitialized() const { return _vbo != 0; }

    void setViewport(int x, int y, int w, int h);
    void getViewport(int out[4]) const;
    // Design space to clip space, used for every draw until changed (render targets change it while
    // they draw and put it back).
    void setProjection(const Mat4& designToClip) { _projection = designToClip; }
    const Mat4& getProjection() const { return _projection; }

    // Clears the bound frame buffer now, and starts a new frame's counters.
    void clear(const Color4F& color);
    void addCommand(RenderCommand* command);
    // Adds the group command to the current queue; later commands go into its own queue until popGroup().
    void pushGroup(GroupCommand* group);
    void popGroup();
    void render();

    // Sorts, batches and transforms as usual but sends no clear or draw to GL: measures the engine's own
    // CPU cost apart from the driver's (a software driver clears and shades on the calling thread and
    // wakes its worker threads for it).
    void setDryRun(bool dryRun) { _dryRun = dryRun; }
    bool isDryRun() const { return _dryRun; }

    int getDrawCalls() const { return _drawCalls; }
    int getDrawnVertices() const { return _drawnVertices; }
    void resetStats();
    // Commands waiting for render() in every queue.
    size_t getQueuedCommandCount() const;

  private:
    using Queue = std::vector<RenderCommand*>;
    int newQueue();
    void sortQueue(Queue& queue);
    void processQueue(int queueID, int depth);
    void appendTriangles(const TrianglesCommand& cmd);
    void flush();

    std::vector<Queue> _queues;
    int _queuesInUse = 1;
    std::vector<int> _groupStack;
    uint32_t _arrival = 0;

    // Writes the quad index pattern for the batch's vertices so far (once a triangles command joins).
    void materializeQuadIndices();
    void resetBatch();

    // The batch being gathered. Both arrays only grow; the counts say how much of them is in use, so
    // that a frame does not clear or fill what it is about to overwrite.
    std::vector<V3F_C4B_T2F> _verts;
    size_t _vertCount = 0;
    std::vector<uint16_t> _indices;
    size_t _indexCount = 0;
    // A batch of quads alone draws with the fixed pattern in _quadIbo and writes no indices.
    bool _batchQuadsOnly = true;
    const TrianglesCommand* _batchMaterial = nullptr;
    // While the batch is one command drawn as it stands (no transform), its vertices are drawn from
    // where the command keeps them; they are copied into _verts only when a second command joins.
    const V3F_C4B_T2F* _batchSource = nullptr;

    // The shared default states, looked up once (a lookup by name allocates).
    RefPtr<ProgramState> _defaultTextured;
    RefPtr<ProgramState> _defaultColoured;

    Mat4 _projection;
    int _viewport[4] = {0, 0, 0, 0};
    uint32_t _vbo = 0;
    uint32_t _ibo = 0;
    uint32_t _quadIbo = 0;
    int _drawCalls = 0;
    int _drawnVertices = 0;
    bool _rendering = false;
    bool _dryRun = false;
    bool _toldNoContext = false;
};

}  // namespace e2d
