#pragma once
// CommonUITools: copies of interface templates placed under a parent, and pictures fetched
// into an image element.
//
//   auto* cell = CommonUITools::SpawnTemplate<SongCell>("SongCell", listContent);
//   StartCoroutine(CommonUITools::ImageLoad(banner, url, [] { ... }, [] { ... }));
//
// Templates are engine template names. A copy is made at world position zero, then attached
// to the parent and placed: a rectangle gets the position as its anchored position (and no
// size offset when it is stretched over its parent); a plain transform gets it as its local
// position.
#include <functional>
#include <string>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class RawImage;
}

namespace brindle {

class CommonUITools {
public:
    static engine::GameObject* SpawnTemplate(const std::string& templateName,
                                             engine::Transform* parent);
    static engine::GameObject* SpawnTemplate(const std::string& templateName,
                                             engine::Vector3 position, engine::Vector3 scale,
                                             engine::Transform* parent,
                                             bool worldPositionStays = true);
    template <typename T>
    static T* SpawnTemplate(const std::string& templateName, engine::Transform* parent,
                            bool worldPositionStays = true) {
        return ComponentOf<T>(
            SpawnTemplate(templateName, {0, 0, 0}, {1, 1, 1}, parent, worldPositionStays));
    }
    template <typename T>
    static T* SpawnTemplate(const std::string& templateName, engine::Vector3 position,
                            engine::Transform* parent, bool worldPositionStays = true) {
        return ComponentOf<T>(
            SpawnTemplate(templateName, position, {1, 1, 1}, parent, worldPositionStays));
    }
    template <typename T>
    static T* SpawnTemplate(const std::string& templateName, engine::Vector3 position,
                            engine::Vector3 scale, engine::Transform* parent,
                            bool worldPositionStays = true) {
        return ComponentOf<T>(
            SpawnTemplate(templateName, position, scale, parent, worldPositionStays));
    }
    // The placing step of the full form.
    static void SetInitProperties(engine::GameObject* obj, engine::Vector3 position,
                                  engine::Vector3 scale, engine::Transform* parent,
                                  bool worldPositionStays = true);

    // Fetches `imagePath` (an address or a file) into `rawImage`: on success the picture is
    // shown, the image's layout height follows the picture's shape and completeCb runs; on any
    // failure (no answer, not a picture) failCb runs. With showLoading the loading overlay is
    // up during the fetch.
    static engine::Routine ImageLoad(engine::RawImage* rawImage, std::string imagePath,
                                     std::function<void()> completeCb = nullptr,
                                     std::function<void()> failCb = nullptr,
                                     bool showLoading = false);

    // The loading overlay that ImageLoad raises (true) and lowers (false). The screens above
    // these helpers set it when they register their templates; while it is empty a fetch shows
    // no overlay.
    static inline std::function<void(bool)> loadingOverlay;

private:
    template <typename T>
    static T* ComponentOf(engine::GameObject* go) {
        return go ? go->GetComponent<T>() : nullptr;
    }
};

}  // namespace brindle
