#pragma once
// The gallery: a scene that shows what the renderer can do until the game's own scenes exist —
// SVG sprites (lane arrows turned to their lanes, a singer and its mirror image, a stretched
// hold body, a spinning disc), world text in three sizes with Vietnamese, and a screen-space
// overlay panel with text, as the UI will draw it.
namespace brindle {

constexpr const char* GALLERY_SCENE = "Gallery";
void RegisterGalleryScene();

}  // namespace brindle
