#pragma once
// CustomDebug: the download cache's log writer. Each line goes to the debug log (marked
// " VexaDebug ") and into a class-wide document that a debug screen can show or save.
#include <string>
#include <string_view>

namespace brindle {

class CustomDebug {
public:
    static void Log(std::string_view text);
    static const std::string& Document() { return document(); }
    static void ClearDocument() { document().clear(); }

private:
    static std::string& document() {
        static std::string doc;
        return doc;
    }
};

}  // namespace brindle
