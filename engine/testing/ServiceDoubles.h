#pragma once
// Stand-ins for the platform services a test must not really use (a browser, an image viewer):
// they answer as the desktop ones would and keep what they were asked.
//
//   auto opener = std::make_shared<engine::RecordingUrlOpener>();
//   engine::Services::SetUrls(opener);
//   ... a tap on a banner ...
//   EXPECT_EQ(opener->opened, std::vector<std::string>{"https://brindle.example/x"});
#include <string>
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine {

// Applies the real checks (a refused address is refused here too) and records what the
// desktop opener would have started: `opened` for web addresses, `files` for picture files.
class RecordingUrlOpener : public UrlOpener {
public:
    std::vector<std::string> opened;  // web addresses, in order
    std::vector<std::string> files;   // picture paths, in order
    int refused = 0;

    bool Open(const std::string& url) override {
        if (!IsSafeWebAddress(url)) return ++refused, false;
        opened.push_back(url);
        return true;
    }
    bool OpenFile(const std::string& path) override {
        if (PictureFileAddress(path).empty()) return ++refused, false;
        files.push_back(path);
        return true;
    }
};

}  // namespace engine
