/*
 * Holds a picture's pixels, palette and layout and does the work on them: allocation, conversion,
 * resampling, palette handling and difference coding. Colours pass through pairs of PixelConverter
 * objects with a common form between them, mostly 32-bit RGBA. The kOwnsPixels flag records
 * whether the pixel buffer is to be freed; a wrapped buffer lacks it, while the palette always
 * belongs to the surface. Methods that rewrite pixels in place call OnModified first, and Free
 * calls OnFree, so that derived classes can react. Frames add copying and moving, and an image can
 * code its frames as differences from their predecessors.
 */
#include "view/imaging/image_surface.hpp"

#include "view/imaging/pixel_conversion.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vxv {
namespace {

// Zeroed buffers from calloc: large pictures get fresh zero pages without a pass
// over them, so a picture that leaves pixels unwritten costs only what it writes.
std::uint8_t* AllocateBytes(std::uint64_t size) {
    return static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(size), 1));
}

// Pairs with calloc above. Null is allowed, so callers free a palette without testing for one.
void FreeBytes(std::uint8_t* bytes) {
    std::free(bytes);
}

std::uint8_t ClampByte(int v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// k = 0 is the lowest byte: ByteOf(0x11223344, 1) is 0x33.
std::uint8_t ByteOf(std::uint32_t v, int k) {
    return static_cast<std::uint8_t>(v >> (8 * k));
}

// A quarter of the error of one channel, the difference read as a signed byte.
std::int8_t CarriedError(std::uint8_t wanted, std::uint8_t got) {
    // Wanted 200 and got 192 carries 8 >> 2 = 2. Negative errors round down, so wanted 100 and got
    // 103 carries -1.
    return static_cast<std::int8_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(wanted - got)) >> 2);
}

// Passes every pixel through `working` (from the surface's code, with its palette),
// then `map`, then into `target`. False when a palette side cannot be served.
template <class Map> bool MapPixels(ImageSurface& s, std::uint32_t working, std::uint32_t target, Map map) {
    // Both converters are made before anything is written, so a false result leaves the surface
    // untouched. Pixels are stored back in place, which needs a target code with the same number
    // of bytes a pixel. The caller updates `format` afterwards, since it is read here.
    const RefHandle<PixelConverter> in = MakeConverter(s.format, working, s.palette, nullptr);
    const RefHandle<PixelConverter> out = MakeConverter(working, target, nullptr, s.palette);
    if (!in || !out) return false;
    s.OnModified(0);
    for (std::uint32_t y = 0; y < s.height; ++y) {
        std::uint8_t* p = s.Row(static_cast<std::int32_t>(y));
        for (std::uint32_t x = 0; x < s.width; ++x, p += s.bytesPerPixel)
            StoreRawPixel(p, s.bytesPerPixel,
                          out->Convert(map(in->Convert(LoadRawPixel(p, s.bytesPerPixel)))));
    }
    return true;
}

} // namespace

// Palette codes that differ only in the alpha flag hold the same index bytes, so rows can be
// copied between them without conversion. Other codes must be equal.
bool CompatibleFormats(std::uint32_t a, std::uint32_t b) {
    if (a == b) return true;
    return (a & FormatPalette) && (b & FormatPalette) && (a & ~FormatAlpha) == (b & ~FormatAlpha);
}

ImageSurface::ImageSurface(std::int32_t w, std::int32_t h, std::uint32_t code) {
    // Negating in 64 bits avoids an overflow for the lowest int, whose magnitude then turns
    // negative again in the cast and is refused by Create.
    height = static_cast<std::uint32_t>(h < 0 ? -static_cast<std::int64_t>(h) : h);
    if (w != 0 && h != 0 && code != 0) Create(w, static_cast<std::int32_t>(height), code);
}

ImageSurface::~ImageSurface() {
    // Not Free(): a destructor does not reach the derived hooks.
    FreeBytes(palette);
    if (flags & kOwnsPixels) FreeBytes(pixels);
}

// Empty hook, called before pixels are changed.
void ImageSurface::OnModified(int) {}

// Empty hook, called at the start of Free while the pixels, palette and size are still there.
void ImageSurface::OnFree() {}

