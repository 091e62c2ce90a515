#pragma once
// Ready-made interface pieces, built in code the way scenes and templates build them: a canvas
// with its scaler, an event system, and widgets with their parts wired (a button with its
// label, a slider with fill and handle, a scroll view with viewport and content, ...).
// Every function returns the main component; sizes are canvas units. The look is flat and
// bright: rounded panels drawn from one generated picture, nine-sliced.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Text.h"

namespace engine {

class Button;
class Canvas;
class EventSystem;
class Image;
class InputField;
class RecyclingListView;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Toggle;
class Transform;

namespace UI {

// A new object with a RectTransform under `parent` (null: a scene root).
RectTransform* CreateRect(std::string_view name, Transform* parent, Vector2 size = {100, 100});
// A root canvas scaled from `reference` (canvas units) with the given match, and its scaler.
Canvas* CreateCanvas(std::string_view name, Vector2 reference = {1080, 1920}, float match = 0,
                     int sortingOrder = 0);
EventSystem* CreateEventSystem();

Image* CreateImage(Transform* parent, std::string_view name, Color color, Vector2 size,
                   SpritePtr sprite = nullptr);
// A rounded panel (nine-sliced).
Image* CreatePanel(Transform* parent, std::string_view name, Color color, Vector2 size);
Text* CreateText(Transform* parent, std::string_view name, const std::string& text, float fontSize,
                 Color color = Color::White(), TextAnchor alignment = TextAnchor::MiddleCenter,
                 Vector2 size = {400, 80});
Button* CreateButton(Transform* parent, std::string_view name, const std::string& label,
                     Vector2 size = {400, 120}, Color color = Color::FromBytes(66, 133, 244));
Toggle* CreateToggle(Transform* parent, std::string_view name, const std::string& label,
                     Vector2 size = {400, 90});
Slider* CreateSlider(Transform* parent, std::string_view name, Vector2 size = {500, 60});
InputField* CreateInputField(Transform* parent, std::string_view name,
                             const std::string& placeholder, Vector2 size = {600, 110});
// A scroll view: the returned scroll rect's content is an empty child to fill.
ScrollRect* CreateScrollView(Transform* parent, std::string_view name, Vector2 size);
RecyclingListView* CreateListView(Transform* parent, std::string_view name, Vector2 size);

// Generated white pictures: a rounded square (nine-slice it with RoundedBorder) and a disc.
SpritePtr RoundedSprite();
SpritePtr CircleSprite();
constexpr float ROUNDED_BORDER = 24;  // sprite pixels of each rounded corner

}  // namespace UI
}  // namespace engine
