// Renders a scene graph into an offscreen surface and saves or reads the frame (headless screenshots).
#pragma once

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <string>

namespace engine {

class Node;

class FrameCapture {
public:
    explicit FrameCapture(const Size& designSize = Size(1280, 720));
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;

    // False when no offscreen renderer could be made (logged).
    bool isReady() const { return m_renderer != nullptr; }
    // Clears to clearColor and draws root (a scene or any node); false when not ready.
    bool render(Node* root, const Color4B& clearColor = Color4B{0, 0, 0, 255});
    // render, then writes the design space as PNG.
    bool captureToPng(Node* root, const std::string& path, const Color4B& clearColor = Color4B{0, 0, 0, 255});
    // The offscreen renderer, for reading pixels of the last render; null when not ready.
    Renderer* getRenderer() const { return m_renderer.get(); }

private:
    std::unique_ptr<Renderer> m_renderer;
};

} // namespace engine