std::uint8_t* ImageSurface::Row(std::int32_t y) const {
    std::uint8_t* first = pixels;
    // With a negative pitch the buffer begins with the last row. For a pitch of -16 and 3 rows,
    // row 0 is at offset 32 and row 2 at offset 0. `y` is not checked.
    if (pitch < 0) first += static_cast<std::ptrdiff_t>(-pitch) * (static_cast<std::ptrdiff_t>(height) - 1);
    return first + static_cast<std::ptrdiff_t>(y) * pitch;
}

void ImageSurface::Wrap(std::uint8_t* buffer, std::uint32_t w, std::uint32_t h, std::int32_t rowPitch,
                        std::uint32_t code) {
    // Drops the old pixels and palette first, so `buffer` must not be one this surface owns. The
    // new buffer has to outlive its use here.
    Free();
    pixels = buffer;
    width = w;
    height = h;
    pitch = rowPitch;
    format = code;
    bytesPerPixel = BytesPerPixelOf(code);
    flags = 0;
}

// Does two jobs: an empty surface gets zeroed memory, while one with pixels is converted and
// resampled to the new shape. A failed allocation leaves the size and code fields set but no
// pixels, so callers should go by the result.
bool ImageSurface::Create(std::int32_t w, std::int32_t h, std::uint32_t code) {
    if (pixels) {
        if (static_cast<std::uint32_t>(w) == width && static_cast<std::uint32_t>(h) == height &&
            code == format)
            return true;
        // An empty size or no code means release, and that counts as success although no pixels
        // remain.
        if ((w == 0 && h == 0) || code == 0) {
            Free();
            return true;
        }
        // The content stays, converted and resampled, with the larger pixels last.
        if (BytesPerPixelOf(code) > bytesPerPixel) {
            ConvertFormat(code);
            Resize(w, h);
        } else {
            Resize(w, h);
            ConvertFormat(code);
        }
        return HasPixels();
    }
    if (w < 0 || h < 0) return false;
    width = static_cast<std::uint32_t>(w);
    height = static_cast<std::uint32_t>(h);
    format = code;
    bytesPerPixel = BytesPerPixelOf(code);
    // Raw pixel values are 1 to 4 bytes wide; wider codes have no layout.
    if (bytesPerPixel > 4) {
        pitch = 0;
        return false;
    }
    // Rows are padded to 4 bytes: 5 pixels of 3 bytes take 16. Sides below 2^31 and at most 4
    // bytes a pixel keep the 64-bit product from wrapping, so the limit test below sees the true
    // size.
    const std::uint64_t rowBytes = (std::uint64_t{width} * bytesPerPixel + 3) & ~std::uint64_t{3};
    const std::uint64_t size = rowBytes * height;
    if (size > kMaxPixelBytes) {
        pitch = 0;
        return false;
    }
    pitch = static_cast<std::int32_t>(rowBytes);
    // Cleared until the allocation has succeeded, so that a failure never leaves the flag set
    // without a buffer.
    flags &= ~kOwnsPixels;
    if (height == 0 || pitch == 0) return false;
    pixels = AllocateBytes(size);
    if (!pixels) return false;
    flags |= kOwnsPixels;
    // A palette code starts with 256 zeroed entries in place of any earlier palette.
    if (code & FormatPalette) {
        FreeBytes(palette);
        palette = AllocateBytes(kPaletteBytes);
    }
    return true;
}

// Can be called on an empty surface. The code, bytes per pixel and pitch keep their last values;
// only the buffers, flags and size are reset.
void ImageSurface::Free() {
    OnFree();
    FreeBytes(palette);
    palette = nullptr;
    if (flags & kOwnsPixels) FreeBytes(pixels);
    pixels = nullptr;
    flags = 0;
    width = 0;
    height = 0;
}

// Overwrites the pointers without freeing them, so the caller must have released its own buffers.
// The other surface loses its buffers and flags, which makes its destructor harmless, but keeps
// its size and code fields.
void ImageSurface::MoveFieldsFrom(ImageSurface& other) noexcept {
    pixels = std::exchange(other.pixels, nullptr);
    palette = std::exchange(other.palette, nullptr);
    width = other.width;
    height = other.height;
    bytesPerPixel = other.bytesPerPixel;
    pitch = other.pitch;
    format = other.format;
    flags = std::exchange(other.flags, 0);
}

bool ImageSurface::TakeFrom(ImageSurface& other) {
    // Without this test Free would destroy the very content that is to be taken.
    if (&other == this) return HasPixels();
    Free();
    MoveFieldsFrom(other);
    return HasPixels();
}

