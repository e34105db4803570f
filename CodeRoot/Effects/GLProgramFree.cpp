/*
 * Builds shader programs that belong to their caller, and keeps one shared off-screen picture. The
 * file and fragment variants only prepare their sources and end in createFree, so ownership and
 * failure behave alike in all three.
 */
#include "Effects/GLProgramFree.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"

e2d::GLProgram* GLProgramFree::createFree(const std::string& vertexSource,
                                          const std::string& fragmentSource) {
    auto* program = new GLProgramFree();
    // The engine logs what the compiler said.
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
        // Drops the reference from new, so a failed program does not leak.
        program->release();
        return nullptr;
    }
    return program;
}

e2d::GLProgram* GLProgramFree::createFreeWithFile(const std::string& vertexSource,
                                                  const std::string& fragmentPath) {
    auto* files = e2d::FileUtils::getInstance();
    if (!files->isFileExist(fragmentPath)) {
        e2d::logError("GLProgramFree: no fragment source %s", fragmentPath.c_str());
        return nullptr;
    }
    return createFree(vertexSource, files->getStringFromFile(fragmentPath));
}

e2d::GLProgram* GLProgramFree::createFreeWithFragment(const std::string& fragmentSource) {
    return createFree(e2d::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragmentSource);
}

e2d::RenderTexture* GLProgramFree::getRenderInstance() {
    // Kept for the process; it holds GL objects that must not be freed after the context is gone.
    static e2d::RenderTexture* instance = nullptr;
    // A failed creation leaves the pointer null, so the next call tries again. After a success the
    // size stays that of the first call, even if the visible size changes.
    if (!instance) {
        const e2d::Size visible = e2d::Director::getInstance()->getVisibleSize();
        instance =
            e2d::RenderTexture::create(int(visible.width), int(visible.height), e2d::PixelFormat::RGB888);
        // This extra reference keeps the picture alive between calls.
        if (instance) instance->retain();
    }
    return instance;
}
