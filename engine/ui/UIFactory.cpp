/*
 * Assembles widgets from objects, components and wired references. Pieces build on each other:
 * CreateRect makes the object, images and text add a graphic to it, panels slice a rounded sprite,
 * and the larger widgets combine these, then hand the parts to the main component. The two sprites
 * are painted in code on first use and shared afterwards. Parts are wired after their component is
 * added, so some builders finish by refreshing the visuals themselves.
 */
#include "engine/ui/UIFactory.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::UI {
namespace {

// Coverage of a pixel by a shape given by its signed distance (pixels; < 0 inside).
float Coverage(float d) {
    // Fades over one pixel across the edge: a distance of -0.5 gives 1, 0 gives 0.5, 0.25 gives
    // 0.25 and 0.5 gives 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Paints the shape in white with coverage as alpha, so an image's colour decides how it looks. The
// radius must not exceed half the size.
SpritePtr Generated(int size, float radius) {
    PixelImage img(size, size, Color::Clear());
    float half = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance to a rounded square of half-size `half` with corner `radius`.
            float px = std::fabs(x + 0.5f - half) - (half - radius);
            float py = std::fabs(y + 0.5f - half) - (half - radius);
            float ox = std::max(px, 0.0f), oy = std::max(py, 0.0f);
            // The root measures outside the inner core, the min term inside it. For size 96 and
            // radius 24, pixel (0, 47) has px 23.5 and py -23.5, so d is -0.5 and it is solid;
            // corner pixel (0, 0) has 23.5 twice, so d is about 9.2 and it is clear.
            float d = std::sqrt(ox * ox + oy * oy) + std::min(std::max(px, py), 0.0f) - radius;
            img.Set(x, y, Color{1, 1, 1, Coverage(d)});
        }
    return Sprite::Create(Texture::FromPixels(img));
}

void Fill(RectTransform* rt) {
    rt->Stretch();
}

}  // namespace

SpritePtr RoundedSprite() {
    static SpritePtr s;
    if (!s) s = Generated(96, ROUNDED_BORDER);
    return s;
}

SpritePtr CircleSprite() {
    static SpritePtr s;
    // A radius of half the size leaves no straight sides, which turns the rounded square into a
    // disc.
    if (!s) s = Generated(96, 48);
    return s;
}

