#pragma once
// Safe areas of notched phones. This platform has no notch: IsIphoneX is false and both
// components leave their element where it is. They stay on the interface objects so that a
// port to a notched phone only has to answer IsIphoneX.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Canvas;
}

namespace brindle {

class ThisPlatform {
public:
    static bool IsIphoneX() { return false; }
};

// Moves its element below the top notch and adds the header strip "CanvasHeaderIphoneX".
class IphoneXTop : public engine::Component {
public:
    engine::Ref<engine::Canvas> canvas;
    bool isCreateHeader = true;
    void Start() override;
};

// Raises its element by MARGIN_BOTTOM above the home indicator.
class IphoneXBottom : public engine::Component {
public:
    static constexpr float MARGIN_BOTTOM = 30;  // canvas units
    void Start() override;
};

}  // namespace brindle
