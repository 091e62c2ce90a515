/*
 * Steps an image or sprite renderer through a list of frames and supplies such animations for the
 * tap area's lanes. Start fills empty renderer handles and may call Play, which only rewinds the
 * counters; Update then does the timing and hands each due frame to UpdateSprite. ForTapArea
 * gathers the lanes' animations, creating them through FromLaneFrames where needed.
 */
#include "game/session/hud/ImageAnimate.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/session/tile/TapLaneFrames.h"

namespace brindle {

void ImageAnimate::Start() {
    if (!image) image = GetComponent<engine::Image>();
    if (!sprite) sprite = GetComponent<engine::SpriteRenderer>();
    if (autoPlay) Play();
}

void ImageAnimate::Play() {
    timeNow = 0;
    index = 0;
    playing = true;
}

void ImageAnimate::Stop() {
    playing = false;
    index = static_cast<int>(spriteList.size()) - 1;
    if (index >= 0) UpdateSprite(index);
}

void ImageAnimate::UpdateSprite(int frame) {
    const int count = static_cast<int>(spriteList.size());
    if (count == 0) return;
    // index keeps growing while a loop runs, so it is wrapped here; adding count also brings a
    // negative frame into range: -1 of 4 gives -1 + 4 = 3.
    const engine::SpritePtr& s = spriteList[((frame % count) + count) % count];
    if (engine::Image* img = image.get()) img->SetSprite(s);
    if (engine::SpriteRenderer* r = sprite.get()) r->SetSprite(s);
}

void ImageAnimate::Update() {
    const int count = static_cast<int>(spriteList.size());
    if (!playing || count == 0 || !HasRenderer() || timeChange <= 0) return;
    if (!isLoop && index >= count) return;
    timeNow += engine::Time::deltaTime();
    if (timeNow > timeChange) {
        UpdateSprite(index);
        ++index;
        // Subtracting keeps the overshoot: 0.05 s against 0.04 s leaves 0.01 s for the next frame.
        // At most one frame shows per Update, so a long delay is caught up one frame at a time.
        timeNow -= timeChange;
        if (!isLoop && index >= count) playing = false;
    }
}

ImageAnimate* ImageAnimate::FromLaneFrames(TapLaneFrames& lane) {
    if (auto* existing = lane.GetComponent<ImageAnimate>()) return existing;
    auto* anim = lane.gameObject()->AddComponent<ImageAnimate>();
    anim->spriteList = lane.spriteList;
    anim->timeChange = lane.timeChange;
    anim->isLoop = lane.isLoop;
    anim->autoPlay = lane.autoPlay;
    return anim;
}

std::vector<ImageAnimate*> ImageAnimate::ForTapArea(engine::GameObject* tapArea) {
    std::vector<ImageAnimate*> out;
    if (!tapArea) return out;
    tapArea->VisitTree(true, [&](const engine::GameObject* g) {
        if (auto* lane = g->GetComponent<TapLaneFrames>())
            out.push_back(FromLaneFrames(*lane));
        else if (auto* anim = g->GetComponent<ImageAnimate>())
            out.push_back(anim);  // a lane authored with its own animation
        return true;
    });
    return out;
}

}  // namespace brindle
