#pragma once
// ShareSheet: hands a picture, a text and a link to the device's share sheet.
//
// The desktop share sheet (LocalShareSheet) has no sheet to open: it keeps the picture where a
// desktop user looks for pictures and shows it. It copies the file into a "Brindle" folder of
// the user's pictures folder (Paths::PicturesPath, XDG) under a name of its own
// ("Brindle-3.png": the capture file is overwritten by the next share, the copy stays), tells
// where (ShareOutcome::keptAt, for the game to show the player), logs text and link, and opens
// the copy with the desktop's viewer through the URL opener's file path (setting
// "share.open_viewer", true by default). A text without a file is only logged. A file that does
// not exist fails the share (logged) rather than sharing a missing picture; a copy that cannot
// be written fails it too, leaving no part of a copy behind.
#include <string>

namespace engine {

struct ShareOutcome {
    bool handed = false;  // the share went out (on a desktop: the picture was kept)
    std::string keptAt;   // where a copy of the picture now is; "" when none was kept
    explicit operator bool() const { return handed; }
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // filePath may be empty (text only); link may be empty.
    virtual ShareOutcome Share(const std::string& filePath, const std::string& text,
                               const std::string& link = {}) = 0;
};

class LocalShareSheet : public ShareSheet {
public:
    static constexpr const char* FOLDER = "Brindle";  // under the pictures folder
    static constexpr const char* SETTING_OPEN_VIEWER = "share.open_viewer";
    ShareOutcome Share(const std::string& filePath, const std::string& text,
                       const std::string& link = {}) override;
    // Where the last shared file was kept; "" before any.
    const std::string& lastCopy() const { return lastCopy_; }

private:
    std::string lastCopy_;
};

}  // namespace engine
