#include "Effects/GLProgramFree.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

e2d::GLProgram* GLProgramFree::createFree(const std::string& vertexSource,
                                          const std::string& fragmentSource) {
    auto* program = new GLProgramFree();
    // The engine logs what the compiler said.
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) {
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
