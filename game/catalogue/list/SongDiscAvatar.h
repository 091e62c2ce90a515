#pragma once
// SongDiscAvatar: which disc picture a song shows. One per scene, reachable as
// SongDiscAvatar::ins() once it has woken. listId holds id fragments and listAvatar the
// pictures (art resource names) beside them: a song gets the picture of the first fragment its
// id contains, and the first picture when none does.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace brindle {

class SongDiscAvatar : public engine::Component {
public:
    static SongDiscAvatar* ins() { return ins_.get(); }

    std::vector<std::string> listId;      // id fragments
    std::vector<std::string> listAvatar;  // art names, parallel to listId

    void Awake() override { ins_ = this; }
    void OnDestroy() override;

    // The picture for `songId`; "" when the lists are empty.
    std::string getAvatar(std::string_view songId) const;
    static std::string Pick(const std::vector<std::string>& ids,
                            const std::vector<std::string>& avatars, std::string_view songId);

private:
    static inline engine::Ref<SongDiscAvatar> ins_;
};

}  // namespace brindle
