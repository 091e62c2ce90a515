#pragma once
// A phone-shaped screen (540x960 pixels, null renderer), scripted fingers, one canvas scaled
// from 1080x1920 (so one canvas unit is half a pixel) and an event system.
#include "engine/core/GameObject.h"
#include "engine/testing/ScriptedInput.h"
#include "engine/testing/RenderTesting.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFactory.h"

struct UIRig {
    engine::Harness h;
    engine::NullRenderer* renderer = engine::InstallNullRenderer(h, 540, 960);
    engine::ScriptedInput& in = engine::InstallScriptedInput(h);
    engine::Canvas* canvas = engine::UI::CreateCanvas("Canvas", {1080, 1920}, 0);
    engine::EventSystem* events = engine::UI::CreateEventSystem();
    engine::Transform* root = canvas->transform();

    // A finger down on one frame and up on the next, at screen pixels (y down).
    void Tap(engine::Vector2 at, int finger = 0) {
        in.PressFingerNext(finger, at);
        h.Step();
        in.ReleaseFingerNext(finger);
        h.Step();
    }
    // Down, moved by `by` over `frames` frames, then up.
    void Drag(engine::Vector2 from, engine::Vector2 by, int frames = 10, int finger = 0) {
        in.PressFingerNext(finger, from);
        h.Step();
        for (int i = 1; i <= frames; ++i) {
            in.MoveFingerNext(finger, from + by * (static_cast<float>(i) / frames));
            h.Step();
        }
        in.ReleaseFingerNext(finger);
        h.Step();
    }
};
