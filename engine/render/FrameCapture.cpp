// Offscreen frame capture.
#include "engine/render/FrameCapture.h"

#include "engine/base/Log.h"

namespace engine {

// Draws a node tree into an offscreen renderer it owns, with one beginFrame, drawScene, endFrame
// pass per render call; if that renderer could not be made, render returns false and captureToPng
// stops before touching the null pointer.
FrameCapture::FrameCapture(const Size& designSize) : m_renderer(Renderer::createOffscreen(designSize)) {}

FrameCapture::~FrameCapture() = default;

bool FrameCapture::render(Node* root, const Color4B& clearColor) {
    if (!m_renderer) {
        ENGINE_LOG_ERROR("RENDER: no offscreen renderer to capture with");
        return false;
    }
    m_renderer->beginFrame(clearColor);
    m_renderer->drawScene(root);
    m_renderer->endFrame();
    return true;
}

bool FrameCapture::captureToPng(Node* root, const std::string& path, const Color4B& clearColor) {
    return render(root, clearColor) && m_renderer->captureToPng(path);
}

} // namespace engine
