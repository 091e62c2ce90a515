#pragma once
// The framework's templates in one call: "AlphaLoadingCanvas", "SceneLoadingCanvas",
// "CommonPopupWindow", "YesNoPopupWindow", "SimpleMessagePopupWindow",
// "ImageMessagePopupWindow" and "Toast". Each is registered only when no template of that name
// exists yet, so a game that registers its own look first keeps it. Everything that needs one
// of them calls this itself; the app may call it at start-up too.
namespace brindle {

void RegisterScreenTemplates();

}  // namespace brindle
