#pragma once
// Test seams for rendering. Both install a render system into the harness's engine; it lives
// and dies with the harness.
//
//   engine::Harness h;
//   auto* r = engine::InstallOffscreenRenderer(h, 200, 300);  // real pixels, no display
//   ... build a scene ...
//   h.Step();
//   engine::PixelImage shot = r->ReadPixels();
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/testing/Harness.h"

namespace engine {

NullRenderer* InstallNullRenderer(Harness& h, int width = 540, int height = 960);
// The software renderer drawing into an offscreen surface. nullptr (and an error logged)
// if SDL cannot make one.
SdlRenderer* InstallOffscreenRenderer(Harness& h, int width = 540, int height = 960);

}  // namespace engine
