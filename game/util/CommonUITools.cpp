/*
 * Places copies of interface templates under a parent and loads pictures into image elements. Each
 * way of spawning ends in SetInitProperties, which attaches the copy before setting its scale and
 * position. ImageLoad starts a fetch, waits on a small record shared with the fetch's callback,
 * then shows the picture or reports failure.
 */
#include "game/util/CommonUITools.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/net/HttpMedia.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace brindle {

using namespace engine;

GameObject* CommonUITools::SpawnTemplate(const std::string& templateName, Transform* parent) {
    return SpawnTemplate(templateName, {0, 0, 0}, {1, 1, 1}, parent, true);
}

GameObject* CommonUITools::SpawnTemplate(const std::string& templateName, Vector3 position,
                                         Vector3 scale, Transform* parent,
                                         bool worldPositionStays) {
    GameObject* go = Templates::Instantiate(templateName);
    if (!go) return nullptr;
    // Cleared while the copy still has no parent, so attaching it starts from a known place
    // whatever the template held.
    go->transform()->SetPosition({0, 0, 0});
    go->transform()->SetRotation(0);
    SetInitProperties(go, position, scale, parent, worldPositionStays);
    return go;
}

void CommonUITools::SetInitProperties(GameObject* obj, Vector3 position, Vector3 scale,
                                      Transform* parent, bool worldPositionStays) {
    if (!obj) return;
    Transform* t = obj->transform();
    // Attaching comes first: keeping the world position can rewrite the local values, which would
    // undo a scale or position set earlier.
    t->SetParent(parent, worldPositionStays);
    t->SetLocalScale(scale);
    if (auto* rt = dynamic_cast<RectTransform*>(t)) {
        rt->SetAnchoredPosition3D(position);
        if (rt->anchorMin() == Vector2{0, 0} && rt->anchorMax() == Vector2{1, 1})
            rt->SetSizeDelta({0, 0});
    } else {
        t->SetLocalPosition(position);
    }
}

namespace {

// Shared by the callback and the waiting routine, so it lives until both have let go of it.
struct Fetch {
    bool done = false;
    TexturePtr texture;
};

// Kept out of the routine's body: g++ 12 destroys the captures of lambdas made inside a
// coroutine twice.
std::shared_ptr<Fetch> StartFetch(const std::string& path) {
    auto fetch = std::make_shared<Fetch>();
    GetTexture(path, [fetch](TexturePtr tex, const HttpRequest&) {
        fetch->texture = std::move(tex);
        // Set after the texture, so a waiter that sees `done` finds the result in place.
        fetch->done = true;
    });
    return fetch;
}

std::function<bool()> IsDone(std::shared_ptr<Fetch> fetch) {
    return [fetch] { return fetch->done; };
}

}  // namespace

Routine CommonUITools::ImageLoad(RawImage* rawImage, std::string imagePath,
                                 std::function<void()> completeCb, std::function<void()> failCb,
                                 bool showLoading) {
    // A checked reference rather than the raw pointer, as the image can be destroyed during the
    // wait.
    Ref<RawImage> target(rawImage);
    std::shared_ptr<Fetch> result = StartFetch(imagePath);
    // Remembers whether the overlay was really raised, so it is lowered only then. The hook is
    // tested again after the wait because it may have been cleared meanwhile.
    showLoading = showLoading && loadingOverlay;
    if (showLoading) loadingOverlay(true);
    co_await WaitUntil(IsDone(result));
    if (showLoading && loadingOverlay) loadingOverlay(false);

    // A failed fetch, bytes that are not a picture, or an image that went meanwhile.
    TexturePtr tex = result->texture;
    if (!tex || !target) {
        if (!tex) Log::Warningf("ImageLoad: no picture from {}", imagePath);
        if (failCb) failCb();
        co_return;
    }
    target->texture = tex;
    // Guards the division by the width. An element 300 wide showing a 600 x 400 picture gets a
    // preferred height of 300 / 600 * 400 = 200.
    if (tex->width() > 0) {
        auto* layout = target->GetComponent<LayoutElement>();
        auto* rt = target->rectTransform();
        if (layout && rt)
            layout->preferredHeight = rt->sizeDelta().x / static_cast<float>(tex->width()) *
                                      static_cast<float>(tex->height());
    }
    if (completeCb) completeCb();
}

}  // namespace brindle
