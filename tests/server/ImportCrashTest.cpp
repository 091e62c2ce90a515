// kill -9 in the middle of an import: the store is as it was before or as it is after, never in
// between, and every file it names is there with the bytes its checksum says.
#include "server/Digest.h"
#include "server/SqliteStore.h"
#include "tests/server/Child.h"
#include "tests/server/ServerFixture.h"

namespace backend::test {
namespace {

using nlohmann::json;

// What a client sees: the list, every chart and whether each named file is whole.
struct Snapshot {
    std::vector<std::string> ids;
    std::map<std::string, std::string> charts;
    bool filesWhole = true;
    std::string integrity;
};

Snapshot Read(const std::string& data) {
    Snapshot s;
    std::string error;
    auto store = SqliteStore::Open(data + "/backend.db", 1, error);
    EXPECT_NE(store, nullptr) << error;
    if (!store) return s;
    s.integrity = store->IntegrityCheck();
    const SongList list = store->Songs();
    s.ids = list.ids;
    for (const auto& entry : list.entries) {
        const json e = json::parse(entry);
        for (const auto& c : e["charts"]) {
            const std::string name = c["song_id"];
            s.charts[name] = store->Chart(name).value_or("<missing>");
        }
        for (const auto& a : e["audio"]) {
            const std::string bytes = ReadFile(data + "/media/" + a["path"].get<std::string>());
            s.filesWhole = s.filesWhole && Sha256Hex(bytes) == a["sha256"];
        }
    }
    return s;
}

TEST(ImportCrash, AKilledImportLeavesTheStoreBeforeOrAfterNeverBetween) {
    TempFolder dir;
    const std::string data = dir / "data";
    ASSERT_EQ(RunBackend({"init", data}), 0);
    MakeImportFolder(dir / "v1", 1, {"alpha", "beta"});
    // The second import replaces both songs and adds a third.
    MakeImportFolder(dir / "v2", 2, {"alpha", "beta", "gamma"});
    ASSERT_EQ(RunBackend({"import", data, dir / "v1"}), 0);
    const Snapshot before = Read(data);
    ASSERT_EQ(before.ids, (std::vector<std::string>{"alpha", "beta"}));

    struct Case {
        const char* step;
        bool committed;
    };
    for (const Case& c :
         {Case{"media-copied", false}, Case{"song-written", false}, Case{"before-commit", false},
          Case{"after-commit", true}, Case{"gc", true}}) {
        SCOPED_TRACE(c.step);
        Child import({"import", data, dir / "v2"},
                     {std::string("BRINDLE_BACKEND_CRASH_AT=") + c.step});
        ASSERT_TRUE(import.KilledBy(SIGKILL)) << import.Stderr();
        const Snapshot now = Read(data);
        EXPECT_EQ(now.integrity, "ok");
        EXPECT_TRUE(now.filesWhole);
        if (c.committed) {
            EXPECT_EQ(now.ids, (std::vector<std::string>{"alpha", "beta", "gamma"}));
            EXPECT_EQ(now.charts.at("alpha-hard"), FakeChart("alpha-hard", 2));
        } else {
            EXPECT_EQ(now.ids, before.ids);
            EXPECT_EQ(now.charts, before.charts);
        }
        // Start again from the first state for the next step.
        ASSERT_EQ(RunBackend({"import", data, dir / "v1"}), 0);
        Snapshot back = Read(data);
        // gamma, once committed, stays (imports add or replace); the others are back at v1.
        EXPECT_EQ(back.charts.at("alpha"), before.charts.at("alpha"));
    }

    // A finished import after all that: the new state, and no file left that nothing names.
    ASSERT_EQ(RunBackend({"import", data, dir / "v2"}), 0);
    const Snapshot after = Read(data);
    EXPECT_EQ(after.ids, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_TRUE(after.filesWhole);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(data + "/media/songs"))
        files += e.is_regular_file();
    EXPECT_EQ(files, 5u) << "alpha and gamma have two tracks, beta one";
}

}  // namespace
}  // namespace backend::test
