/*
 * Checks that DecodePng turns PNG bytes into premultiplied pixels packed with alpha in the top
 * byte and red, green and blue below it, that ScalePicture averages by area, and that LoadPicture
 * decodes and scales an embedded resource of the simulated program. The PNG inputs are written by
 * libpng from a PngFile description through WritePng and Encode. WithHeader then rewrites the IHDR
 * fields of such a file and recomputes the checksum, so that the decoder accepts a header that the
 * pixel data does not match. Every failure is reported with the case name that the loops stream
 * in.
 */
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "resources/resource_ids.h"
#include "sim_fixture.h"
#include "ui/picture.h"

namespace idlewick {
namespace {

// The span borrows the string's buffer, so the string must outlive it. A temporary such as
// Encode(...) passed straight into DecodePng lives until the end of that full expression.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Copies the resource bytes into a string. A resource without data gives an empty string.
std::string EmbeddedText(int resourceId) {
    const std::span<const uint8_t> data = platform::EmbeddedData(resourceId);
    return {reinterpret_cast<const char*>(data.data()), data.size()};
}

// Every colour channel at most the alpha: the pixels are premultiplied.
bool Premultiplied(const Picture& picture) {
    for (const uint32_t pixel : picture.pixels) {
        // The top byte is alpha and the three bytes below it are the colour channels. An empty
        // picture passes, because the loop never runs.
        const uint32_t alpha = pixel >> 24;
        if ((pixel >> 16 & 0xFF) > alpha || (pixel >> 8 & 0xFF) > alpha || (pixel & 0xFF) > alpha)
            return false;
    }
    return true;
}

// Counts the pixels whose top byte equals alpha exactly. A test uses it to show that both fully
// transparent and fully opaque pixels exist.
int CountAlpha(const Picture& picture, uint32_t alpha) {
    int count = 0;
    for (const uint32_t pixel : picture.pixels) count += (pixel >> 24) == alpha ? 1 : 0;
    return count;
}

Picture Uniform(int width, int height, uint32_t pixel) {
    // The pixel count is computed in size_t, so width * height cannot overflow int.
    return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, pixel)};
}

// --- small PNG files written by libpng's own writer

struct PngFile {
    // The defaults describe a 1 x 1, 8-bit RGB image. The builders below change only what a case
    // sets.
    int width = 1;
    int height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<uint8_t> samples;  // the rows as PNG stores them: packed, 16 bits big-endian
    bool interlaced = false;
    // PLTE entries. The chunk is written only when this is non-empty.
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;  // tRNS of a palette image
    bool transparentGrey = false;       // tRNS of a grey image: the grey value in `grey`
    uint16_t grey = 0;
};

// The samples must already be packed the way IHDR describes them. Encode divides them evenly into
// height rows.
PngFile Png(int width, int height, int colourType, int bitDepth, std::vector<uint8_t> samples) {
    PngFile file;
    file.width = width;
    file.height = height;
    file.colourType = colourType;
    file.bitDepth = bitDepth;
    file.samples = std::move(samples);
    return file;
}

PngFile WithPalette(PngFile file, std::vector<png_color> palette, std::vector<uint8_t> alpha) {
    file.palette = std::move(palette);
    file.paletteAlpha = std::move(alpha);
    return file;
}

PngFile WithTransparentGrey(PngFile file, uint16_t grey) {
    file.transparentGrey = true;
    file.grey = grey;
    return file;
}

