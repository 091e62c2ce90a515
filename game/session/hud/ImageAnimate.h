#pragma once
// ImageAnimate: a frame-by-frame animation on an interface image or a world sprite renderer of
// the same object (whichever it has). The tap area's lanes use it for their touch flash: one
// play on a tap, a loop while a long tile is held, and Stop() rests on the last frame (the
// receptor at rest).
//
//   anim->PlayOnce();   // PlayTouchAnim(lane)
//   anim->PlayLoop();   // StartLoopTouchAnim(lane)
//   anim->Stop();       // StopLoopTouchAnime(lane)
//
// Step, every frame while playing (with frames, a renderer and timeChange > 0): the time grows
// by the frame time; once it passes timeChange the frame `index` (mod the frame count) shows,
// the index moves on and timeChange is taken off. A play that does not loop stops after its
// last frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class Image;
class SpriteRenderer;
}  // namespace engine

namespace brindle {

class TapLaneFrames;

class ImageAnimate : public engine::Component {
public:
    std::vector<engine::SpritePtr> spriteList;  // frames in play order
    float timeChange = 0.04f;                   // seconds per frame (scaled game time)
    bool isLoop = true;
    bool autoPlay = true;
    engine::Ref<engine::Image> image;            // found on the first frame when not set
    engine::Ref<engine::SpriteRenderer> sprite;  // likewise
    float timeNow = 0;
    int index = 0;
    bool playing = false;

    void Start() override;  // finds the renderer; plays when autoPlay
    void Update() override;

    void Play();  // from frame 0
    void Stop();  // not playing; shows the last frame
    void PlayOnce() {
        isLoop = false;
        Play();
    }
    void PlayLoop() {
        isLoop = true;
        Play();
    }
    void UpdateSprite(int frame);  // shows frame (mod the frame count)
    bool HasRenderer() const { return image || sprite; }

    // An ImageAnimate for every lane (TapLaneFrames) under `tapArea` that has none yet, with
    // the lane's frames and settings, in tree order; lanes that already have one are returned
    // as they are. The session's listTouchEffect.
    static std::vector<ImageAnimate*> ForTapArea(engine::GameObject* tapArea);
    static ImageAnimate* FromLaneFrames(TapLaneFrames& lane);
};

}  // namespace brindle
