#pragma once
// Banner pictures for the backend's cross-promotion banners: a wide strip drawn from an online
// song's style and seed (a record, the song's beat as bars, a few notes), written as PNG.
#include <cstdint>
#include <vector>

#include "tools/songforge/SongPlan.h"

namespace songforge {

constexpr int BANNER_WIDTH = 640;   // pixels
constexpr int BANNER_HEIGHT = 100;  // pixels

std::vector<uint8_t> MakeBannerPng(const SongPlan& plan, int width = BANNER_WIDTH,
                                   int height = BANNER_HEIGHT);
// RGBA, 8 bits a channel, rows top to bottom; stored (uncompressed) deflate blocks.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace songforge
