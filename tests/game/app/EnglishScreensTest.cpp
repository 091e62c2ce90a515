// Every scene and template the program registers, built in English: no label may keep a
// Vietnamese text (one with Vietnamese letters) but the names of the songs, their singers and
// stages, which are names, and the languages' own names. Labels that say a key of the texts follow
// the language; the rest take their words from the texts when they are written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/testing/AudioTesting.h"
#include "engine/testing/Harness.h"
#include "engine/testing/RenderTesting.h"
#include "engine/ui/Text.h"
#include "game/app/App.h"
#include "game/app/GalleryScene.h"
#include "game/catalogue/SongData.h"
#include "game/util/StringUtils.h"
#include "game/util/Texts.h"

namespace {

engine::HarnessOptions WithAssets() {
    engine::HarnessOptions o;
    o.assetsDir = BRINDLE_TEST_ASSETS_DIR;
    return o;
}

// The text with every song's title and singer taken out.
std::string WithoutNames(std::string text, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        if (n.empty()) continue;
        for (size_t at = text.find(n); at != std::string::npos; at = text.find(n, at))
            text.erase(at, n.size());
    }
    return text;
}

// Vietnamese letters: anything that loses a mark (or its bar, đ) when folded. (English needs
// none: "cafe", not "café".)
bool Vietnamese(const std::string& text) {
    return brindle::StringUtils::convertToUnSign3(text) != text;
}

}  // namespace

TEST(EnglishScreens, NoScreenKeepsAVietnameseText) {
    engine::Harness h(WithAssets());
    engine::InstallNullRenderer(h);
    engine::InstallLoopbackAudio(h);
    brindle::Texts::Reload();
    ASSERT_TRUE(brindle::Texts::SetLanguage("en"));
    brindle::RegisterScenes();

    std::vector<std::string> names;
    auto data = brindle::SongData::LoadBuiltIn();
    ASSERT_TRUE(data);
    for (const brindle::SongRef& s : data->listSong) {
        names.push_back(s->songName);
        names.push_back(s->singer);
    }
    // Each language's button says the language's own name.
    for (const auto& l : brindle::Texts::Languages()) names.push_back(l.name);
    int labels = 0;
    auto check = [&](const std::string& where) {
        for (engine::Text* t : engine::FindObjectsOfType<engine::Text>(true)) {
            ++labels;
            EXPECT_FALSE(Vietnamese(WithoutNames(t->text, names)))
                << where << ": " << t->gameObject()->name() << " says \"" << t->text << "\"";
        }
    };
    for (const auto& name : engine::Templates::Names()) {
        if (name.rfind("maps/", 0) == 0) continue;  // the stages: pictures and names
        // A template's object may go by itself while it runs (an overlay that fades out).
        engine::Ref<engine::GameObject> go = engine::Templates::Instantiate(name);
        h.Step(2);
        check("template " + name);
        if (auto* g = go.get()) engine::DestroyImmediate(g);
    }
    for (const auto& name : engine::SceneManager::Names()) {
        // The renderer's gallery is a developer's check of Vietnamese lettering, on purpose.
        if (name == brindle::GALLERY_SCENE) continue;
        h.LoadScene(name);
        h.Step(30);
        check("scene " + name);
    }
    EXPECT_GT(labels, 200);
    brindle::Texts::SetLanguage(brindle::Texts::DEFAULT_LANGUAGE);
}