// libpng's write callback. The io pointer is the std::string that WritePng registers with
// png_set_write_fn.
void AppendToString(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

bool WritePng(png_structp png, png_infop info, const PngFile& file, png_bytepp rows,
              std::string* out) {
    // When libpng hits an error it longjmps back here with a non-zero value, and the function
    // returns false. Encode still destroys the write structs either way.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, out, AppendToString, nullptr);
    png_set_IHDR(png, info, file.width, file.height, file.bitDepth, file.colourType,
                 file.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An empty palette writes no PLTE chunk, so palette images need WithPalette.
    if (!file.palette.empty()) {
        png_set_PLTE(png, info, file.palette.data(), static_cast<int>(file.palette.size()));
    }
    if (!file.paletteAlpha.empty()) {
        png_set_tRNS(png, info, file.paletteAlpha.data(),
                     static_cast<int>(file.paletteAlpha.size()), nullptr);
    }
    // For grey images tRNS carries the one transparent grey level in the gray field. It is written
    // only when transparentGrey is set.
    png_color_16 transparent = {};
    transparent.gray = file.grey;
    if (file.transparentGrey) png_set_tRNS(png, info, nullptr, 0, &transparent);
    // libpng requires this order: the header and chunks before the rows, and png_write_end after
    // them.
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

std::string Encode(const PngFile& file) {
    // Row length is the sample count divided by the height. For example, 12 samples of a 2 x 2 RGB
    // image give 6 bytes per row.
    const size_t rowBytes = file.samples.size() / file.height;
    std::vector<png_bytep> rows;
    for (int y = 0; y < file.height; ++y) {
        rows.push_back(const_cast<png_bytep>(&file.samples[y * rowBytes]));
    }
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool written = WritePng(png, info, file, rows.data(), &out);
    // The structs are freed whether or not writing succeeded. A failure still returns whatever
    // bytes were appended.
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written);
    return out;
}

// The file with the IHDR fields replaced and its checksum made right again, so that libpng
// believes the header and meets data that does not fit it.
std::string WithHeader(std::string png, uint32_t width, uint32_t height, uint8_t bitDepth,
                       uint8_t colourType, uint8_t interlace = 0) {
    // The 13 IHDR data bytes in big-endian order: width, height, depth, colour type, compression
    // 0, filter 0, and then interlace.
    const uint8_t fields[13] = {uint8_t(width >> 24),
                                uint8_t(width >> 16),
                                uint8_t(width >> 8),
                                uint8_t(width),
                                uint8_t(height >> 24),
                                uint8_t(height >> 16),
                                uint8_t(height >> 8),
                                uint8_t(height),
                                bitDepth,
                                colourType,
                                0,
                                0,
                                interlace};
    // The 8-byte signature and the 4-byte length put the type at offset 12 and the data at offsets
    // 16 to 28.
    png.replace(16, 13, reinterpret_cast<const char*>(fields), 13);  // after "IHDR" at 12
    // A PNG chunk CRC covers the type and the data, 4 + 13 = 17 bytes. zlib's crc32 started from 0
    // is the same CRC that PNG uses.
    const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    // The CRC is stored big-endian in the four bytes after the data, at offsets 29 to 32.
    const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    png.replace(29, 4, crcBytes, 4);
    return png;
}

// --- decoding

struct DecodeCase {
    const char* name;
    PngFile file;
    std::vector<uint32_t> expected;
};

// Worked palette case: the 2-bit indices 00, 10, 01 select red, green and blue. Red gets tRNS
// alpha 128, so 255 * 128 / 255 gives 0x80800000. Green has no tRNS entry and stays opaque. Blue
// gets alpha 0, so every channel is 0. In the RGBA case, 128 * 51 / 255 = 25.6 becomes 0x1A, which
// shows that premultiplying rounds.
TEST(DecodePng, EveryColourTypeAndDepthGivesPremultipliedBgra) {
    const std::vector<DecodeCase> cases = {
        {"grey and alpha, 8 bits",
         Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 128, 255, 0}),
         {0x80646464, 0x00000000}},
        {"grey and alpha, 16 bits",
         Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFF, 0xFF, 0x80, 0x80, 0x12, 0xFF, 0xFF, 0xFF}),
         {0x80808080, 0xFF131313}},
        {"grey, 1 bit",
         Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, {0b10100000}),
         {0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}},
        {"grey, 8 bits, one value transparent",
         WithTransparentGrey(Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 90}), 7),
         {0x00000000, 0xFF5A5A5A}},
        {"RGB, 8 bits",
         Png(2, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 255, 128, 0}),
         {0xFF0A141E, 0xFFFF8000}},
        // 16-bit samples scale to 8 bits with rounding: 0x12FF is 18.97 of 255.
        {"RGB, 16 bits",
         Png(1, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0x80, 0x80, 0x12, 0xFF}),
         {0xFFFF8013}},
        {"RGBA, 8 bits",
         Png(2, 1, PNG_COLOR_TYPE_RGBA, 8, {255, 128, 0, 51, 0, 0, 255, 255}),
         {0x33331A00, 0xFF0000FF}},
        {"palette of 2 bits with alpha",
         WithPalette(Png(3, 1, PNG_COLOR_TYPE_PALETTE, 2, {0b00100100}),
                     {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}}, {128, 0}),
         {0x80800000, 0xFF00FF00, 0x00000000}},
    };
    // Each case is encoded with libpng and decoded again. The stated width and height must come
    // back as well as the pixels.
    for (const DecodeCase& c : cases) {
        const Picture picture = DecodePng(Bytes(Encode(c.file)));
        EXPECT_EQ(picture.width, c.file.width) << c.name;
        EXPECT_EQ(picture.height, c.file.height) << c.name;
        EXPECT_EQ(picture.pixels, c.expected) << c.name;
    }
}

