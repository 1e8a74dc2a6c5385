#include "ui/picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/message_window.h"
#include "platform/resources.h"
#include "ui/display.h"

namespace idlewick {

namespace {

// Ancillary chunks that libpng keeps in memory (texts, colour profiles) may not grow past this;
// the agent's pictures have none worth a megabyte.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;

struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) png_error(png, "truncated");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng's own handlers print to stderr; for the agent a bad picture is simply an empty one.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Owns libpng's read structures.
class PngReader {
public:
    PngReader() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
        if (png_ != nullptr) info_ = png_create_info_struct(png_);
    }
    ~PngReader() {
        if (png_ != nullptr)
            png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

uint32_t Premultiply(uint32_t channel, uint32_t alpha) { return (channel * alpha + 127) / 255; }

// Reads the whole image as 8-bit B, G, R, A bytes into picture. A libpng error jumps back to
// the setjmp here; nothing in this frame has a destructor, so the jump skips no clean-up (the
// structures belong to the caller's PngReader, the pixels to the caller's Picture).
bool ReadPixels(png_structp png, png_infop info, MemorySource* source, Picture& picture) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;

    png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_read_fn(png, source, ReadFromMemory);
    png_read_info(png, info);

    // Every colour type and depth becomes 8-bit B, G, R, A: palettes, low depths and tRNS
    // expand, 16 bits scale down with rounding, grey spreads over the three colours.
    const int colourType = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png, info, PNG_INFO_tRNS) == 0) {
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != width * 4) {
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<size_t>(width) * height, 0);
    // An interlaced image fills its rows over several passes, each on top of the last.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reinterpret_cast<png_bytep>(&picture.pixels[y * width]), nullptr);
        }
    }
    // The rest of the file too: a file cut short after its pixels is not a readable PNG either.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

Picture DecodePng(std::span<const uint8_t> data) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return {};
    PngReader reader;
    if (!reader.ready()) return {};
    MemorySource source{data.data(), data.size(), 0};
    Picture picture;
    if (!ReadPixels(reader.png(), reader.info(), &source, picture)) return {};

    for (uint32_t& pixel : picture.pixels) {
        uint8_t bytes[4];  // B, G, R, A as libpng wrote them
        std::memcpy(bytes, &pixel, sizeof(bytes));
        const uint32_t alpha = bytes[3];
        pixel = alpha << 24 | Premultiply(bytes[2], alpha) << 16 |
                Premultiply(bytes[1], alpha) << 8 | Premultiply(bytes[0], alpha);
    }
    return picture;
}

namespace {

// How the cells of one axis overlap when `from` cells are stretched over `to` cells. On a grid
// of from x to units, old cell i spans [i * to, (i + 1) * to) and new cell j spans
// [j * from, (j + 1) * from); the overlaps are whole numbers and each new cell's add up to from.
struct Overlap {
    int first = 0;             // the first old cell under the new one
    std::vector<int> weights;  // units shared with old cells first, first + 1, ...
};

std::vector<Overlap> Overlaps(int from, int to) {
    std::vector<Overlap> result(to);
    for (int j = 0; j < to; ++j) {
        const int64_t start = int64_t{j} * from;
        const int64_t end = start + from;
        Overlap& overlap = result[j];
        overlap.first = static_cast<int>(start / to);
        for (int64_t i = overlap.first; i * to < end; ++i) {
            const int64_t shared = std::min(end, (i + 1) * to) - std::max(start, i * to);
            overlap.weights.push_back(static_cast<int>(shared));
        }
    }
    return result;
}

}  // namespace

Picture ScalePicture(const Picture& picture, int width, int height) {
    const bool consistent = picture.width > 0 && picture.height > 0 &&
                            picture.pixels.size() == size_t{static_cast<uint32_t>(picture.width)} *
                                                         static_cast<uint32_t>(picture.height);
    if (!consistent || width <= 0 || height <= 0 || width > kMaxPictureSide ||
        height > kMaxPictureSide) {
        return {};
    }
    const int oldWidth = picture.width;
    const int oldHeight = picture.height;
    const std::vector<Overlap> across = Overlaps(oldWidth, width);
    const std::vector<Overlap> down = Overlaps(oldHeight, height);

    // Across first, keeping the weighted sums (at most 255 x oldWidth) per channel, then down;
    // one rounding at the end. Channels are summed separately in their premultiplied form.
    std::vector<uint32_t> rows(static_cast<size_t>(width) * oldHeight * 4);
    for (int y = 0; y < oldHeight; ++y) {
        const uint32_t* source = &picture.pixels[static_cast<size_t>(y) * oldWidth];
        uint32_t* sums = &rows[static_cast<size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const Overlap& overlap = across[x];
            for (size_t k = 0; k < overlap.weights.size(); ++k) {
                const uint32_t pixel = source[overlap.first + k];
                for (int c = 0; c < 4; ++c) {
                    sums[x * 4 + c] += overlap.weights[k] * (pixel >> (8 * c) & 0xFF);
                }
            }
        }
    }

    Picture scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.pixels.resize(static_cast<size_t>(width) * height);
    const uint64_t area = uint64_t{static_cast<uint32_t>(oldWidth)} * oldHeight;
    for (int y = 0; y < height; ++y) {
        const Overlap& overlap = down[y];
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                uint64_t sum = 0;
                for (size_t k = 0; k < overlap.weights.size(); ++k) {
                    const size_t row = overlap.first + k;
                    sum += uint64_t{static_cast<uint32_t>(overlap.weights[k])} *
                           rows[(row * width + x) * 4 + c];
                }
                pixel |= static_cast<uint32_t>((sum + area / 2) / area) << (8 * c);
            }
            scaled.pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    }
    return scaled;
}

Picture LoadPicture(int resourceId, int width, int height) {
    return ScalePicture(DecodePng(platform::EmbeddedData(resourceId)), width, height);
}

void PutEmbeddedPicture(platform::WindowHandle window, int control, int resourceId, int units) {
    // An empty picture clears the control, so a window that changes its picture never keeps
    // the one before.
    const Picture picture = LoadPicture(resourceId, ScaleX(units), ScaleY(units));
    platform::SetControlPicture(window, control, picture.width, picture.height, picture.pixels);
}

}  // namespace idlewick
