// Rendering costs: a frame of many sprites with the software renderer, and text draws.
//   taskset -c 0,1 build/render/bin/bench_render
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/testing/RenderTesting.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"

using namespace engine;

namespace {

const char* NOTE_SVG = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80">
  <path d="M40 4 L76 40 L54 40 L54 76 L26 76 L26 40 L4 40 Z" fill="#3fe27b" stroke="#16683a"
        stroke-width="6" stroke-linejoin="round"/></svg>)svg";

// 500 note sprites (80 px pictures drawn at about 68 px) spread over a 540x960 screen with the
// session's camera; state.range(0) = 1 turns every other one; range(1) = 1 uses the null
// renderer (the whole frame without pixels: sorting, culling, quads).
void BM_SoftwareFrame500Sprites(benchmark::State& state) {
    Harness h;
    Renderer* r = state.range(1) ? static_cast<Renderer*>(InstallNullRenderer(h, 540, 960))
                                 : InstallOffscreenRenderer(h, 540, 960);
    if (!r) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    cam->orthographicSize = 3.2f / 0.5625f;
    cam->transform()->SetPosition({0, 0, -10});
    std::string svg = NOTE_SVG;
    auto tex = Texture::FromBytes(
        std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), "note");
    auto sprite = Sprite::Create(tex);
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / float(1 << 24);
    };
    for (int i = 0; i < 500; ++i) {
        auto* go = GameObject::Create("note");
        go->transform()->SetPosition({-3 + 6 * next(), -5.5f + 11 * next(), 0});
        if (state.range(0) && i % 2) go->transform()->SetRotation(360 * next());
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->SetSprite(sprite);
        sr->sortingOrder = i % 3;
    }
    for (auto _ : state) h.Step();
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareFrame500Sprites)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond);

TextStyle Style() {
    TextStyle s;
    s.fontSize = 40;
    s.alignment = TextAnchor::MiddleCenter;
    return s;
}

// A string already laid out and rendered: layout-cache lookup and its quads.
void BM_CachedTextDrawNull(benchmark::State& state) {
    NullRenderer r;
    r.BeginFrame(Color::Black());
    TextRenderer::Draw(r, "ĐIỂM CAO 1.234.567", Style(), {0, 0, 540, 100});
    for (auto _ : state) TextRenderer::Draw(r, "ĐIỂM CAO 1.234.567", Style(), {0, 0, 540, 100});
}
BENCHMARK(BM_CachedTextDrawNull);

// The same into the software renderer, 50 draws per frame, blits included (per draw).
void BM_CachedTextDrawSoftware(benchmark::State& state) {
    SdlRendererOptions o;
    o.offscreen = true;
    auto r = SdlRenderer::Create(o);
    if (!r) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    r->BeginFrame(Color::Black());
    TextRenderer::Draw(*r, "ĐIỂM CAO 1.234.567", Style(), {0, 0, 540, 100});
    r->EndFrame();
    for (auto _ : state) {
        r->BeginFrame(Color::Black());
        for (int i = 0; i < 50; ++i)
            TextRenderer::Draw(*r, "ĐIỂM CAO 1.234.567", Style(), {0, float(i * 18), 540, 100});
        r->EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_CachedTextDrawSoftware)->Unit(benchmark::kMicrosecond);

// A string never seen before: laid out, rendered once into the cache, drawn.
void BM_NewTextRenderedOnce(benchmark::State& state) {
    SdlRendererOptions o;
    o.offscreen = true;
    auto r = SdlRenderer::Create(o);
    if (!r) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    int n = 0;
    r->BeginFrame(Color::Black());
    for (auto _ : state) {
        std::string s = "Điểm " + std::to_string(++n);
        TextRenderer::Draw(*r, s, Style(), {0, 0, 540, 100});
    }
    r->EndFrame();
}
BENCHMARK(BM_NewTextRenderedOnce)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