TEST(DecodePng, InterlacedRowsComeOutWhole) {
    // 11 x 9 is no multiple of Adam7's 8 x 8 block, so some passes end in partial blocks.
    PngFile file = Png(11, 9, PNG_COLOR_TYPE_RGBA, 8, {});
    std::vector<uint32_t> expected;
    for (int y = 0; y < file.height; ++y) {
        for (int x = 0; x < file.width; ++x) {
            // x * 20 and y * 25 reach at most 200, so no channel wraps around.
            const uint8_t red = uint8_t(x * 20), green = uint8_t(y * 25);
            file.samples.insert(file.samples.end(), {red, green, 100, 255});
            // Alpha is 255, so premultiplying leaves red, green and blue 100 (0x64) unchanged.
            expected.push_back(0xFF000064u | uint32_t{red} << 16 | uint32_t{green} << 8);
        }
    }
    // The same samples must decode to the same pixels with and without interlacing.
    for (const bool interlaced : {false, true}) {
        file.interlaced = interlaced;
        const Picture picture = DecodePng(Bytes(Encode(file)));
        EXPECT_EQ(picture.pixels, expected) << (interlaced ? "interlaced" : "not interlaced");
    }
}

TEST(DecodePng, AnythingButAReadablePngIsEmpty) {
    const std::string png = Encode(Png(2, 2, PNG_COLOR_TYPE_RGB, 8, std::vector<uint8_t>(12, 77)));
    // This guard shows the untouched file decodes. Each empty result below is therefore caused by
    // its own damage.
    ASSERT_FALSE(DecodePng(Bytes(png)).empty());
    std::string damaged = png;
    damaged[png.size() - 20] ^= 0x01;  // inside IDAT: its checksum no longer fits
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no bytes", ""},
        {"the signature alone", png.substr(0, 8)},
        {"another format", "GIF89a\x01\x00\x01\x00\x80\x00\x00"},
        {"cut inside the header", png.substr(0, 20)},
        {"cut inside the pixel data", png.substr(0, png.size() - 20)},
        {"cut before its end chunk", png.substr(0, png.size() - 12)},
        {"a damaged byte", damaged},
        {"no width", WithHeader(png, 0, 2, 8, PNG_COLOR_TYPE_RGB)},
        {"wider than a picture may be",
         WithHeader(png, kMaxPictureSide + 1, 2, 8, PNG_COLOR_TYPE_RGB)},
        {"absurdly large", WithHeader(png, 100000, 100000, 8, PNG_COLOR_TYPE_RGB)},
        {"a depth that does not exist", WithHeader(png, 2, 2, 3, PNG_COLOR_TYPE_RGB)},
        {"more rows than the data holds", WithHeader(png, 2, 50, 8, PNG_COLOR_TYPE_RGB)},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_TRUE(DecodePng(Bytes(bytes)).empty()) << name;
    }
}

// Headers of every colour type, depth and interlace method over data that was written for
// another: each file is refused or gives a whole premultiplied picture, and AddressSanitizer
// watches every byte read and written on the way.
TEST(DecodePng, HostileHeadersNeverReadOrWriteOutOfBounds) {
    // The 64 bytes are the 4 x 4 RGBA samples. Each header below reinterprets them.
    const std::string png =
        Encode(Png(4, 4, PNG_COLOR_TYPE_RGBA, 8, std::vector<uint8_t>(64, 0xA5)));
    int decoded = 0;
    // Colour types 0 to 7 include values that PNG does not define. With 5 depths, 4 sides and 2
    // interlace methods, that makes 8 * 5 * 4 * 2 = 320 headers.
    for (uint8_t colourType = 0; colourType <= 7; ++colourType) {
        for (const uint8_t depth : {1, 2, 4, 8, 16}) {
            for (const uint32_t side : {1u, 3u, 4u, 9u}) {
                for (const uint8_t interlace : {0, 1}) {
                    const Picture picture =
                        DecodePng(Bytes(WithHeader(png, side, side, depth, colourType, interlace)));
                    if (picture.empty()) continue;
                    ++decoded;
                    // A decoded picture must hold exactly side * side pixels, for example 81 when
                    // side is 9.
                    EXPECT_EQ(picture.pixels.size(), size_t{side} * side);
                    EXPECT_TRUE(Premultiplied(picture));
                }
            }
        }
    }
    EXPECT_GT(decoded, 0);  // some headers fit the data well enough to decode
}

// --- scaling

struct ScaleCase {
    const char* name;
    Picture picture;
    int width;
    int height;
    std::vector<uint32_t> expected;
};

