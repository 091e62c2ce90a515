/*
 * Fills the listed labels with their objects' names, skipping empty references, and passes number
 * formatting on to CommonFunction.
 */
#include "game/util/StringUtilsText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/util/CommonFunction.h"

namespace brindle {

std::string StringUtilsText::getNumberDot(double number) {
    return CommonFunction::getNumberDot(number);
}

void StringUtilsText::Start() {
    for (auto& label : tranlateText)
        if (label) label->text = label->gameObject()->name();
}

}  // namespace brindle
