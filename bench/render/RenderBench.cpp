// Rendering costs: a frame of many sprites with the software renderer, and text draws.
//   taskset -c 0,1 build/render/bin/bench_render
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Text.h"
#include "engine/testing/RenderTesting.h"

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

// A frame of the stage as the session draws it at 1080x1920 on the software renderer: the
// back (opaque, larger than the screen), three singers (half of each see-through; one drawn a
// little smaller than its picture), the front (a floor band and a post over the singers, the
// rest see-through), the tap line, the HUD band and the banner. The pictures stand still, so
// this is the cost of the drawing itself.
void BM_StageFrame1080(benchmark::State& state) {
    SdlRendererOptions o;
    o.offscreen = true;
    o.width = 1080;
    o.height = 1920;
    auto r = SdlRenderer::Create(o);
    if (!r) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    const Color sky{0.1f, 0.05f, 0.3f, 1}, floor{0.3f, 0.1f, 0.5f, 1};
    PixelImage back(1898, 2025, sky), front(1898, 2025), singer(600, 700), line(1080, 100);
    for (int y = 1300; y < 2025; ++y)
        for (int x = 0; x < 1898; ++x)
            front.Set(x, y, y < 1310 ? floor.WithAlpha(0.5f) : floor);  // a soft top edge
    for (int y = 0; y < 1300; ++y)
        for (int x = 1500; x < 1560; ++x) front.Set(x, y, floor);  // a post
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 600; ++x) {
            const float dx = (x - 300) / 300.0f, dy = (y - 350) / 350.0f, d = dx * dx + dy * dy;
            if (d < 1) singer.Set(x, y, Color{0.9f, 0.6f, 0.7f, d > 0.9f ? 0.5f : 1});
        }
    for (int y = 40; y < 60; ++y)
        for (int x = 0; x < 1080; ++x) line.Set(x, y, Color{1, 1, 1, 0.8f});
    auto backTex = Texture::FromPixels(back), frontTex = Texture::FromPixels(front);
    auto singerTex = Texture::FromPixels(singer), lineTex = Texture::FromPixels(line);
    auto picture = [&](const TexturePtr& t, Vector2 at, float scale = 1) {
        r->DrawQuad({.texture = t.get(),
                     .position = at,
                     .size = {t->width() * scale, t->height() * scale},
                     .pivot = {0, 0}});
    };
    for (auto _ : state) {
        r->BeginFrame(Color::Black());
        picture(backTex, {-409, -52});
        picture(singerTex, {40, 500});
        picture(singerTex, {440, 450}, 0.97f);
        picture(singerTex, {700, 520});
        picture(frontTex, {-409, -52});
        picture(lineTex, {0, 1300});
        r->DrawQuad({.position = {0, 0},
                     .size = {1080, 140},
                     .pivot = {0, 0},
                     .color = Color{0, 0, 0, 0.4f}});
        r->DrawQuad({.position = {0, 1752},
                     .size = {1080, 168},
                     .pivot = {0, 0},
                     .color = Color{0.1f, 0.1f, 0.2f, 1}});
        r->EndFrame();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageFrame1080)->Unit(benchmark::kMillisecond);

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
