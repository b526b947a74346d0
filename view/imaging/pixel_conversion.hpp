// Pixel converters: one object per pair of codes (and palettes) turns raw pixel
// values of one layout into another. The choice is made once per picture; the
// per-pixel path is one virtual call with no allocation.
#pragma once

#include "view/engine/ref_counted.hpp"
#include "view/imaging/pixel_format.hpp"

#include <array>
#include <cstdint>

namespace vxv {

class PixelConverter : public RefCounted {
  public:
    virtual std::uint32_t Convert(std::uint32_t value) const = 0;
};

class IdentityConverter final : public PixelConverter {
  public:
    std::uint32_t Convert(std::uint32_t value) const override { return value; }
};

// ConvertColour with both descriptors derived on every call.
class GenericConverter final : public PixelConverter {
  public:
    GenericConverter(std::uint32_t source, std::uint32_t destination)
        : source_(source), destination_(destination) {}
    std::uint32_t Convert(std::uint32_t value) const override;

  private:
    std::uint32_t source_, destination_;
};

// A pair of common codes with its rule settled once: three channels, four, or grey.
class FixedPairConverter final : public PixelConverter {
  public:
    FixedPairConverter(std::uint32_t source, std::uint32_t destination);
    std::uint32_t Convert(std::uint32_t value) const override;

  private:
    enum class Rule { Three, Four, Grey };
    std::uint32_t source_, destination_;
    PixelFormat s_, t_;
    Rule rule_;
};

class PaletteTableConverter final : public PixelConverter {
  public:
    explicit PaletteTableConverter(const std::array<std::uint32_t, 256>& entries) : entries_(entries) {}
    std::uint32_t Convert(std::uint32_t value) const override { return entries_[value & 0xff]; }

  private:
    std::array<std::uint32_t, 256> entries_;
};

// Nearest palette entry over a hashed 8x8x8 colour cube: each entry sits in its own
// cell and the fourteen cells around it; index 0 is never stored and answers when
// nothing nearer is found.
class PaletteQuantizer final : public PixelConverter {
  public:
    // `palette`: 256 entries of 4 bytes blue, green, red, alpha.
    PaletteQuantizer(std::uint32_t sourceCode, std::uint32_t destinationCode, const std::uint8_t* palette);
    std::uint32_t Convert(std::uint32_t value) const override;

    static std::uint32_t KeyOf(std::uint32_t bgra);

  private:
    void Insert(std::uint32_t index, std::int32_t key);

    std::array<std::uint8_t, 4096> table_{};
    std::array<std::uint32_t, 256> palette_{}; // as 0x2220 values
    RefHandle<PixelConverter> toBgra_;
};

class PaletteToPaletteConverter final : public PixelConverter {
  public:
    PaletteToPaletteConverter(RefHandle<PixelConverter> table, RefHandle<PixelConverter> quantizer)
        : table_(std::move(table)), quantizer_(std::move(quantizer)) {}
    std::uint32_t Convert(std::uint32_t value) const override {
        return quantizer_->Convert(table_->Convert(value));
    }

  private:
    RefHandle<PixelConverter> table_, quantizer_;
};

// The converter for a pair of codes. Palettes are 256 entries of 4 bytes (blue,
// green, red, alpha). A palette code on either side needs its palette: without it
// the pair cannot be served and the handle is empty.
RefHandle<PixelConverter> MakeConverter(std::uint32_t source, std::uint32_t destination,
                                        const std::uint8_t* sourcePalette,
                                        const std::uint8_t* destinationPalette);

// Whether the pair has a converter class of its own (the common codes).
bool HasFixedPairConverter(std::uint32_t source, std::uint32_t destination);

} // namespace vxv
