#pragma once
// ShareSheet: hands a picture and a text to the device's share sheet.
//
// The desktop share sheet (LocalShareSheet) keeps what was shared: it copies the file into the
// "Shared" folder of the persistent data folder under a name of its own (the capture file is
// overwritten by the next share; the copy stays), and logs the text and where the copy is.
// A text without a file is only logged. A file that does not exist fails the share (false,
// logged) rather than sharing a missing picture.
#include <string>

namespace engine {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // filePath may be empty (text only). True when the share was handed over.
    virtual bool Share(const std::string& filePath, const std::string& text) = 0;
};

class LocalShareSheet : public ShareSheet {
public:
    static constexpr const char* FOLDER = "Shared";
    bool Share(const std::string& filePath, const std::string& text) override;
    // Where the last shared file was kept; "" before any.
    const std::string& lastCopy() const { return lastCopy_; }

private:
    std::string lastCopy_;
};

}  // namespace engine