TEST(ScalePicture, EachNewPixelIsTheAreaWeightedAverage) {
    // Worked case for 3 to 2: output 0 covers 1.5 source pixels, all of the first and half of the
    // second, so (0 + 0.5 * 90) / 1.5 = 30 = 0x1E. Output 1 gives (0.5 * 90 + 255) / 1.5 = 200 =
    // 0xC8.
    const std::vector<ScaleCase> cases = {
        {"2 to 3 across: the middle pixel shares both",
         {2, 1, {0x00000000, 0xFFFFFFFF}},
         3,
         1,
         {0x00000000, 0x80808080, 0xFFFFFFFF}},
        {"3 to 2 across: two thirds and one third",
         {3, 1, {0x00000000, 0x5A000000, 0xFF000000}},
         2,
         1,
         {0x1E000000, 0xC8000000}},
        {"4 to 2 across",
         {4, 1, {0xFF000000, 0xFFFFFFFF, 0x00000000, 0x80402010}},
         2,
         1,
         {0xFF808080, 0x40201008}},
        {"2 to 1 down", {1, 2, {0x00000000, 0xFF0000FF}}, 1, 1, {0x80000080}},
        {"2 x 2 to 1 x 1", {2, 2, {0xFFFFFFFF, 0, 0, 0xFFFFFFFF}}, 1, 1, {0x80808080}},
        {"1 x 1 to 2 x 3", {1, 1, {0x80402010}}, 2, 3, std::vector<uint32_t>(6, 0x80402010)},
    };
    for (const ScaleCase& c : cases) {
        const Picture scaled = ScalePicture(c.picture, c.width, c.height);
        EXPECT_EQ(scaled.width, c.width) << c.name;
        EXPECT_EQ(scaled.height, c.height) << c.name;
        EXPECT_EQ(scaled.pixels, c.expected) << c.name;
    }
}

TEST(ScalePicture, AUniformPictureStaysUniform) {
    // The target sizes include enlarging, shrinking, unequal ratios and 1 x 1. Rounding must never
    // move a channel away from the uniform value.
    const Picture picture = Uniform(48, 48, 0x80402010);
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{72, 72}, {13, 41}, {47, 49}, {3, 2}, {1, 1}}) {
        EXPECT_EQ(ScalePicture(picture, width, height).pixels,
                  Uniform(width, height, 0x80402010).pixels)
            << width << " x " << height;
    }
}

// An opaque colour beside transparency: every pixel that shares both is that colour at a lower
// alpha, never darker or tinted by the transparent pixels' colour channels.
TEST(ScalePicture, AHalfTransparentEdgeKeepsItsColour) {
    constexpr uint32_t kRed = 0xC0, kGreen = 0x80, kBlue = 0x40;
    // Columns 0 to 22 are opaque and the rest are fully transparent. At 72 wide the edge falls
    // inside an output pixel, because 23 * 1.5 = 34.5.
    Picture picture = Uniform(48, 48, 0);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 23; ++x) picture.pixels[y * 48 + x] = 0xFFC08040;
    }
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{72, 72}, {31, 31}, {100, 20}}) {
        const Picture scaled = ScalePicture(picture, width, height);
        int partial = 0;
        for (const uint32_t pixel : scaled.pixels) {
            const int alpha = int(pixel >> 24);
            if (alpha != 0 && alpha != 255) ++partial;
            const auto near = [&](int channel, uint32_t straight) {
                // The expected channel is the straight colour premultiplied and rounded, with a
                // tolerance of 1. For example, alpha 128 and red 0xC0 give (128 * 192 + 127) / 255
                // = 96.
                return std::abs(channel - int(alpha * straight + 127) / 255) <= 1;
            };
            EXPECT_TRUE(near(pixel >> 16 & 0xFF, kRed) && near(pixel >> 8 & 0xFF, kGreen) &&
                        near(pixel & 0xFF, kBlue))
                << std::hex << pixel << " at " << std::dec << width << " x " << height;
        }
        // At least one partly transparent pixel is required, or the colour check would have
        // nothing to test.
        EXPECT_GT(partial, 0) << width << " x " << height;
    }
}

TEST(ScalePicture, SizesOutOfRangeAndEmptyPicturesGiveEmpty) {
    const Picture picture = Uniform(4, 4, 0xFFFFFFFF);
    const std::vector<std::pair<int, int>> sizes = {
        {0, 48}, {48, 0}, {-1, 10}, {10, -5}, {kMaxPictureSide + 1, 1}, {1, kMaxPictureSide + 1}};
    for (const auto& [width, height] : sizes) {
        const Picture scaled = ScalePicture(picture, width, height);
        EXPECT_TRUE(scaled.empty()) << width << " x " << height;
        // An empty result also reports width 0, not the requested size.
        EXPECT_EQ(scaled.width, 0);
    }
    // A default Picture holds no pixels and gives an empty result at any size.
    EXPECT_TRUE(ScalePicture(Picture{}, 48, 48).empty());
    // Pixels that do not match the stated size are not read past their end.
    EXPECT_TRUE(ScalePicture(Picture{4, 4, {0xFFFFFFFF}}, 8, 8).empty());
}

