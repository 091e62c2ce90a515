/*
 * Turns a share into a log line and, when a file is given, a numbered copy in a folder under the
 * user's pictures. Share checks the source, makes the folder, finds a free name and copies the
 * bytes; a step that fails logs and returns a default outcome, which converts to false. Only after
 * the copy is written are lastCopy_ updated and the viewer asked to open it.
 */
#include "engine/services/ShareSheet.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Settings.h"
#include "engine/services/Services.h"
#include "engine/services/UrlOpener.h"

namespace engine {
namespace {

constexpr int kMaxCopies = 100000;  // names tried before giving up

std::string WithLink(const std::string& text, const std::string& link) {
    return link.empty() ? "\"" + text + "\"" : "\"" + text + "\" " + link;
}

}  // namespace

ShareOutcome LocalShareSheet::Share(const std::string& filePath, const std::string& text,
                                    const std::string& link) {
    // A share of text alone succeeds with keptAt empty and leaves lastCopy_ as it was.
    if (filePath.empty()) {
        Log::Infof("Share: {}", WithLink(text, link));
        return {true, {}};
    }
    if (!Files::IsFile(filePath)) {
        Log::Errorf("Share: nothing to share, {} is not a file", filePath);
        return {};
    }
    std::filesystem::path src(filePath);
    const std::string folder = Paths::Join(Paths::PicturesPath(), FOLDER);
    if (!Files::MakeDirs(folder)) {
        Log::Errorf("Share: cannot make the folder {}", folder);
        return {};
    }
    std::string target;
    // Takes the first gap: with shot-1.png and shot-3.png present, shot.png is kept as shot-2.png.
    for (int n = 1; n <= kMaxCopies && target.empty(); ++n) {
        std::string name = src.stem().string() + "-" + std::to_string(n) + src.extension().string();
        std::string candidate = Paths::Join(folder, name);
        if (!Files::Exists(candidate)) target = candidate;
    }
    if (target.empty()) {
        Log::Errorf("Share: {} is full", folder);
        return {};
    }
    auto bytes = Files::ReadBytes(filePath);
    // WriteBytes goes through a temporary file: a failed copy leaves nothing under the name.
    if (!bytes || !Files::WriteBytes(target, *bytes)) {
        Log::Errorf("Share: could not keep a copy of {} in {}", filePath, folder);
        return {};
    }
    lastCopy_ = target;
    Log::Infof("Share: {} with {}", WithLink(text, link), target);
    // The outcome is already settled by the copy; nothing OpenFile returns feeds into it.
    if (Settings::GetBool(SETTING_OPEN_VIEWER, true)) Services::Urls().OpenFile(target);
    return {true, target};
}

}  // namespace engine
