#include "engine/services/ShareSheet.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace engine {
namespace {

constexpr int kMaxCopies = 100000;  // names tried before giving up

}  // namespace

bool LocalShareSheet::Share(const std::string& filePath, const std::string& text) {
    if (filePath.empty()) {
        Log::Infof("Share: \"{}\"", text);
        return true;
    }
    if (!Files::IsFile(filePath)) {
        Log::Errorf("Share: nothing to share, {} is not a file", filePath);
        return false;
    }
    std::filesystem::path src(filePath);
    const std::string folder = Paths::Join(Paths::PersistentDataPath(), FOLDER);
    if (!Files::MakeDirs(folder)) return false;
    std::string target;
    for (int n = 1; n <= kMaxCopies && target.empty(); ++n) {
        std::string name = src.stem().string() + "-" + std::to_string(n) + src.extension().string();
        std::string candidate = Paths::Join(folder, name);
        if (!Files::Exists(candidate)) target = candidate;
    }
    if (target.empty()) {
        Log::Errorf("Share: {} is full", folder);
        return false;
    }
    auto bytes = Files::ReadBytes(filePath);
    if (!bytes || !Files::WriteBytes(target, *bytes)) {
        Log::Errorf("Share: could not keep a copy of {}", filePath);
        return false;
    }
    lastCopy_ = target;
    Log::Infof("Share: \"{}\" with {}", text, target);
    return true;
}

}  // namespace engine
