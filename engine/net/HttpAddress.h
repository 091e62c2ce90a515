#pragma once
// Where an address leads: the network (http, https), a local file (file:// or a plain path), or
// nowhere we go (any other scheme, a malformed file address).
//
//   "https://host/x"          Network
//   "file:///data/a%20b.png"  LocalFile  "/data/a b.png"   (percent escapes decoded)
//   "file://localhost/a.png"  LocalFile  "/a.png"
//   "/data/a.png", "a.png"    LocalFile  as given (relative to the working folder)
//   "ftp://host/x"            Unsupported
//   "file://otherhost/a"      Unsupported (a file on another machine)
#include <string>
#include <string_view>

namespace engine {

enum class AddressKind { Network, LocalFile, Unsupported };

struct HttpAddress {
    AddressKind kind = AddressKind::Unsupported;
    std::string path;   // LocalFile: the file to read
    std::string error;  // Unsupported: why
};

HttpAddress ClassifyAddress(std::string_view url);

// Decodes %HH escapes; false for a broken escape or one that decodes to a NUL byte.
bool PercentDecode(std::string_view in, std::string& out);

}  // namespace engine
