#include "game/ui/ToastManager.h"

#include <algorithm>
#include <utility>

#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/services/ObjectPool.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

namespace {

// The strip of "art/ui/toast" (520 x 96) cut in three and laid over the toast's rectangle: the
// left cap with the notice mark, a middle that stretches with the text and the right cap. The
// middle reaches a little under both caps, so no hairline of the screen shows between pieces.
constexpr float STRIP_HEIGHT = 96;  // canvas units, the art's own height
constexpr float LEFT_CAP = 100;     // art units: the round end and the mark
constexpr float RIGHT_CAP = 48;
constexpr float ART_WIDTH = 520;
constexpr float REACH_LEFT = 84;   // canvas units the strip reaches left of the toast (the mark)
constexpr float REACH_RIGHT = 36;  // and right of it (the round end)
constexpr float OVERLAP = 2;

Image* Piece(const char* name, RectTransform* strip, const TexturePtr& tex, Rect region) {
    Image* img = ScreenKit::NewImage(name, strip, "", {0, 0});
    if (tex) {
        img->SetSprite(Sprite::Create(tex, region));
    } else {
        img->color = ScreenKit::INK.WithAlpha(0.92f);
    }
    img->raycastTarget = false;
    return img;
}

void Place(Image* img, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    RectTransform* rt = img->rectTransform();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

}  // namespace

// ---- ToastHolder ----

ToastHolder* ToastHolder::CreateIn(Transform* canvas) {
    RectTransform* rt = ScreenKit::NewRect("ToastHolder", canvas, {0, 0});
    return rt->gameObject()->AddComponent<ToastHolder>();
}

// ---- Toast ----

void Toast::FindParts() {
    if (!text) text = GetComponent<engine::Text>();
    if (!text) text = GetComponentInChildren<engine::Text>(true);
    if (!rect) rect = dynamic_cast<RectTransform*>(transform());
}

void Toast::showToast(IToastManager* manager, const std::string& info, std::function<void()> done) {
    _iToastManager = manager;
    managerOwner_ = dynamic_cast<Component*>(manager);
    managerIsComponent_ = static_cast<bool>(managerOwner_);
    callbackDone = std::move(done);
    infoText = info;
    FindParts();
    if (rect) rect->SetAnchoredPosition({0, startPosition});
    if (text) text->text = info;

    // Sized once the label has been laid out: two fixed steps later, in real time so that a
    // paused game still fits its toasts.
    Ref<Toast> self(this);
    Tweens::Kill(this);  // a resize still pending from this object's last toast
    DelayedCall(
        2 * Time::fixedDeltaTime(),
        [self] {
            if (self) self->FitToLabel();
        },
        true)
        .SetTarget(this);

    transform()->SetAsLastSibling();
    if (!rect) return;
    Tweens::Kill(rect.get());
    DOAnchorPosY(rect.get(), rect->anchoredPosition().y + RISE, RISE_SECONDS)
        .SetEase(Ease::OutQuad)
        .OnComplete([self] {
            if (self) self->Finish();
        });
}

void Toast::FitToLabel() {
    if (!rect || !text) return;
    RectTransform* lrt = text->rectTransform();
    const bool ownRect = lrt && lrt != rect.get();
    // One line when it fits; a longer notice wraps at the widest a label gets (the toast is
    // pooled, so every notice starts from one line).
    text->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    Vector2 label = text->preferredSize();
    if (ownRect && label.x > MAX_LABEL_WIDTH) {
        text->horizontalOverflow = engine::Text::HorizontalWrapMode::Wrap;
        lrt->SetSizeDelta({MAX_LABEL_WIDTH, label.y});
        label = {MAX_LABEL_WIDTH, text->preferredHeight()};
    }
    rect->SetSizeDelta({label.x + PADDING, label.y + PADDING});
    if (ownRect) lrt->SetSizeDelta({label.x, label.y});
    if (auto* bg = background.get()) {
        const Vector2 d = bg->sizeDelta();
        bg->SetSizeDelta({d.x, std::max(STRIP_HEIGHT, label.y + 3 * PADDING)});
    }
}

void Toast::Finish() {
    // Taken out first: the callback may show a new toast on this very object.
    std::function<void()> done = std::move(callbackDone);
    callbackDone = nullptr;
    IToastManager* manager = _iToastManager;
    // A manager that is a component may have gone meanwhile (end of the game).
    if (managerIsComponent_ && !managerOwner_) manager = nullptr;
    gameObject()->SetActive(false);
    if (manager) manager->backToCache(gameObject());
    if (done) done();
}

void Toast::RegisterTemplate() {
    Templates::Register(ToastManager::TEMPLATE_NAME, [](Transform* parent) {
        RectTransform* root = ScreenKit::NewRect("Toast", parent, {400, 60});
        RectTransform* strip = ScreenKit::NewRect("Bg", root);
        strip->SetAnchors({0, 0.5f}, {1, 0.5f});
        strip->SetSizeDelta({REACH_LEFT + REACH_RIGHT, STRIP_HEIGHT});
        strip->SetAnchoredPosition({(REACH_RIGHT - REACH_LEFT) / 2, 0});

        SpritePtr art = ScreenKit::Art("art/ui/toast");
        TexturePtr tex = art ? art->texture() : nullptr;
        float h = STRIP_HEIGHT;
        Image* middle =
            Piece("Middle", strip, tex, {LEFT_CAP, 0, ART_WIDTH - LEFT_CAP - RIGHT_CAP, h});
        Place(middle, {0, 0}, {1, 1}, {LEFT_CAP - OVERLAP, 0}, {-RIGHT_CAP + OVERLAP, 0});
        Image* left = Piece("Left", strip, tex, {0, 0, LEFT_CAP, h});
        Place(left, {0, 0}, {0, 1}, {0, 0}, {LEFT_CAP, 0});
        Image* right = Piece("Right", strip, tex, {ART_WIDTH - RIGHT_CAP, 0, RIGHT_CAP, h});
        Place(right, {1, 0}, {1, 1}, {-RIGHT_CAP, 0}, {0, 0});
        if (!tex) left->color = right->color = middle->color;

        engine::Text* label = ScreenKit::NewText("Text", root, "", 40, {390, 50},
                                                 TextAnchor::MiddleCenter, ScreenKit::CREAM);
        label->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
        label->verticalOverflow = engine::Text::VerticalWrapMode::Overflow;
        auto* toast = root->gameObject()->AddComponent<Toast>();
        toast->text = label;
        toast->rect = root;
        toast->background = strip;
        return root->gameObject();
    });
}

// ---- ToastManager ----

const std::string& ToastManager::poolName() const {
    return gameObject()->name();
}

void ToastManager::Awake() {
    Singleton<ToastManager>::Awake();
    if (!Templates::Has(TEMPLATE_NAME)) Toast::RegisterTemplate();
    if (ObjectPool::DespawnedCount(poolName()) == 0)
        ObjectPool::Preload(poolName(), TEMPLATE_NAME, 1);
}

void ToastManager::showToast(const std::string& info, bool useLastToast,
                             std::function<void()> callbackDone) {
    ToastHolder* holder = ToastHolder::Instance();
    if (!holder) {
        Log::Error("Can not find toast holder. Please add one");
        return;
    }
    GameObject* go = ObjectPool::Spawn(poolName(), TEMPLATE_NAME, holder->transform());
    if (!go) return;  // the pool logged why
    go->SetActive(true);
    go->transform()->SetParent(holder->transform(), true);
    go->transform()->SetLocalScale({1, 1, 1});
    go->transform()->SetPosition({0, 0, 0});
    auto* toast = go->GetComponent<Toast>();
    if (!toast) {
        Log::Errorf("template '{}' has no Toast", TEMPLATE_NAME);
        ObjectPool::Despawn(go);
        return;
    }
    toast->showToast(this, info, std::move(callbackDone));
}

void ToastManager::backToCache(GameObject* toast) {
    ObjectPool::Despawn(toast);
}

void Toast::CheckWiring(engine::Wiring& w) const {
    w.Require(text, "text");
    w.Require(rect, "rect");
}

}  // namespace brindle