// A code with the same bytes a pixel is converted in place; any other goes through a second
// surface whose buffers are then taken over.
bool ImageSurface::ConvertFormat(std::uint32_t code) {
    if (code == format) return true;
    const bool hadPalette = (format & FormatPalette) != 0;
    if (BytesPerPixelOf(code) != bytesPerPixel) {
        ImageSurface converted;
        if (!ConvertInto(converted, code)) return false;
        // Runs only after the conversion has succeeded, so a failure keeps the old picture.
        Free();
        MoveFieldsFrom(converted);
        return HasPixels();
    }
    if (pixels && !MapPixels(*this, kFormatRgba32, code, [](std::uint32_t v) { return v; })) return false;
    // The palette has to stay until MapPixels is done, which needs it to turn the indices into
    // colours.
    if (hadPalette && !(code & FormatPalette)) {
        FreeBytes(palette);
        palette = nullptr;
    }
    format = code;
    return true;
}

// A destination that already has the right size and code is written where it is, otherwise it is
// freed and created anew. CreateBitmapFromSurface relies on the first case: its wrapped DIB rows
// must receive the pixels.
bool ImageSurface::ConvertInto(ImageSurface& d, std::uint32_t code) const {
    if (code == format) return CopyTo(d);
    if (!pixels || &d == this) return false;
    if (!d.pixels || d.width != width || d.height != height || d.format != code) {
        d.Free();
        if (!d.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), code))
            return false;
    }
    const RefHandle<PixelConverter> a = MakeConverter(format, kFormatRgba32, palette, nullptr);
    const RefHandle<PixelConverter> b = MakeConverter(kFormatRgba32, code, nullptr, palette);
    if (!a || !b) return false;
    const std::uint32_t outBytes = BytesPerPixelOf(code);
    d.OnModified(0);
    // No error is carried when the pixels do not get narrower, nor from 4 to 3 bytes. From 4 to 2
    // bytes it is.
    const bool plain = outBytes >= bytesPerPixel || (outBytes == 3 && bytesPerPixel == 4);
    if (plain) {
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* in = Row(static_cast<std::int32_t>(y));
            std::uint8_t* out = d.Row(static_cast<std::int32_t>(y));
            for (std::uint32_t x = 0; x < width; ++x, in += bytesPerPixel, out += outBytes)
                StoreRawPixel(out, outBytes, b->Convert(a->Convert(LoadRawPixel(in, bytesPerPixel))));
        }
    } else {
        // Narrowing: a quarter of each channel's error moves to the right neighbour.
        const RefHandle<PixelConverter> c = MakeConverter(code, kFormatRgba32, palette, nullptr);
        // This third converter reads back the value just stored, so that the error is measured
        // against the colour really kept.
        if (!c) return false;
        for (std::uint32_t y = 0; y < height; ++y) {
            const std::uint8_t* in = Row(static_cast<std::int32_t>(y));
            std::uint8_t* out = d.Row(static_cast<std::int32_t>(y));
            // Starts at 0 in each row, so no error crosses from the end of one row to the next.
            std::int8_t e[4] = {0, 0, 0, 0};
            for (std::uint32_t x = 0; x < width; ++x, in += bytesPerPixel, out += outBytes) {
                const std::uint32_t v = a->Convert(LoadRawPixel(in, bytesPerPixel));
                std::uint32_t wanted = 0;
                // If a channel of 100 meets a carried 2, 102 is wanted. Should the stored value
                // read back as 96, the next pixel gets 6 >> 2 = 1.
                for (int k = 0; k < 4; ++k)
                    wanted |= std::uint32_t{ClampByte(ByteOf(v, k) + e[k])} << (8 * k);
                const std::uint32_t result = b->Convert(wanted);
                StoreRawPixel(out, outBytes, result);
                const std::uint32_t back = c->Convert(result);
                for (int k = 0; k < 4; ++k)
                    e[k] = CarriedError(ByteOf(wanted, k), ByteOf(back, k));
            }
        }
    }
    if (palette && (code & FormatPalette)) CopyPaletteTo(d);
    return true;
}

