/*
 * Checks that references a component declares as required are reported when a template or scene
 * build ends with them unset. Panel lists its needs in CheckWiring, and BuildPanel makes one with
 * a known gap, so the tests can look in the harness log for the message naming the build,
 * component, object and field. A Panel added outside a build must log nothing.
 */
#include "engine/core/Wiring.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// A panel that needs its label and both lane markers from whoever builds it.
struct Panel : Component {
    Ref<GameObject> label;
    std::array<Ref<Transform>, 2> lanes;
    bool awakeSawLabel = false;
    // The label is set only after AddComponent returns, so this records true only if Awake is held
    // back until the builder has wired it.
    void Awake() override { awakeSawLabel = static_cast<bool>(label); }
    void CheckWiring(Wiring& w) const override {
        w.Require(label, "label");
        w.Require(lanes, "lanes");
    }
};

GameObject* BuildPanel(Transform* parent, bool wireLabel) {
    GameObject* go = GameObject::Create("Panel", parent);
    auto* panel = go->AddComponent<Panel>();
    // Wired after the component was added, as builders do: the check waits for the build.
    if (wireLabel) panel->label = GameObject::Create("Label", go->transform());
    // lanes[1] stays empty, so even a build with wireLabel true has one gap to report, by its
    // index.
    panel->lanes[0] = GameObject::Create("Lane0", go->transform())->transform();
    return go;
}

}  // namespace

TEST(Wiring, ABuildThatLeavesAReferenceUnsetNamesTheBuildTheObjectAndTheField) {
    Harness h;
    Templates::Register("WiredPanel", [](Transform* p) { return BuildPanel(p, true); });
    Templates::Register("HalfPanel", [](Transform* p) { return BuildPanel(p, false); });

    GameObject* good = Templates::Instantiate("WiredPanel");
    EXPECT_TRUE(h.log().Contains(LogLevel::Error,
                                 "template 'WiredPanel': Panel on 'Panel' leaves lanes[1] unset"));
    EXPECT_FALSE(h.log().Contains("leaves label"));
    EXPECT_TRUE(good->GetComponent<Panel>()->awakeSawLabel) << "checked, then woken";

    Templates::Instantiate("HalfPanel");
    EXPECT_TRUE(h.log().Contains(LogLevel::Error,
                                 "template 'HalfPanel': Panel on 'Panel' leaves label unset"));

    // Inside a scene the template's own label names it; the scene's objects carry the scene's.
    h.log().Clear();
    SceneManager::Register("Stage", [] {
        BuildPanel(nullptr, true);
        Templates::Instantiate("HalfPanel");
    });
    h.LoadScene("Stage");
    EXPECT_TRUE(h.log().Contains("scene 'Stage': Panel on 'Panel' leaves lanes[1] unset"));
    // HalfPanel logged this same text earlier in the test, so the check proves something only
    // because the log was cleared before the scene load.
    EXPECT_TRUE(h.log().Contains("template 'HalfPanel': Panel on 'Panel' leaves label unset"));
    Templates::Clear();
}

TEST(Wiring, ComponentsAddedOutsideABuildAreNotChecked) {
    Harness h;
    GameObject::Create("Loose")->AddComponent<Panel>();
    EXPECT_FALSE(h.log().Contains(Wiring::MARK));
}
