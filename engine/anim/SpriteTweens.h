#pragma once
// Tweens on world sprites: colour and fade of a SpriteRenderer (a singer's miss tint, a tile
// fading out). They target the renderer and stop when it is destroyed.
#include "engine/anim/Tween.h"

namespace engine {

class SpriteRenderer;

Tweener DOColor(SpriteRenderer* r, Color color, float seconds);
Tweener DOFade(SpriteRenderer* r, float alpha, float seconds);

}  // namespace engine