// A destination of the same size and a compatible code keeps its buffer and its own code. The
// palette is copied byte for byte, without the darkening CopyPaletteTo may apply.
bool ImageSurface::CopyTo(ImageSurface& d) const {
    if (&d == this) return HasPixels();
    if (!pixels) return false;
    if (!d.pixels || d.width != width || d.height != height || !CompatibleFormats(d.format, format)) {
        d.Free();
        if (!d.Create(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), format))
            return false;
    }
    if (palette) {
        if (!d.palette) d.palette = AllocateBytes(kPaletteBytes);
        std::memcpy(d.palette, palette, kPaletteBytes);
    }
    d.OnModified(0);
    // Leaves out the padding, as the two surfaces may have different pitches.
    const std::size_t rowBytes = std::size_t{width} * bytesPerPixel;
    for (std::uint32_t y = 0; y < height; ++y)
        std::memcpy(d.Row(static_cast<std::int32_t>(y)), Row(static_cast<std::int32_t>(y)), rowBytes);
    return true;
}

// The destination decides size and code and is not reallocated. Equal sizes are copied or
// converted, others resampled.
bool ImageSurface::ScaleInto(ImageSurface& d) const {
    if (!pixels || !d.pixels || &d == this) return false;
    const bool compatible = CompatibleFormats(format, d.format);
    if (d.width == width && d.height == height) {
        if (!compatible) return ConvertInto(d, d.format);
        if (palette) CopyPaletteTo(d);
        d.OnModified(0);
        const std::size_t rowBytes = std::size_t{width} * bytesPerPixel;
        for (std::uint32_t y = 0; y < height; ++y)
            std::memcpy(d.Row(static_cast<std::int32_t>(y)), Row(static_cast<std::int32_t>(y)), rowBytes);
        return true;
    }
    // Nearest neighbour in 8.8 fixed point; raw values are copied as they are, so
    // callers give a destination in this surface's format.
    const std::uint64_t stepY = std::uint64_t{height} * 256 / d.height;
    const std::uint64_t stepX = std::uint64_t{width} * 256 / d.width;
    // One-byte indices are copied straight from address to address; everything else goes through
    // the raw pixel accessors.
    const bool palettePath = compatible && (format & FormatPalette) && palette && bytesPerPixel == 1;
    if (palettePath) CopyPaletteTo(d);
    d.OnModified(0);
    for (std::uint32_t j = 0; j < d.height; ++j) {
        const auto sy = static_cast<std::int32_t>((j * stepY) >> 8);
        for (std::uint32_t i = 0; i < d.width; ++i) {
            const auto sx = static_cast<std::int32_t>((i * stepX) >> 8);
            if (palettePath)
                *d.PixelAt(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j)) = *PixelAt(sx, sy);
            else
                d.SetPixelRaw(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                              GetPixelRaw(sx, sy));
        }
    }
    return true;
}

// The resized picture is complete before it replaces this one, so a failure leaves the old one in
// place.
bool ImageSurface::Resize(std::int32_t w, std::int32_t h) {
    if (static_cast<std::uint32_t>(w) == width && static_cast<std::uint32_t>(h) == height) return true;
    ImageSurface resized(w, h < 0 ? -h : h, format);
    if (!resized.pixels || !ScaleInto(resized)) return false;
    return TakeFrom(resized);
}

// Keeps pixels at their distance from the top left corner. From 4 by 4 to 6 by 2, two rows of 4
// pixels are copied and the 2 new columns stay zero. If the new buffer cannot be made, the old
// picture is gone as well.
bool ImageSurface::CropOrExtend(std::int32_t w, std::int32_t h) {
    if (static_cast<std::uint32_t>(w) == width && static_cast<std::uint32_t>(h) == height) return true;
    // Create would resample a surface that still has pixels, so the pointer is taken away first to
    // make it allocate.
    std::uint8_t* oldPixels = std::exchange(pixels, nullptr);
    const bool ownedOld = (flags & kOwnsPixels) != 0;
    std::uint8_t* keptPalette = std::exchange(palette, nullptr);
    const std::uint32_t oldWidth = width, oldHeight = height;
    const std::int32_t oldPitch = pitch;
    ImageSurface old;
    // A view on the old buffer, used for its Row, which handles either sign of pitch. It owns
    // nothing; the buffer is freed at the end if this surface owned it.
    old.Wrap(oldPixels, oldWidth, oldHeight, oldPitch, format);
    flags = 0;
    const bool made = Create(w, h, format);
    // Create has given a palette code a zeroed palette, which makes way for the one kept from
    // before.
    FreeBytes(palette);
    palette = keptPalette;
    if (made) {
        const std::size_t rowBytes = std::size_t{std::min(oldWidth, width)} * bytesPerPixel;
        const std::uint32_t rows = std::min(oldHeight, height);
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(Row(static_cast<std::int32_t>(y)), old.Row(static_cast<std::int32_t>(y)), rowBytes);
    }
    if (ownedOld) FreeBytes(oldPixels);
    return HasPixels();
}

