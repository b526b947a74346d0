// The least a windowed program that draws like the client does: the trivial window, then the
// OpenGL graph driver loaded from beside the program (its context made the same way), one
// textured picture drawn into one frame and presented into the window. The start-up benchmark's
// OpenGL baseline. With --until-shown it ends at the turn of its loop after that frame.
#include "platform/forms/demo_window.hpp"
#include "platform/forms/input.hpp"
#include "platform/winapi/modules.hpp"
#include "view/engine/graph_driver.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using MakeDriverFn = int (*)(HWND, vxv::GraphDriver**);

constexpr int kSide = 64;

// One checkered picture over most of the window: a textured frame with nothing else.
bool DrawOneFrame(HWND window) {
    const HMODULE module = LoadLibraryA("GraphOGL");
    const auto make =
        module ? reinterpret_cast<MakeDriverFn>(GetProcAddress(module, "MakeGraphDriver")) : nullptr;
    vxv::GraphDriver* driver = nullptr;
    if (!make || !make(window, &driver) || !driver) return false;
    vxv::GraphMaterial* material = driver->CreateMaterial();
    material->Load("Checker");
    std::vector<std::uint8_t> pixels(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) {
        const bool light = (i % kSide / 8 + i / kSide / 8) % 2 != 0;
        const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(light ? 230 : 40),
                                      static_cast<std::uint8_t>(light ? 200 : 60),
                                      static_cast<std::uint8_t>(light ? 40 : 200), 255};
        std::copy(rgba, rgba + 4, pixels.begin() + i * 4);
    }
    vxv::GraphImage image;
    image.width = image.height = kSide;
    image.frameCount = 1;
    image.pixels = pixels.data();
    vxv::GraphTexture* texture = material->GetSource();
    const bool loaded = texture && texture->LoadImage(image);
    if (texture) texture->Release();
    vxv::GraphMeshBuffer* mesh = driver->CreateScreenMeshBuffer();
    mesh->SetTexture(material);
    mesh->SetVertexCount(4);
    mesh->SetTriangleCount(2);
    auto* v = static_cast<vxv::ScreenVertex*>(mesh->GetVertices());
    const float corners[4][4] = {
        {0.1f, 0.1f, 0, 0}, {0.1f, 0.9f, 0, 1}, {0.9f, 0.9f, 1, 1}, {0.9f, 0.1f, 1, 0}};
    for (int i = 0; i < 4; ++i)
        v[i] = vxv::ScreenVertex{corners[i][0], corners[i][1], 0, 0xFFFFFFFF, corners[i][2], corners[i][3]};
    const std::uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    std::copy(triangles, triangles + 6, mesh->GetIndices());
    bool shown = driver->BeginFrame();
    driver->EndWorldPass();
    shown = shown && mesh->Draw();
    driver->EndScene();
    shown = driver->PresentFrame() && shown && loaded;
    mesh->Release();
    material->Release();
    driver->Release();
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    forms::Form window("frmGlFrame");
    window.SetCaption("OpenGL frame");
    window.Move(0, 0, 800 * 15, 600 * 15); // twips
    window.Show();
    if (argc > 1 && std::string(argv[1]) == "--until-shown")
        forms::input::AtNextTurn([&window] {
            if (!DrawOneFrame(window.hWnd())) {
                std::fprintf(stderr, "no OpenGL frame\n");
                std::_Exit(1);
            }
            forms::input::AtNextTurn([] { std::_Exit(0); });
        });
    return forms::demo::RunMainLoop(window);
}
