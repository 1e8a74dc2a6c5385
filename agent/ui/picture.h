// Pictures for the agent's windows: embedded PNG files decoded into the pixels that a 32-bit
// top-down DIB section and AlphaBlend take, scaled to the display. No window decodes its own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/desktop.h"

namespace idlewick {

// Pictures larger than this on either side are refused (decoded or scaled), so hostile or
// mistaken sizes cannot ask for gigabytes.
constexpr int kMaxPictureSide = 2048;

// 32-bit pixels with premultiplied alpha, bytes B, G, R, A in memory (a uint32_t per pixel,
// 0xAARRGGBB), rows top-down: what a 32-bit top-down DIB section and AlphaBlend take.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
};

// Decodes a PNG held in memory (any colour type and bit depth; colour values as stored, no
// gamma conversion); an empty picture for anything that is not a readable PNG (truncated,
// corrupt, larger than kMaxPictureSide).
Picture DecodePng(std::span<const uint8_t> data);

// Smooth scaling to the given size: each new pixel is the area-weighted average of the
// premultiplied pixels it covers, so edges get no dark or coloured fringes. An empty picture
// stays empty; a size <= 0 or over kMaxPictureSide gives an empty picture.
Picture ScalePicture(const Picture& picture, int width, int height);

// The embedded picture `resourceId`, decoded and scaled to the given size; empty on any failure.
Picture LoadPicture(int resourceId, int width, int height);

// Puts the embedded picture, `units` × `units` 96-dpi units scaled by the display factors,
// into a window's picture control; a picture that cannot be read leaves the control empty.
void PutEmbeddedPicture(platform::WindowHandle window, int control, int resourceId, int units);

}  // namespace idlewick