// Odd sizes round down: 5 by 3 becomes 2 by 1 and the last column and row are not read. A side of
// 1 becomes 0 and the call fails, after the old content here has been freed.
bool ImageSurface::HalveFrom(const ImageSurface& s) {
    if (&s == this || !s.pixels) return false;
    Free();
    if (!Create(static_cast<std::int32_t>(s.width / 2), static_cast<std::int32_t>(s.height / 2), s.format))
        return false;
    // Averaged indices would point at unrelated colours, so palette pictures are sampled instead.
    if (format & FormatPalette) return s.ScaleInto(*this);
    const RefHandle<PixelConverter> in = MakeConverter(s.format, kFormatRgba32, s.palette, nullptr);
    const RefHandle<PixelConverter> out = MakeConverter(kFormatRgba32, format, nullptr, palette);
    if (!in || !out) return false;
    OnModified(0);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const auto sx = static_cast<std::int32_t>(2 * x), sy = static_cast<std::int32_t>(2 * y);
            const std::uint32_t q[4] = {
                in->Convert(s.GetPixelRaw(sx, sy)), in->Convert(s.GetPixelRaw(sx + 1, sy)),
                in->Convert(s.GetPixelRaw(sx, sy + 1)), in->Convert(s.GetPixelRaw(sx + 1, sy + 1))};
            std::uint32_t v = 0;
            for (int k = 0; k < 4; ++k) {
                // Four bytes add up to 1020 at most, so a quarter fits a byte again. 10, 20, 30
                // and 41 give 101 >> 2 = 25.
                const std::uint32_t sum =
                    ByteOf(q[0], k) + ByteOf(q[1], k) + ByteOf(q[2], k) + ByteOf(q[3], k);
                v |= (sum >> 2) << (8 * k);
            }
            SetPixelRaw(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), out->Convert(v));
        }
    }
    return true;
}

// Repeating the call on a non-palette surface darkens it again, since nothing records that it was
// done.
void ImageSurface::PremultiplyAlpha() {
    if (!(format & FormatAlpha) || !pixels) return;
    if ((format & FormatPalette) && palette) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint8_t* e = palette + 4 * i;
            // Palette entries are not scaled: those with alpha up to 15 turn black and the others
            // stay.
            if (e[3] <= 15) e[0] = e[1] = e[2] = 0;
        }
        return;
    }
    MapPixels(*this, kFormatRgba32, format, [](std::uint32_t v) {
        const std::uint32_t a = v >> 24;
        // Alpha itself is kept. A channel of 200 at alpha 128 becomes 25600 >> 8 = 100, and 255 at
        // full alpha becomes 254.
        std::uint32_t r = a << 24;
        for (int k = 0; k < 3; ++k)
            r |= ((ByteOf(v, k) * a) >> 8) << (8 * k);
        return r;
    });
}

// Replaces each pixel by its difference from the left neighbour, or adds the differences up again.
// The raw value counts as one number, not by channel: 10, 12, 15 is stored as 10, 2, 3.
void ImageSurface::DeltaRows(bool restore) {
    if (!pixels || bytesPerPixel < 1 || bytesPerPixel > 4) return;
    // Cuts results to the pixel's width, so differences wrap and still restore: 5 then 3 in one
    // byte stores 254, and 5 + 254 gives 3 again. Four bytes are a case of their own because
    // shifting a 32-bit value by 32 is undefined.
    const std::uint32_t mask = bytesPerPixel == 4 ? 0xffffffffu : (1u << (8 * bytesPerPixel)) - 1;
    OnModified(0);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* p = Row(static_cast<std::int32_t>(y));
        std::uint32_t carried = 0;
        for (std::uint32_t x = 0; x < width; ++x, p += bytesPerPixel) {
            const std::uint32_t v = LoadRawPixel(p, bytesPerPixel);
            if (restore) {
                carried = (carried + v) & mask;
                StoreRawPixel(p, bytesPerPixel, carried);
            } else {
                StoreRawPixel(p, bytesPerPixel, (v - carried) & mask);
                // The original value is carried, not the difference just stored, as the next pixel
                // is compared with it.
                carried = v;
            }
        }
    }
}

