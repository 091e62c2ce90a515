#pragma once
// StringUtilsText: the text half of StringUtils beside its accent folding (which lives in
// game/catalogue/StringUtils.h and is inherited here, so StringUtilsText::convertToUnSign3
// works too). As a component it fills its listed labels with their own object names on its
// first frame (placeholder captions of unfinished screens).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/util/StringUtils.h"

namespace engine {
class Text;
}

namespace brindle {

class StringUtilsText : public engine::Component, public StringUtils {
public:
    // The song list screen's network error notice.
    static constexpr const char* NOTICE_ERROR_WRONG = "Mạng làm sao thế nhể, vui lòng thử lại sau!";

    std::vector<engine::Ref<engine::Text>> tranlateText;

    // As CommonFunction::getNumberDot: rounded, digits grouped in the device's culture.
    static std::string getNumberDot(double number);

    void Start() override;
};

}  // namespace brindle
