#pragma once
// What the command line does to a data folder: create it, import composed songs, manage
// banners. Each change is one store transaction; the files it needs under media/ are written
// (content-addressed, through a temporary name) before it commits and the ones nothing refers
// to any more are removed after, so a process killed at any moment leaves the store as it was
// before or as it is after, and every file the store names exists.
//
// An import folder holds "online.json" ({"songs": [...], "banners": [...]}, see server/README.md)
// with the charts under "Level/", the audio under "MusicData/" and the pictures it names.
#include <cstdint>
#include <string>
#include <vector>

#include "server/Config.h"
#include "server/Store.h"

namespace backend {

constexpr const char* IMPORT_INDEX = "online.json";

// Creates DIR, DIR/media and a fresh store, and writes DIR/backend.json with new keys. Refuses a
// folder that already has a backend.json (its keys are in use by game builds).
bool InitDataDir(const std::string& dataDir, Config& created, std::string& error);

struct ImportSummary {
    int songs = 0;
    int banners = 0;
    int64_t revision = 0;
};
bool ImportFolder(const std::string& dataDir, const std::string& folder, ImportSummary& summary,
                  std::string& error);

// `banner.image` is a picture file to copy under media/banners/ or an http(s) address.
bool AddBanner(const std::string& dataDir, Banner banner, std::string& error);
// How many were removed; -1 on error.
int RemoveBanner(const std::string& dataDir, const std::string& id, const std::string& gameId,
                 std::string& error);
bool ListBanners(const std::string& dataDir, std::vector<Banner>& out, std::string& error);

// Checks a banner's fields as the service will hand them out: slot and game ids, an http(s)
// link, a caption of at most 200 bytes without control characters.
bool CheckBanner(const Banner& banner, std::string& error);

}  // namespace backend