RectTransform* CreateRect(std::string_view name, Transform* parent, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    // Swapped before further components are added, so they find a RectTransform on their object.
    auto* rt = go->ReplaceTransform<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

Canvas* CreateCanvas(std::string_view name, Vector2 reference, float match, int sortingOrder) {
    auto* rt = CreateRect(name, nullptr, reference);
    auto* canvas = rt->gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = rt->gameObject()->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    // Comes after the scaler has its reference size and match, so this update does not run on its
    // defaults.
    canvas->UpdateRoot();
    return canvas;
}

EventSystem* CreateEventSystem() {
    return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

Image* CreateImage(Transform* parent, std::string_view name, Color color, Vector2 size,
                   SpritePtr sprite) {
    auto* rt = CreateRect(name, parent, size);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    img->SetSprite(std::move(sprite));
    return img;
}

Image* CreatePanel(Transform* parent, std::string_view name, Color color, Vector2 size) {
    auto* img = CreateImage(parent, name, color, size, RoundedSprite());
    img->type = Image::Type::Sliced;
    // The slice border equals the corner radius painted into the sprite, so corners keep their
    // shape while the middle stretches. Change both together.
    for (float& b : img->border) b = ROUNDED_BORDER;
    return img;
}

Text* CreateText(Transform* parent, std::string_view name, const std::string& text, float fontSize,
                 Color color, TextAnchor alignment, Vector2 size) {
    auto* rt = CreateRect(name, parent, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Button* CreateButton(Transform* parent, std::string_view name, const std::string& label,
                     Vector2 size, Color color) {
    auto* bg = CreatePanel(parent, name, color, size);
    auto* button = bg->gameObject()->AddComponent<Button>();
    button->targetGraphic = bg;
    // The font follows the height: a button 120 high gets a 48 unit label.
    auto* text = CreateText(bg->transform(), "Text", label, size.y * 0.4f, Color::White(),
                            TextAnchor::MiddleCenter);
    text->bold = true;
    // Replaces the default text size, so the label keeps filling the button when that is resized.
    Fill(text->rectTransform());
    return button;
}

Toggle* CreateToggle(Transform* parent, std::string_view name, const std::string& label,
                     Vector2 size) {
    auto* root = CreateRect(name, parent, size);
    // The tick box is a square as tall as the toggle, held at the middle of the left edge.
    float box = size.y;
    auto* bg = CreatePanel(root, "Background", Color::FromBytes(235, 238, 245), {box, box});
    bg->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    bg->rectTransform()->SetAnchoredPosition({box / 2, 0});
    auto* check = CreateImage(bg->transform(), "Checkmark", Color::FromBytes(52, 168, 83),
                              {box * 0.6f, box * 0.6f}, CircleSprite());
    auto* toggle = root->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = check;
    // The label takes what the box and a gap of 20 leave: at 400 by 90 it is 290 wide, starts at
    // 110 and ends at 400. Its left pivot makes the position below its left edge.
    auto* text = CreateText(root, "Label", label, size.y * 0.45f, Color::FromBytes(40, 44, 52),
                            TextAnchor::MiddleLeft, {size.x - box - 20, size.y});
    text->rectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    text->rectTransform()->SetPivot({0, 0.5f});
    text->rectTransform()->SetAnchoredPosition({box + 20, 0});
    // The check mark was wired after the component was added, so its visibility is matched to the
    // toggle's state here; a new toggle is off.
    toggle->UpdateGraphic();
    return toggle;
}

Slider* CreateSlider(Transform* parent, std::string_view name, Vector2 size) {
    auto* root = CreateRect(name, parent, size);
    auto* back =
        CreatePanel(root, "Background", Color::FromBytes(220, 224, 232), {0, size.y * 0.4f});
    back->rectTransform()->SetAnchors({0, 0.5f}, {1, 0.5f});
    // Under stretched anchors the x delta is the difference from the parent's width, so 0 means
    // full width.
    back->rectTransform()->SetSizeDelta({0, size.y * 0.4f});
    auto* fillArea = CreateRect("Fill Area", root, {0, size.y * 0.4f});
    fillArea->SetAnchors({0, 0.5f}, {1, 0.5f});
    fillArea->SetSizeDelta({0, size.y * 0.4f});
    auto* fill = CreatePanel(fillArea, "Fill", Color::FromBytes(251, 140, 0), {0, 0});
    // Slider::FromPointer maps the pointer over the handle's parent, so this area spans the whole
    // slider.
    auto* handleArea = CreateRect("Handle Slide Area", root, {0, 0});
    handleArea->Stretch();
    auto* handle =
        CreateImage(handleArea, "Handle", Color::White(), {size.y, size.y}, CircleSprite());
    // The height delta is 0 because UpdateVisuals stretches the handle's anchors over the full
    // height. At a height of 60 it is 60 by 60, which keeps the disc round.
    handle->rectTransform()->SetSizeDelta({size.y, 0});
    auto* slider = root->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill->rectTransform();
    slider->handleRect = handle->rectTransform();
    slider->targetGraphic = handle;
    // Places the fill and handle for the starting value now that both are wired.
    slider->UpdateVisuals();
    return slider;
}

InputField* CreateInputField(Transform* parent, std::string_view name,
                             const std::string& placeholder, Vector2 size) {
    auto* bg = CreatePanel(parent, name, Color::White(), size);
    auto* field = bg->gameObject()->AddComponent<InputField>();
    field->targetGraphic = bg;
    // One recipe for the hint and the typed text, so both share font size, alignment and insets
    // and start at the same spot.
    auto make = [&](const char* n, const std::string& s, Color c) {
        auto* t = CreateText(bg->transform(), n, s, size.y * 0.4f, c, TextAnchor::MiddleLeft);
        t->richText = false;  // typed text is shown as typed
        t->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
        auto* rt = t->rectTransform();
        rt->Stretch();
        // Insets of 24 at the sides and 8 above and below: a field of 600 by 110 leaves 552 by 94
        // for text.
        rt->SetOffsetMin({24, 8});
        rt->SetOffsetMax({-24, -8});
        return t;
    };
    auto* hint = make("Placeholder", placeholder, Color::FromBytes(150, 155, 165));
    field->textComponent = make("Text", "", Color::FromBytes(30, 33, 40));
    field->placeholder = hint;
    field->SetTextWithoutNotify("");
    return field;
}

ScrollRect* CreateScrollView(Transform* parent, std::string_view name, Vector2 size) {
    auto* bg = CreatePanel(parent, name, Color::FromBytes(245, 246, 250), size);
    auto* view = CreateRect("Viewport", bg->transform(), {0, 0});
    view->Stretch();
    view->SetOffsetMin({8, 8});
    view->SetOffsetMax({-8, -8});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* content = CreateRect("Content", view, {0, size.y});
    // Anchored along the viewport's top edge with a top pivot, so a taller content grows downwards
    // while its top stays put. The width follows the viewport, which leaves only the height for
    // callers to set.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, size.y});
    content->SetAnchoredPosition({0, 0});
    auto* sr = bg->gameObject()->AddComponent<ScrollRect>();
    sr->viewport = view;
    sr->content = content;
    return sr;
}

RecyclingListView* CreateListView(Transform* parent, std::string_view name, Vector2 size) {
    auto* sr = CreateScrollView(parent, name, size);
    // Joins the scroll rect's own object once viewport and content are wired.
    return sr->gameObject()->AddComponent<RecyclingListView>();
}

}  // namespace engine::UI
