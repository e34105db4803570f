/*
 * Keeps a pointer to the last constructed Application, null until one exists.
 */
#include "engine/scene/Application.h"

namespace e2d {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
}

Application* Application::getInstance() {
    return g_application;
}

}  // namespace e2d
