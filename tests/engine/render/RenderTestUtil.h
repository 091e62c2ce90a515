#pragma once
// Small helpers for render tests: solid-colour sprites and a camera.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

namespace rt {

inline std::string Fixture(const std::string& name) {
    return std::string(BRINDLE_SOURCE_DIR) + "/tests/engine/render/fixtures/" + name;
}

// A sprite of one colour, `w` x `h` world units at 100 pixels per unit, centre pivot.
inline engine::SpritePtr Solid(engine::Color c, float w = 1, float h = 1) {
    int pw = static_cast<int>(w * 100), ph = static_cast<int>(h * 100);
    auto tex = engine::Texture::FromPixels(engine::PixelImage(pw, ph, c));
    return engine::Sprite::Create(tex, {0, 0, float(pw), float(ph)});
}

inline engine::Camera* MakeCamera(float size, engine::Vector3 at = {0, 0, -10}) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(at);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = engine::Color::Black();
    return cam;
}

inline engine::SpriteRenderer* MakeSprite(const std::string& name, engine::SpritePtr s,
                                          engine::Vector3 at, int order = 0,
                                          engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(std::move(s));
    r->sortingOrder = order;
    return r;
}

// Close enough for colours that went through 8-bit channels and blending.
inline bool Near(engine::Color a, engine::Color b, float tol = 0.03f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

}  // namespace rt
