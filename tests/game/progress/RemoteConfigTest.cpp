// The remote configuration: cached values at start, fresh ones once the service is ready,
// the cache, and the rules that leave a field alone.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/RemoteConfigService.h"
#include "engine/services/Services.h"
#include "game/progress/GameConfig.h"
#include "game/progress/RemoteConfig.h"
#include "tests/game/progress/ProgressFixture.h"

namespace brindle::test {
namespace {

using engine::Prefs;

// Stands in for the real service and changes only when a test assigns ready or values, so each
// test decides the frame on which the service answers. Start only counts its calls.
class FakeRemote : public engine::RemoteConfigService {
public:
    void Start() override { ++starts; }
    bool IsReady() const override { return ready; }
    std::string GetString(std::string_view key, std::string_view def) const override {
        // The map has no transparent comparator, so the string_view has to become a std::string
        // before the lookup.
        auto it = values.find(std::string(key));
        return it == values.end() ? std::string(def) : it->second;
    }
    bool HasKey(std::string_view key) const override { return values.count(std::string(key)); }

    bool ready = false;
    int starts = 0;
    std::map<std::string, std::string> values;
};

class RemoteConfigTest : public ProgressTest {
protected:
    // The service is registered here, before a test calls Create, because creation already calls
    // Start on it. The test keeps its own pointer so it can change the answers later.
    RemoteConfigTest() : remote(std::make_shared<FakeRemote>()) {
        engine::Services::SetRemoteConfig(remote);
    }
    // Runs before the base destructor and the harness teardown, so the fake is unregistered while
    // the engine still exists.
    ~RemoteConfigTest() override { engine::Services::Reset(); }
    // Whatever should be seen at creation, cached Prefs or a ready service, must be set before
    // this call.
    RemoteConfig* Create() {
        return engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    }

    std::shared_ptr<FakeRemote> remote;
};

// A cached "MAXHEL" of "40" applies from the start of the next run, before the service answers.
TEST_F(RemoteConfigTest, CachedValuesApplyAtCreation) {
    Prefs::SetString("MAXHEL", "40");
    Prefs::SetString("DBSPEED", "9.5");
    auto* rc = Create();
    EXPECT_EQ(RemoteConfig::ins(), rc);
    EXPECT_EQ(remote->starts, 1);
    // Cached values do not count as a load. The flag stays false until the service's own values
    // have been applied.
    EXPECT_FALSE(rc->isLoad);
    EXPECT_EQ(GameConfig::MAX_HEALTH, 40);
    EXPECT_FLOAT_EQ(GameConfig::DEFAULT_BOX_SPEED, 9.5f);
    EXPECT_TRUE(h.log().Contains("DBSPEED = 9.5"));
    EXPECT_TRUE(rc->gameObject()->persistent());
}

TEST_F(RemoteConfigTest, FreshValuesApplyOnceWhenReady) {
    auto* rc = Create();
    remote->values = {{"MAXHEL", "50"}, {"NATUSONG", "4"}};
    // The values are already in the fake, but three frames with ready false must not pick them up.
    h.Step(3);
    EXPECT_EQ(GameConfig::MAX_HEALTH, 30);  // not ready yet: compiled value
    remote->ready = true;
    h.Step();
    EXPECT_TRUE(rc->isLoad);
    EXPECT_EQ(GameConfig::MAX_HEALTH, 50);
    EXPECT_EQ(GameConfig::NUMBER_ADS_TO_UNLOCK_SONG, 4);
    EXPECT_EQ(Prefs::GetString("MAXHEL"), "50");  // cached for the next run

    // isLoad is already true, so this 60 is ignored and the field keeps 50 through three more
    // frames.
    remote->values["MAXHEL"] = "60";
    h.Step(3);
    EXPECT_EQ(GameConfig::MAX_HEALTH, 50);  // once per app run
}

// One row per kind: a value that does not parse, an absent one, an int given "2.5".
TEST_F(RemoteConfigTest, UnusableValuesLeaveTheFieldButReplaceTheCache) {
    Prefs::SetString("TBTAVIDEO", "9");  // an old cached value
    remote->ready = true;
    remote->values = {{"DBSIZE", "abc"}, {"MAXHEL", "2.5"}, {"disColor", "#12"}};
    Create();
    // Each field keeps its built-in value, while the raw text still goes into the cache: DBSIZE
    // stays 1.6 but "abc" is stored.
    h.Step();
    EXPECT_FLOAT_EQ(GameConfig::DEFAULT_BOX_SIZE, 1.6f);
    EXPECT_EQ(Prefs::GetString("DBSIZE"), "abc");
    EXPECT_EQ(GameConfig::MAX_HEALTH, 30);
    EXPECT_EQ(GameConfig::disableColor.R8(), 107);
    // The old cached 9 must not end up in the field: the service is ready and has no TBTAVIDEO, so
    // the result is the built-in 5.
    EXPECT_EQ(GameConfig::TIME_BETWEEN_TWO_ADS_VIDEO, 5);
    EXPECT_TRUE(Prefs::HasKey("TBTAVIDEO"));
    // The fallback "x" tells a stored empty string from a missing key, which would return "x".
    EXPECT_EQ(Prefs::GetString("TBTAVIDEO", "x"), "");  // absent remotely: cache emptied
}

TEST_F(RemoteConfigTest, ThemeColourAloneDoesNotMoveBrighterOrDarker) {
    // Copied before Create, because a ready service has its values applied during creation,
    // without a Step.
    const auto brighter = GameConfig::brighterColor;
    const auto darker = GameConfig::darkerColor;
    remote->ready = true;
    remote->values = {{"maColor", "#FF0000"}, {"buColor", "white"}};
    Create();
    EXPECT_EQ(GameConfig::mainColor, engine::Color::Red());
    EXPECT_EQ(GameConfig::buttonColor, engine::Color::White());
    EXPECT_EQ(GameConfig::brighterColor, brighter);
    EXPECT_EQ(GameConfig::darkerColor, darker);

    remote->values["daColor"] = "#00000080";
    // Called directly to load again within the same run. The last two hex digits are the alpha: 80
    // is 128.
    RemoteConfig::LoadNewConfig();
    EXPECT_EQ(GameConfig::darkerColor.A8(), 128);
}

TEST_F(RemoteConfigTest, LongKeysAreReportedAndStillUsed) {
    Prefs::SetString("A_VERY_LONG_KEY", "7");
    // The key has 15 characters, over the limit of 12. That only logs an error, and the cached "7"
    // is still returned as 7.
    EXPECT_EQ(RemoteConfig::GetRemoteInt("A_VERY_LONG_KEY", 0), 7);
    EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "ERROR : KEY IS NOT ALLOW THAN 12"));
    EXPECT_EQ(RemoteConfig::GetRemoteInt("SHORT", 3), 3);
}

TEST_F(RemoteConfigTest, SecondInstanceRemovesItself) {
    auto* first = Create();
    Create();
    // One frame is stepped before counting. The first instance must still be the one ins()
    // returns.
    h.Step();
    EXPECT_EQ(RemoteConfig::ins(), first);
    EXPECT_EQ(engine::World::Current().FindObjectsOfType<RemoteConfig>().size(), 1u);
}

}  // namespace
}  // namespace brindle::test
