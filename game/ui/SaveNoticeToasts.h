#pragma once
// Tells the player when progress stops reaching the disk, when it reaches it again, and what
// was recovered from a damaged store. The engine's store and save files raise the notices
// (engine::SaveStatus); this kept object shows each one once as a toast, one after another,
// as soon as a scene has a place for toasts, and writes it to the log.
#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/io/SaveStatus.h"

namespace brindle {

class ToastHolder;

class SaveNoticeToasts : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "SaveNoticeToasts";

    // The one kept instance (made on the first call; later calls find it).
    static SaveNoticeToasts* Place();
    // The player's words for a notice.
    static std::string TextFor(const engine::SaveNotice& notice);

    void Update() override;
    size_t waiting() const { return waiting_.size(); }

private:
    void ShowNext();
    std::deque<std::string> waiting_;
    bool showing_ = false;
    engine::Ref<ToastHolder> holder_;  // where the toast on screen is: gone with its scene
};

}  // namespace brindle