// --- the embedded pictures, as the simulated program holds them

using EmbeddedPicture = SimTest;

TEST_F(EmbeddedPicture, TheWarningIconIsA48PixelGreyPngWithAlpha) {
    const std::string png = EmbeddedText(IDLEWICK_WARNING_ICON);
    // More than 33 bytes means the whole IHDR chunk, which ends at offset 32, is present.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x30\0\0\0\x30", 8));  // 48 x 48
    // Offsets 24 and 25 are the IHDR bit depth and colour type.
    EXPECT_EQ(png[24], 8);                                                 // bits per sample
    EXPECT_EQ(png[25], PNG_COLOR_TYPE_GRAY_ALPHA);

    const Picture icon = LoadPicture(IDLEWICK_WARNING_ICON, 48, 48);
    ASSERT_EQ(icon.width, 48);
    ASSERT_EQ(icon.height, 48);
    // At the picture's own size, LoadPicture must give exactly what DecodePng gives.
    EXPECT_EQ(icon.pixels, DecodePng(Bytes(png)).pixels);  // the same size is the same picture
    EXPECT_TRUE(Premultiplied(icon));
    EXPECT_GT(CountAlpha(icon, 0), 0);    // a transparent background
    EXPECT_GT(CountAlpha(icon, 255), 0);  // opaque shapes
    for (const uint32_t pixel : icon.pixels) {
        // Grey means all three colour channels are equal. That stays true after premultiplying.
        EXPECT_TRUE((pixel >> 16 & 0xFF) == (pixel & 0xFF) && (pixel >> 8 & 0xFF) == (pixel & 0xFF))
            << std::hex << pixel << " is not grey";
    }
}

TEST_F(EmbeddedPicture, TheWarningIconScalesTo150Percent) {
    // 72 is 48 at 150 percent. LoadPicture must scale the 48-pixel PNG up to it.
    const Picture icon = LoadPicture(IDLEWICK_WARNING_ICON, 72, 72);
    ASSERT_EQ(icon.width, 72);
    ASSERT_EQ(icon.height, 72);
    ASSERT_EQ(icon.pixels.size(), 72u * 72u);
    EXPECT_TRUE(Premultiplied(icon));
    EXPECT_GT(CountAlpha(icon, 0), 0);
    EXPECT_GT(CountAlpha(icon, 255), 0);
}

TEST_F(EmbeddedPicture, AMissingOrBrokenResourceGivesAnEmptyPicture) {
    const std::string icon = EmbeddedText(IDLEWICK_WARNING_ICON);
    ASSERT_FALSE(icon.empty());
    // The next line confirms that this id has no data, so the LoadPicture check tests a missing
    // resource.
    constexpr int kNoSuchResource = 4711;
    EXPECT_TRUE(platform::EmbeddedData(kNoSuchResource).empty());
    EXPECT_TRUE(LoadPicture(kNoSuchResource, 48, 48).empty());

    // nullopt removes the resource. Any string replaces its bytes.
    const std::vector<std::pair<const char*, std::optional<std::string>>> cases = {
        {"removed", std::nullopt},
        {"no bytes", std::string()},
        {"cut short", icon.substr(0, icon.size() / 2)},
        {"not a PNG", "this is not a picture"},
    };
    for (const auto& [name, bytes] : cases) {
        if (bytes) {
            sim::SetEmbeddedData(IDLEWICK_WARNING_ICON, *bytes);
        } else {
            sim::RemoveEmbeddedData(IDLEWICK_WARNING_ICON);
        }
        EXPECT_TRUE(LoadPicture(IDLEWICK_WARNING_ICON, 48, 48).empty()) << name;
    }

    // A replaced resource is what the program then holds.
    sim::SetEmbeddedData(IDLEWICK_WARNING_ICON,
                         Encode(Png(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {255, 255})));
    // Grey 255 with alpha 255 decodes to 0xFFFFFFFF, and scaling 1 x 1 up to 2 x 2 repeats it in
    // all four pixels.
    EXPECT_EQ(LoadPicture(IDLEWICK_WARNING_ICON, 2, 2).pixels,
              std::vector<uint32_t>(4, 0xFFFFFFFF));
}

}  // namespace
}  // namespace idlewick
