// The search by song name and singer: without accents or letter case, narrowing from the last
// result while the key grows, and each song listed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/SongSearch.h"

namespace {

using brindle::Song;
using brindle::SongRef;
using brindle::SongSearch;
using Ids = std::vector<std::string>;

SongRef Make(const std::string& id, const std::string& name, const std::string& singer) {
    return std::make_shared<Song>(id, "", name, singer, false, false, true, true);
}

Ids IdsOf(const std::vector<SongRef>& songs) {
    Ids ids;
    for (const auto& s : songs) ids.push_back(s->id);
    return ids;
}

class SongSearchTest : public ::testing::Test {
protected:
    SongSearchTest() {
        search.SetSource({
            Make("vu-hoi", "Đêm Vũ Hội Đom Đóm", "Ốc Bươu"),
            Make("em-oi", "Em Ơi Lên Phố", "Tí Hon"),
            Make("binh-minh", "Bình Minh Vô Tận", "Đom Đóm Đêm"),
            Make("dem-dem", "Đêm Đêm", "Ca Sĩ Đêm"),  // name and singer both match "dem"
            Make("oi-troi", "Ôi Trời", "Em Gái"), Make("plain", "Plain Song", "Nobody"),
            nullptr,  // a hole in the list is left out
        });
    }
    SongSearch search;
};

TEST_F(SongSearchTest, AccentsAndCaseDoNotMatter) {
    const struct Case {
        const char* key;
        Ids found;
    } cases[] = {
        {"dem", {"vu-hoi", "dem-dem", "binh-minh"}},  // names first, then singers
        {"Đêm", {"vu-hoi", "dem-dem", "binh-minh"}},  // the accented key finds the plain form
        {"ĐÊM", {"vu-hoi", "dem-dem", "binh-minh"}},
        {"DEM", {"vu-hoi", "dem-dem", "binh-minh"}},
        {"đom đóm", {"vu-hoi", "binh-minh"}},
        {"oc buou", {"vu-hoi"}},  // a singer
        {"plain song", {"plain"}},
        {"plain song and a key longer than any name", {}},
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        search.ClearLastKey();
        EXPECT_EQ(IdsOf(search.Search(c.key)), c.found);
        EXPECT_EQ(IdsOf(search.listSongsSearched()), c.found);
    }
}

TEST_F(SongSearchTest, AGrowingKeyNarrowsTheLastResult) {
    EXPECT_EQ(IdsOf(search.Search("em")),
              (Ids{"vu-hoi", "em-oi", "dem-dem", "binh-minh", "oi-troi"}));
    EXPECT_EQ(search.lastScanned(), 6u);
    EXPECT_EQ(search.lastSearchKey(), "em");

    // "em oi" contains "em": only the five songs "em" found are looked at.
    EXPECT_EQ(IdsOf(search.Search("em oi")), Ids{"em-oi"});
    EXPECT_EQ(search.lastScanned(), 5u);
    // "oi" does not contain "em oi": the whole list again.
    EXPECT_EQ(IdsOf(search.Search("oi")), (Ids{"vu-hoi", "em-oi", "oi-troi"}));  // "Hội" too
    EXPECT_EQ(search.lastScanned(), 6u);
    EXPECT_EQ(search.lastSearchKey(), "oi");

    // The key is kept accent-free but with its case, as typed.
    search.Search("Ơi");
    EXPECT_EQ(search.lastSearchKey(), "Oi");
    EXPECT_EQ(search.lastScanned(), 6u) << "\"Oi\" does not contain \"oi\"";
}

TEST_F(SongSearchTest, TheTogglesResetTheNarrowing) {
    search.Search("em");
    search.Search("em oi");
    search.ClearLastKey();  // what either search toggle does
    EXPECT_TRUE(search.lastSearchKey().empty());
    EXPECT_EQ(IdsOf(search.Search("em oi")), Ids{"em-oi"});
    EXPECT_EQ(search.lastScanned(), 6u) << "from the whole list";
}

TEST_F(SongSearchTest, ASongMatchingByNameAndSingerIsListedOnceAmongTheNames) {
    auto found = IdsOf(search.Search("dem dem"));
    EXPECT_EQ(found, Ids{"dem-dem"});
    found = IdsOf(search.Search("dem"));
    EXPECT_EQ(std::count(found.begin(), found.end(), "dem-dem"), 1);
    EXPECT_EQ(found[1], "dem-dem") << "with the name matches";
}

TEST(SongSearch, AnEmptyCatalogueFindsNothing) {
    SongSearch search;
    EXPECT_TRUE(search.Search("dem").empty());
    search.SetSource({});
    EXPECT_TRUE(search.Search("").empty());
    EXPECT_EQ(search.sourceSize(), 0u);
}

}  // namespace
