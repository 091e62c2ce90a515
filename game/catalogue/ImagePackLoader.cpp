/*
 * Tries ImageDownloader::loadImage once at start and logs the outcome; a failed load leaves the
 * raw image's texture unchanged.
 */
#include "game/catalogue/ImagePackLoader.h"

#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "game/catalogue/ImageDownloader.h"

namespace brindle {

void ImagePackLoader::Start() {
    const bool loaded = ImageDownloader::loadImage(image.get(), IMAGE_NAME);
    engine::Log::Info(std::string("Load image:") + (loaded ? "True" : "False"));
}

}  // namespace brindle