// The top byte of the colour is the strength of the tint; at 0 nothing happens.
void ImageSurface::Tint(std::uint32_t colour) {
    const std::uint32_t a = colour >> 24;
    if (a == 0 || !pixels) return;
    // One table a channel saves the arithmetic for each pixel. Tinting 100 with 200 at strength
    // 128 gives (200 * 128 + 100 * 127) >> 8 = 149.
    std::uint8_t table[3][256];
    for (int k = 0; k < 3; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            table[k][i] = static_cast<std::uint8_t>((ByteOf(colour, k) * a + i * (255 - a)) >> 8);
    MapPixels(*this, kFormatRgb24, format, [&table](std::uint32_t v) {
        std::uint32_t t = 0;
        for (int k = 0; k < 3; ++k)
            t |= std::uint32_t{table[k][ByteOf(v, k)]} << (8 * k);
        return t;
    });
}

// Needs a palette code on both sides and a palette here, else it returns false and changes
// nothing.
bool ImageSurface::CopyPaletteTo(ImageSurface& d) const {
    if (!(format & FormatPalette) || !(d.format & FormatPalette) || !palette) return false;
    if (&d == this) return true;
    if (!d.palette) d.palette = AllocateBytes(kPaletteBytes);
    std::memcpy(d.palette, palette, kPaletteBytes);
    // The target code cannot express alpha, so it is worked into the colours: 200 at alpha 128
    // becomes 100, and the entry is then marked opaque.
    if ((format & FormatAlpha) && !(d.format & FormatAlpha)) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint8_t* e = d.palette + 4 * i;
            for (int k = 0; k < 3; ++k)
                e[k] = static_cast<std::uint8_t>(e[k] * e[3] / 255);
            e[3] = 255;
        }
    }
    return true;
}

// `colours` is indexed by the pixel byte and so must cover each index in use, up to 256 entries.
// Only the pixels change; the palette stays as it was. A surface without a palette code returns
// true untouched.
bool ImageSurface::RemapToColourCube(const std::uint32_t* colours) {
    if (!(format & FormatPalette)) return true;
    if (!pixels || !colours || bytesPerPixel != 1) return false;
    OnModified(0);
    for (std::int32_t y = static_cast<std::int32_t>(height) - 1; y >= 0; --y) {
        // Rows run from right to left here, so the error goes to the left neighbour, and it starts
        // afresh in each row.
        int e[3] = {0, 0, 0};
        for (std::int32_t x = static_cast<std::int32_t>(width) - 1; x >= 0; --x) {
            std::uint8_t* p = PixelAt(x, y);
            const std::uint32_t c = colours[*p];
            std::uint32_t wanted = 0;
            for (int k = 0; k < 3; ++k)
                wanted |= std::uint32_t{ClampByte(ByteOf(c, k) + e[k])} << (8 * k);
            // The index is turned back into its colour to find out how far it is from the wanted
            // one.
            const std::uint32_t index = ConvertColourRgb(kFormatRgb24, wanted, kFormatPalette8);
            const std::uint32_t back = ConvertColourRgb(kFormatPalette8, index, kFormatRgb24);
            for (int k = 0; k < 3; ++k)
                e[k] = CarriedError(ByteOf(wanted, k), ByteOf(back, k));
            *p = static_cast<std::uint8_t>(index);
        }
    }
    return true;
}

// Null or a count of 0 removes the palette. The entries are copied, so the caller keeps its own
// array.
bool ImageSurface::SetPalette(const std::uint8_t* entries, std::uint32_t count) {
    if (!entries || count == 0) {
        FreeBytes(palette);
        palette = nullptr;
        return true;
    }
    // Always the full 256 entries: every palette reader of the library reads them all.
    if (!palette) palette = AllocateBytes(kPaletteBytes);
    if (!palette) return false;
    // A count below 256 replaces only the first entries. The rest keep their old values, or zeros
    // in a new palette.
    std::memcpy(palette, entries, std::size_t{std::min(count, 256u)} * 4);
    return true;
}

