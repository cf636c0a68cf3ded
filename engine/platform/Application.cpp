/*
 * Keeps a plain, non-owning pointer to the application registered last.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
Application* g_instance = nullptr;
}

Application* Application::getInstance() {
    return g_instance;
}

Application::Application() {
    if (g_instance)
        ENGINE_LOG_WARN("APP: a second application replaces the first");
    g_instance = this;
}

Application::~Application() {
    // An app that was already replaced must not clear its successor's registration.
    if (g_instance == this)
        g_instance = nullptr;
}

} // namespace engine
