// Templates of the popup windows: a full-screen dim that catches taps (the mask), and the
// window panel — the game's purple popup with its orange title band — that slides in over it.
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/CommonPopupWindow.h"
#include "game/ui/MessagePopupWindows.h"
#include "game/ui/ScreenKit.h"

namespace brindle {

using namespace engine;

namespace {

// The 600-unit-wide popup art drawn 900 wide, at its own shape (600 x 440 or, for the tall
// window, the 600 x 800 panel): no stretching, no slicing.
constexpr float ART_SCALE = 1.5f;
constexpr float TITLE_BAND = 126;  // canvas units of the orange band at the top of the panel
// Comes to 900 x 660, the size of the three windows drawn on the popup art.
constexpr Vector2 POPUP_SIZE{600 * ART_SCALE, 440 * ART_SCALE};
constexpr Vector2 PANEL_SIZE{600 * ART_SCALE, 800 * ART_SCALE};

// The parts common to all four windows, as plain pointers into the tree under root. It lives just
// long enough for a template lambda to copy them into the window component.
struct WindowFrame {
    RectTransform* root = nullptr;
    Image* dim = nullptr;
    Button* mask = nullptr;
    RectTransform* panel = nullptr;
    engine::Text* title = nullptr;
    GameObject* closeContainer = nullptr;
    Button* close = nullptr;
};

// Builds the parts but adds no window component. Sizes and positions are derived from panelSize,
// so the same code serves the 660 and the 1200 high panel.
WindowFrame BuildFrame(const char* name, const char* art, Vector2 panelSize, Transform* parent) {
    WindowFrame f;
    f.root = ScreenKit::NewRect(name, parent);
    ScreenKit::Stretch(f.root);

    // Made before the panel so that it lies beneath it. It starts fully transparent and has no
    // sprite; the window component receives it as windowBackImage.
    f.dim = ScreenKit::NewImage("Mask", f.root, "", {0, 0}, Color::Black().WithAlpha(0));
    ScreenKit::Stretch(f.dim->rectTransform());
    f.mask = f.dim->gameObject()->AddComponent<Button>();
    // Keeps a press from changing the look of the dim as it would an ordinary button.
    f.mask->transition = Selectable::Transition::None;

    Image* panel = ScreenKit::NewImage("Window", f.root, art, panelSize);
    f.panel = panel->rectTransform();

    // Half the height stands for the top edge, as positions here are counted from the panel's
    // middle: 330 for a panel 660 high.
    float top = panelSize.y / 2;
    // In a 900 wide panel the title ends 340 right of the middle and the cross begins at 450 - 44
    // - 55 = 351, so the two do not overlap.
    f.title = ScreenKit::NewText("Title", f.panel, "", 54, {panelSize.x - 220, TITLE_BAND - 16},
                                 TextAnchor::MiddleCenter, Color::White(), true);
    // Centres the title on the band, taken to start 18 below the top edge: 330 - 18 - 63 = 249.
    f.title->rectTransform()->SetAnchoredPosition({0, top - 18 - TITLE_BAND / 2});

    RectTransform* closeBox = ScreenKit::NewRect("XCloseContainer", f.panel, {110, 110},
                                                 {panelSize.x / 2 - 44, top - 44});
    f.closeContainer = closeBox->gameObject();
    f.close = ScreenKit::NewIconButton("XCloseButton", closeBox, "art/ui/button_round_danger",
                                       "close", 110);
    return f;
}

// The text starts empty. The callers' 780 x 300 at y 25 spans -125 to 175, which fits between the
// title band's lower edge at 186 and the button row's upper edge at -135.
engine::Text* Body(RectTransform* panel, Vector2 size, Vector2 at) {
    engine::Text* body =
        ScreenKit::NewText("Body", panel, "", 44, size, TextAnchor::MiddleCenter, ScreenKit::CREAM);
    body->rectTransform()->SetAnchoredPosition(at);
    return body;
}

// A row of buttons at the bottom of the panel: hidden ones take no room, the rest are centred.
RectTransform* ButtonRow(RectTransform* panel, Vector2 panelSize) {
    // The row's middle lies 120 above the bottom edge: y -210 in the 660 high panel, -480 in the
    // 1200 high one. Its 820 units hold two 360 wide containers and the 40 gap, 760 in all.
    RectTransform* row =
        ScreenKit::NewRect("Buttons", panel, {panelSize.x - 80, 150}, {0, -panelSize.y / 2 + 120});
    auto* layout = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->spacing = 40;
    // The group just places the containers; with control and expansion off they keep their own 360
    // x 130.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    return row;
}

// A container in the row holding one button; returns the button.
Button* RowButton(RectTransform* row, const char* container, const char* name, const char* art,
                  const char* caption, GameObject** containerOut = nullptr) {
    RectTransform* box = ScreenKit::NewRect(container, row, {360, 130});
    // Handed out for a window that works on the container as well as the button; BuildCommon asks
    // for it, the others pass nothing.
    if (containerOut) *containerOut = box->gameObject();
    Button* b = ScreenKit::NewButton(name, box, art, "", {360, 120});
    ScreenKit::Say(b, caption);  // a key of the texts
    return b;
}

void BuildCommon() {
    // RegisterTemplates can be called again: a name already present is left alone. The name must
    // match the class name, since PopupWindowManager looks templates up by it.
    if (Templates::Has("CommonPopupWindow")) return;
    Templates::Register("CommonPopupWindow", [](Transform* parent) {
        const Vector2 size = POPUP_SIZE;
        WindowFrame f = BuildFrame("CommonPopupWindow", "art/ui/popup", size, parent);
        auto* w = f.root->gameObject()->AddComponent<CommonPopupWindow>();
        // A soft extra shade over the dim, for the popups that want the screen held back more.
        Image* overlay =
            ScreenKit::NewImage("OverlayBg", f.root, "", {0, 0}, ScreenKit::INK.WithAlpha(0.35f));
        overlay->raycastTarget = false;
        ScreenKit::Stretch(overlay->rectTransform());
        // It was created last, after Mask at 0 and Window at 1; taking index 1 pushes Window to 2.
        overlay->transform()->SetSiblingIndex(1);  // above the dim, under the panel

        w->windowTransform = f.panel;
        w->windowBackImage = f.dim;
        w->mask = f.mask;
        w->overlayBg = overlay->gameObject();
        w->titleText = f.title;
        w->bodyText = Body(f.panel, {size.x - 120, 300}, {0, 25});
        w->xCloseButtonContainer = f.closeContainer;
        w->xCloseButton = f.close;
        RectTransform* row = ButtonRow(f.panel, size);
        GameObject* okBox = nullptr;
        GameObject* cancelBox = nullptr;
        w->okButton = RowButton(row, "OkButtonContainer", "OkButton", "art/ui/button_primary",
                                CommonPopupWindow::OK_TEXT, &okBox);
        w->cancelButton =
            RowButton(row, "CancelButtonContainer", "CancelButton", "art/ui/button_secondary",
                      CommonPopupWindow::CANCEL_TEXT, &cancelBox);
        w->okButtonContainer = okBox;
        w->cancelButtonContainer = cancelBox;
        return f.root->gameObject();
    });
}

// Adds the window component W to a frame and wires the parts every message window has.
template <typename W>
W* AddWindow(const WindowFrame& f) {
    // W needs fields of these names, or the template does not compile. The message text and the
    // row's buttons differ by window and are left to the caller.
    auto* w = f.root->gameObject()->AddComponent<W>();
    w->windowTransform = f.panel;
    w->windowBackImage = f.dim;
    w->mask = f.mask;
    w->xCloseButton = f.close;
    w->titleText = f.title;
    return w;
}

void BuildYesNo() {
    if (Templates::Has("YesNoPopupWindow")) return;
    Templates::Register("YesNoPopupWindow", [](Transform* parent) {
        const Vector2 size = POPUP_SIZE;
        WindowFrame f = BuildFrame("YesNoPopupWindow", "art/ui/popup", size, parent);
        auto* w = AddWindow<YesNoPopupWindow>(f);
        w->messageText = Body(f.panel, {size.x - 120, 300}, {0, 25});
        RectTransform* row = ButtonRow(f.panel, size);
        w->yesButton = RowButton(row, "YesContainer", "YesButton", "art/ui/button_good",
                                 CommonPopupWindow::YES_TEXT);
        w->noButton = RowButton(row, "NoContainer", "NoButton", "art/ui/button_danger",
                                CommonPopupWindow::NO_TEXT);
        return f.root->gameObject();
    });
}

void BuildSimple() {
    if (Templates::Has("SimpleMessagePopupWindow")) return;
    Templates::Register("SimpleMessagePopupWindow", [](Transform* parent) {
        const Vector2 size = POPUP_SIZE;
        WindowFrame f = BuildFrame("SimpleMessagePopupWindow", "art/ui/popup", size, parent);
        auto* w = AddWindow<SimpleMessagePopupWindow>(f);
        w->messageText = Body(f.panel, {size.x - 120, 300}, {0, 25});
        RectTransform* row = ButtonRow(f.panel, size);
        w->okButton = RowButton(row, "OkContainer", "OkButton", "art/ui/button_primary",
                                CommonPopupWindow::OK_TEXT);
        return f.root->gameObject();
    });
}

void BuildImageMessage() {
    if (Templates::Has("ImageMessagePopupWindow")) return;
    Templates::Register("ImageMessagePopupWindow", [](Transform* parent) {
        const Vector2 size = PANEL_SIZE;
        WindowFrame f = BuildFrame("ImageMessagePopupWindow", "art/ui/panel", size, parent);
        auto* w = AddWindow<ImageMessagePopupWindow>(f);

        // Picture over message, stacked: the picture's height follows its shape.
        RectTransform* content =
            ScreenKit::NewRect("Content", f.panel, {size.x - 120, 760}, {0, 40});
        // The content area is 780 x 760; picture 420, gap 24 and message 300 take 744 of it at the
        // start.
        auto* stack = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        stack->childAlignment = TextAnchor::UpperCenter;
        stack->spacing = 24;
        stack->childControlWidth = false;
        stack->childForceExpandWidth = false;
        stack->childForceExpandHeight = false;
        RectTransform* pic = ScreenKit::NewRect("Picture", content, {size.x - 120, 420});
        auto* raw = pic->gameObject()->AddComponent<RawImage>();
        raw->raycastTarget = false;
        // A starting height. ApplyPicture finds this LayoutElement on the picture's object and
        // overwrites the value once a texture arrives; without the component it would skip the
        // resizing.
        pic->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 420;
        w->rawImage = raw;
        engine::Text* msg = ScreenKit::NewText("Message", content, "", 44, {size.x - 120, 300},
                                               TextAnchor::UpperCenter, ScreenKit::CREAM);
        msg->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 300;
        w->messageText = msg;

        Image* badge = ScreenKit::NewImage("NewIcon", f.panel, "art/ui/badge_new", {130, 130});
        badge->raycastTarget = false;
        // Places the badge at (-400, 550), so its 130 units stick out 15 past the panel's left and
        // top edges.
        badge->rectTransform()->SetAnchoredPosition({-size.x / 2 + 50, size.y / 2 - 50});
        ScreenKit::Say(ScreenKit::NewText("Text", badge->rectTransform(), "", 34, {120, 60},
                                          TextAnchor::MiddleCenter, Color::White(), true),
                       "popup.new");
        w->newIcon = badge->gameObject();

        RectTransform* row = ButtonRow(f.panel, size);
        w->okButton = RowButton(row, "OkContainer", "OkButton", "art/ui/button_primary",
                                CommonPopupWindow::OK_TEXT);
        return f.root->gameObject();
    });
}

}  // namespace

// The four registrations do not depend on each other, so their order does not matter.
void CommonPopupWindow::RegisterTemplates() {
    BuildCommon();
    BuildYesNo();
    BuildSimple();
    BuildImageMessage();
}

}  // namespace brindle