bool ImageSurface::GetPalette(std::uint8_t* destination, std::uint32_t count) const {
    // A null destination only asks whether there is a palette in use, which also takes a palette
    // code. Reading the entries does not check the code.
    if (!destination) return (format & FormatPalette) && palette;
    if (!palette) return false;
    std::memcpy(destination, palette, std::size_t{std::min(count, 256u)} * 4);
    return true;
}

// The first value lands in the third byte and the third in the lowest: 1, 2, 3 with alpha 4 gives
// 0x04010203. That is then converted to this surface's code, unless it is 32-bit RGBA already.
std::uint32_t ImageSurface::MakeColour(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                                       std::uint32_t alpha) const {
    const std::uint32_t v = (c3 & 0xff) | ((c2 & 0xff) << 8) | ((c1 & 0xff) << 16) | ((alpha & 0xff) << 24);
    if (format == kFormatRgba32) return v;
    if (format & FormatGrey) return ConvertColour(kFormatRgba32, v, format);
    return ConvertColourChannels(kFormatRgba32, v, format);
}

TextureFrame::TextureFrame(const TextureFrame& other) : ImageSurface() {
    *this = other;
}

// A new object has no buffers to release, so the fields can be taken over at once.
TextureFrame::TextureFrame(TextureFrame&& other) noexcept : ImageSurface() {
    MoveFieldsFrom(other);
    frameTime = other.frameTime;
}

// The code is copied even when the other frame has no pixels. Otherwise Create allocates, since
// Free has emptied this frame, and ScaleInto copies the rows and palette at equal size.
TextureFrame& TextureFrame::operator=(const TextureFrame& other) {
    if (&other == this) return *this;
    Free();
    format = other.format;
    bytesPerPixel = other.bytesPerPixel;
    if (other.pixels &&
        Create(static_cast<std::int32_t>(other.width), static_cast<std::int32_t>(other.height), other.format))
        other.ScaleInto(*this);
    frameTime = other.frameTime;
    return *this;
}

TextureFrame& TextureFrame::operator=(TextureFrame&& other) noexcept {
    if (&other == this) return *this;
    // The buffers must go before MoveFieldsFrom overwrites their pointers. They are freed
    // directly, so OnFree is not called here.
    FreeBytes(palette);
    if (flags & kOwnsPixels) FreeBytes(pixels);
    MoveFieldsFrom(other);
    frameTime = other.frameTime;
    return *this;
}

// Stores each later frame as its difference from the one before, or undoes that. The first frame
// stays whole as the starting point.
void TextureImage::DeltaFrames(bool restore) {
    // Also keeps `frames.size() - 1` below from wrapping on an empty list.
    if (frames.size() < 2) return;
    const TextureFrame& first = frames[0];
    const std::uint32_t bytes = first.bytesPerPixel;
    if (bytes < 1 || bytes > 4) return;
    const std::uint32_t mask = bytes == 4 ? 0xffffffffu : (1u << (8 * bytes)) - 1;
    // Frames of another size or code than the first are left alone.
    const auto sameShape = [&](const TextureFrame& f) {
        return f.pixels && f.width == first.width && f.height == first.height && f.format == first.format;
    };
    const auto combine = [&](TextureFrame& target, const TextureFrame& previous) {
        // A pair is skipped when either frame differs in shape, in both directions alike, so
        // coding and restoring leave out the same pairs.
        if (!sameShape(target) || !sameShape(previous)) return;
        target.OnModified(0);
        for (std::uint32_t y = 0; y < target.height; ++y) {
            std::uint8_t* t = target.Row(static_cast<std::int32_t>(y));
            const std::uint8_t* p = previous.Row(static_cast<std::int32_t>(y));
            for (std::uint32_t x = 0; x < target.width; ++x, t += bytes, p += bytes) {
                const std::uint32_t a = LoadRawPixel(t, bytes), b = LoadRawPixel(p, bytes);
                // Wraps within the pixel's width as in DeltaRows: 7 followed by 9 stores 2, and
                // restoring adds 7 and 2.
                StoreRawPixel(t, bytes, (restore ? a + b : a - b) & mask);
            }
        }
    };
    if (restore) {
        // Goes forward, because each frame needs its predecessor already restored.
        for (std::size_t i = 1; i < frames.size(); ++i)
            combine(frames[i], frames[i - 1]);
    } else {
        // Goes backward, because each frame needs its predecessor still in its original form.
        for (std::size_t i = frames.size() - 1; i >= 1; --i)
            combine(frames[i], frames[i - 1]);
    }
}

} // namespace vxv
