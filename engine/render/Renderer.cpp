/*
 * Commands wait as raw pointers in numbered queues, 0 for the top level and one for each pushed
 * group, until render() walks them. processQueue() sorts a queue and hands triangles and quads to
 * appendTriangles(), which gathers them into a batch; flush() draws that batch when the material
 * changes, the vertices run out of room, or a custom or group command comes. The batch borrows its
 * material, and sometimes its vertices, from the commands, so these must stay alive and unchanged
 * until render() returns. If initGL() has not run by then, render() calls it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/ProgramState.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Texture2D.h"

namespace e2d {

namespace {
// One batch never holds more vertices than 16-bit indices can reach.
constexpr size_t kMaxBatchVertices = 65536;
// Four vertices and six indices make a quad: 65536 / 4 = 16384 quads, hence 98304 indices.
constexpr size_t kMaxQuadIndices = kMaxBatchVertices / 4 * 6;
// Groups nest (render targets inside render targets), but never this deep in a sane scene.
constexpr int kMaxGroupDepth = 32;

// Two triangles for each run of four vertices, from vertex `first` on.
void writeQuadIndices(uint16_t* out, size_t first, size_t quads) {
    for (size_t q = 0; q < quads; ++q) {
        // The largest start is 65532, whose fourth vertex is 65535, so a full batch still fits 16
        // bits. With first = 4 and q = 1, b is 8 and the six indices are 8, 9, 10, 11, 10, 9.
        const auto b = uint16_t(first + q * 4);
        uint16_t* i = out + q * 6;
        i[0] = b;
        i[1] = uint16_t(b + 1);
        i[2] = uint16_t(b + 2);
        i[3] = uint16_t(b + 3);
        i[4] = uint16_t(b + 2);
        i[5] = uint16_t(b + 1);
    }
}
}  // namespace

// Makes no GL call, so a Renderer can be built before there is a context.
Renderer::Renderer() {
    _queues.resize(1);
    _queues[0].reserve(1024);
    // Full size from the start: appendTriangles() writes through a raw pointer and never grows
    // this array.
    _verts.resize(kMaxBatchVertices);
    _indices.resize(kMaxQuadIndices);
}

// Needs the context still current if initGL() created the buffers; otherwise it makes no GL call.
Renderer::~Renderer() {
    if (_vbo) {
        GLuint buffers[3] = {_vbo, _ibo, _quadIbo};
        glDeleteBuffers(3, buffers);
    }
}

bool Renderer::initGL() {
    if (_vbo) return true;
    // glGetString returns null when no context is current, which makes it a cheap test before any
    // buffer is created.
    if (!glGetString(GL_VERSION)) {
        // Said once: a frame loop without a context would repeat it every frame.
        if (!_toldNoContext) logError("Renderer: no current GL context");
        _toldNoContext = true;
        return false;
    }
    _toldNoContext = false;
    GLuint buffers[3] = {0, 0, 0};
    glGenBuffers(3, buffers);
    _vbo = buffers[0];
    _ibo = buffers[1];
    _quadIbo = buffers[2];
    {
        std::vector<uint16_t> pattern(kMaxQuadIndices);
        writeQuadIndices(pattern.data(), 0, kMaxBatchVertices / 4);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
        // Uploaded once for the largest batch; a smaller batch of quads draws only the front part
        // of it.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint16_t)), pattern.data(),
                     GL_STATIC_DRAW);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glstate::invalidate();
    GLint vp[4] = {0, 0, 0, 0};
    // Takes over the viewport the context already has, so getViewport() answers correctly before
    // the first setViewport().
    glGetIntegerv(GL_VIEWPORT, vp);
    for (int i = 0; i < 4; ++i)
        _viewport[i] = vp[i];
    return checkGLError("Renderer::initGL");
}

void Renderer::setViewport(int x, int y, int w, int h) {
    _viewport[0] = x;
    _viewport[1] = y;
    _viewport[2] = w;
    _viewport[3] = h;
    glViewport(x, y, w, h);
}

void Renderer::getViewport(int out[4]) const {
    for (int i = 0; i < 4; ++i)
        out[i] = _viewport[i];
}

void Renderer::clear(const Color4F& c) {
    // The counters restart even in a dry run, where the GL clear below is skipped.
    resetStats();
    if (_dryRun) return;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::resetStats() {
    _drawCalls = 0;
    _drawnVertices = 0;
}

// A group counts as one command in its parent's queue, plus whatever its own queue holds.
size_t Renderer::getQueuedCommandCount() const {
    size_t n = 0;
    for (int i = 0; i < _queuesInUse; ++i)
        n += _queues[size_t(i)].size();
    return n;
}

int Renderer::newQueue() {
    // Queues from earlier frames are reused with their capacity. Growing the vector may move the
    // queues, which is why groups remember an index and not a pointer.
    if (size_t(_queuesInUse) == _queues.size()) _queues.emplace_back();
    return _queuesInUse++;
}

void Renderer::addCommand(RenderCommand* command) {
    if (!command) return;
    if (_rendering) {
        logError("Renderer: a command was added while rendering; it is dropped");
        return;
    }
    // One counter serves all queues, so arrival numbers rise within each queue as well.
    command->_arrival = _arrival++;
    int queue = _groupStack.empty() ? 0 : _groupStack.back();
    _queues[size_t(queue)].push_back(command);
}

void Renderer::pushGroup(GroupCommand* group) {
    if (!group) return;
    // The group command must go in before its queue is opened, or it would land inside itself and
    // never be reached from the parent. For the first group of a frame the command goes to queue 0
    // and the commands after it to queue 1.
    addCommand(group);
    group->_queueID = newQueue();
    _groupStack.push_back(group->_queueID);
}

void Renderer::popGroup() {
    if (_groupStack.empty()) {
        logError("Renderer: popGroup without pushGroup");
        return;
    }
    _groupStack.pop_back();
}

void Renderer::sortQueue(Queue& queue) {
    // Ties broken by arrival make the unstable (and allocation-free) std::sort stable in effect.
    auto before = [](const RenderCommand* a, const RenderCommand* b) {
        // With z values 0, -1, 0 arriving in that order, the second command is drawn first, then
        // the first, then the third.
        if (a->_globalZOrder != b->_globalZOrder) return a->_globalZOrder < b->_globalZOrder;
        return a->_arrival < b->_arrival;
    };
    // Commands of equal z arrive already in order, so the usual queue costs one linear check and
    // no sort.
    if (!std::is_sorted(queue.begin(), queue.end(), before)) std::sort(queue.begin(), queue.end(), before);
}

void Renderer::render() {
    // Only the stack of open groups is emptied; their queues are kept and still drawn below.
    if (!_groupStack.empty()) {
        logError("Renderer: %zu group(s) still open at render(); closing them", _groupStack.size());
        _groupStack.clear();
    }
    // Holds for a dry run too, which needs the GL buffers to exist. On failure the queues are
    // emptied, so pointers from this frame do not linger into the next.
    if (!_vbo && !initGL()) {
        for (int i = 0; i < _queuesInUse; ++i)
            _queues[size_t(i)].clear();
        _queuesInUse = 1;
        return;
    }
    // While this is set, addCommand() refuses commands, so a custom command cannot change a queue
    // that is being iterated.
    _rendering = true;
    processQueue(0, 0);
    // The last batch has no following command to push it out.
    flush();
    _rendering = false;
    for (int i = 0; i < _queuesInUse; ++i)
        _queues[size_t(i)].clear();
    _queuesInUse = 1;
    _arrival = 0;
}

void Renderer::processQueue(int queueID, int depth) {
    // The top level has depth 0, so groups down to depth 32 are drawn and deeper ones are skipped.
    if (queueID < 0 || queueID >= _queuesInUse || depth > kMaxGroupDepth) return;
    Queue& queue = _queues[size_t(queueID)];
    sortQueue(queue);
    for (RenderCommand* cmd : queue) {
        switch (cmd->getType()) {
            case RenderCommand::Type::TRIANGLES:
            case RenderCommand::Type::QUAD:
                // A quad command goes the same way as triangles; appendTriangles() looks at the
                // type again to choose the indices.
                appendTriangles(*static_cast<TrianglesCommand*>(cmd));
                break;
            case RenderCommand::Type::CUSTOM:
                // What was gathered so far must reach GL first, or it would be drawn over the
                // custom command instead of under it.
                flush();
                static_cast<CustomCommand*>(cmd)->execute();
                break;
            case RenderCommand::Type::GROUP:
                // Ends the batch before the group, but nothing ends it after: the group's last
                // batch stays open, and the parent's next command can join it if the material
                // matches.
                flush();
                processQueue(static_cast<GroupCommand*>(cmd)->_queueID, depth + 1);
                break;
        }
    }
}

void Renderer::appendTriangles(const TrianglesCommand& cmd) {
    const auto& t = cmd.getTriangles();
    const bool quads = cmd.getType() == RenderCommand::Type::QUAD;
    // Quads may come without an index array, since their indices follow from the vertex positions.
    if (t.vertCount <= 0 || t.indexCount <= 0 || !t.verts || (!quads && !t.indices)) return;
    if (size_t(t.vertCount) > kMaxBatchVertices) {
        logError("Renderer: a command with %d vertices is too large to draw", t.vertCount);
        return;
    }
    // A batch may hold exactly 65536 vertices. With 65000 gathered, a command of 600 would make
    // 65600, so the batch is drawn first and the command starts a new one.
    if (_batchMaterial &&
        (!_batchMaterial->hasSameMaterial(cmd) || _vertCount + size_t(t.vertCount) > kMaxBatchVertices))
        flush();
    // The first command stands for the whole batch; flush() reads texture, program state and
    // blending from it.
    if (!_batchMaterial) _batchMaterial = &cmd;

    // A second command is joining, so the borrowed vertices must move to the front of _verts
    // before anything is written after them.
    if (_batchSource) {
        std::copy(_batchSource, _batchSource + _vertCount, _verts.data());
        _batchSource = nullptr;
    }
    const size_t base = _vertCount;
    _vertCount += size_t(t.vertCount);
    V3F_C4B_T2F* out = _verts.data() + base;
    if (cmd.isIdentityTransform()) {
        if (base == 0)
            _batchSource = t.verts;
        else
            std::copy(t.verts, t.verts + t.vertCount, out);
    } else {
        // The matrix is stored by columns, with the translation in m[12] to m[14]; each point is
        // taken to have w = 1.
        const float* m = cmd.getModelView().m;
        for (int i = 0; i < t.vertCount; ++i) {
            const V3F_C4B_T2F& v = t.verts[i];
            const float x = v.vertices.x, y = v.vertices.y, z = v.vertices.z;
            out[i].vertices =
                Vec3(m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
                     m[2] * x + m[6] * y + m[10] * z + m[14]);
            out[i].colors = v.colors;
            out[i].texCoords = v.texCoords;
        }
    }

    // Counting is enough here, because the fixed pattern already holds these indices at the same
    // place.
    if (quads && _batchQuadsOnly) {
        _indexCount += size_t(t.indexCount);
        return;
    }
    // Must run before _indexCount grows, since it writes indices for just the quads already
    // counted. After three quads (12 vertices, 18 indices), a triangle's indices start at slot 18
    // and its index 1 becomes 13.
    if (_batchQuadsOnly) materializeQuadIndices();
    const size_t ibase = _indexCount;
    _indexCount += size_t(t.indexCount);
    // Triangles may share vertices freely, so their indices can outnumber those of a full batch of
    // quads; growing keeps the ones already written.
    if (_indices.size() < _indexCount) _indices.resize(_indexCount);
    uint16_t* idx = _indices.data() + ibase;
    if (quads) {
        writeQuadIndices(idx, base, size_t(t.indexCount / 6));
    } else {
        for (int i = 0; i < t.indexCount; ++i) {
            // An index past the command's own vertices would read another node's vertices.
            uint16_t k = t.indices[i] < t.vertCount ? t.indices[i] : 0;
            idx[i] = uint16_t(base + k);
        }
    }
}

void Renderer::materializeQuadIndices() {
    // From here until resetBatch(), later quads must write their own indices too. For an empty
    // batch only this flag changes.
    _batchQuadsOnly = false;
    // Quads so far fill the vertices from 0 without gaps, so their indices are the plain pattern.
    writeQuadIndices(_indices.data(), 0, _indexCount / 6);
}

void Renderer::flush() {
    if (!_batchMaterial || _indexCount == 0) {
        resetBatch();
        return;
    }
    const TrianglesCommand& m = *_batchMaterial;
    ProgramState* state = m.getProgramState();
    if (!state) {
        // Bound by reference, so the state found by name is stored in the member and later batches
        // skip the lookup.
        RefPtr<ProgramState>& fallback = m.getTextureName() ? _defaultTextured : _defaultColoured;
        if (!fallback)
            fallback = GLProgramCache::getInstance()->getProgramState(
                m.getTextureName() ? GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR
                                   : GLProgram::SHADER_NAME_POSITION_COLOR);
        state = fallback.get();
    }
    // Counts what would have been drawn, so the statistics of a dry run can be compared with those
    // of a real one.
    if (_dryRun) {
        ++_drawCalls;
        _drawnVertices += int(_vertCount);
    } else if (state && state->getGLProgram()) {
        glstate::bindTexture2D(0, m.getTextureName());
        state->apply(_projection);
        glstate::blendFunc(m.getBlendFunc().src, m.getBlendFunc().dst);

        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        // Replacing the whole store for each draw lets the driver hand out fresh memory instead of
        // waiting for an earlier draw to finish with the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(_vertCount * sizeof(V3F_C4B_T2F)),
                     _batchSource ? _batchSource : _verts.data(), GL_STREAM_DRAW);
        if (_batchQuadsOnly) {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _quadIbo);
        } else {
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indexCount * sizeof(uint16_t)), _indices.data(),
                         GL_STREAM_DRAW);
        }
        constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
        // GL takes offsets into the bound buffer as pointers.
        // NOLINTBEGIN(performance-no-int-to-ptr)
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
        // The arrays are set up again for each batch, because a custom command may have changed
        // them since the last one.
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
        glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
        // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
        glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
        // NOLINTEND(performance-no-int-to-ptr)
        glDrawElements(GL_TRIANGLES, GLsizei(_indexCount), GL_UNSIGNED_SHORT, nullptr);
        ++_drawCalls;
        _drawnVertices += int(_vertCount);
    }
    resetBatch();
}

// The arrays keep their size and old contents; zero counts alone make the batch empty. An empty
// batch counts as quads only, so the next one can use the fixed pattern again.
void Renderer::resetBatch() {
    _batchMaterial = nullptr;
    _batchSource = nullptr;
    _vertCount = 0;
    _indexCount = 0;
    _batchQuadsOnly = true;
}

}  // namespace e2d
