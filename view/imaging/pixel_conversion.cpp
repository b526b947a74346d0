/*
 * Chooses and runs the translation of raw pixel values between two pixel codes. MakeConverter
 * inspects the codes and palettes and returns one converter, which the caller then feeds through
 * Convert. Palette sources become a table of finished results, while palette destinations need a
 * nearest-colour search over a hash table that PaletteQuantizer fills in its constructor. A
 * palette-to-palette pair chains both, with 0x2220 colours in between.
 */
#include "view/imaging/pixel_conversion.hpp"

#include <algorithm>
#include <initializer_list>

namespace vxv {
namespace {

struct FixedRow {
    std::uint32_t from;
    std::initializer_list<std::uint32_t> to;
};

// The pairs of common codes that have a converter of their own (120 pairs). The
// exchange of red and blue alone (0x1018 <-> 0x2018, 0x1220 <-> 0x2220) is left to
// the generic converter.
const FixedRow kFixedPairs[] = {
    {0x108, {0x1018, 0x2018}},
    {0x311, {0x1220, 0x2220}},
    {0x1008, {0x1018, 0x1220, 0x2018, 0x2220}},
    {0x1010, {0x1015, 0x1018, 0x1210, 0x1220, 0x2015, 0x2018, 0x2210, 0x2220}},
    {0x1015, {0x1010, 0x1018, 0x1210, 0x1220, 0x2010, 0x2018, 0x2210, 0x2220}},
    {0x1018,
     {0x108, 0x1008, 0x1010, 0x1015, 0x1210, 0x1213, 0x1220, 0x2008, 0x2010, 0x2015, 0x2210, 0x2213, 0x2220}},
    {0x1210, {0x1010, 0x1015, 0x1018, 0x1220, 0x2010, 0x2015, 0x2018, 0x2220}},
    {0x1213, {0x1018, 0x1220, 0x2018, 0x2220}},
    {0x1220,
     {0x311, 0x1008, 0x1010, 0x1015, 0x1018, 0x1210, 0x1213, 0x2008, 0x2010, 0x2015, 0x2018, 0x2210, 0x2213}},
    {0x2008, {0x1018, 0x1220, 0x2018, 0x2220}},
    {0x2010, {0x1015, 0x1018, 0x1210, 0x1220, 0x2015, 0x2018, 0x2210, 0x2220}},
    {0x2015, {0x1010, 0x1018, 0x1210, 0x1220, 0x2010, 0x2018, 0x2210, 0x2220}},
    {0x2018,
     {0x108, 0x1008, 0x1010, 0x1015, 0x1210, 0x1213, 0x1220, 0x2008, 0x2010, 0x2015, 0x2210, 0x2213, 0x2220}},
    {0x2210, {0x1010, 0x1015, 0x1018, 0x1220, 0x2010, 0x2015, 0x2018, 0x2220}},
    {0x2213, {0x1018, 0x1220, 0x2018, 0x2220}},
    {0x2220,
     {0x311, 0x1008, 0x1010, 0x1015, 0x1018, 0x1210, 0x1213, 0x2008, 0x2010, 0x2015, 0x2018, 0x2210, 0x2213}},
};

// The mask leaves a multiple of 8, so the result is either 1 or 256: 0x108 leaves 8 and 0x311
// leaves 16, and both give 256.
std::uint32_t EntryCount(std::uint32_t code) {
    const std::uint32_t bits = code & 0x38;
    return bits >= 8 ? 256u : 1u << bits;
}

std::uint32_t LoadEntry(const std::uint8_t* palette, std::uint32_t i) {
    return LoadRawPixel(palette + 4 * i, 4);
}

int Square(int v) {
    return v * v;
}

// Squared distance over blue, green and red of two 0x2220 colours.
int Distance(std::uint32_t a, std::uint32_t b) {
    // The casts to int let differences go negative before squaring. Alpha is ignored, and the
    // largest result, 3 * 255 * 255 = 195075, fits an int.
    return Square(static_cast<int>(a & 0xff) - static_cast<int>(b & 0xff)) +
           Square(static_cast<int>((a >> 8) & 0xff) - static_cast<int>((b >> 8) & 0xff)) +
           Square(static_cast<int>((a >> 16) & 0xff) - static_cast<int>((b >> 16) & 0xff));
}

} // namespace

// Each source code has a single row, so the first matching row settles the answer.
bool HasFixedPairConverter(std::uint32_t source, std::uint32_t destination) {
    for (const FixedRow& row : kFixedPairs)
        if (row.from == source) return std::find(row.to.begin(), row.to.end(), destination) != row.to.end();
    return false;
}

std::uint32_t GenericConverter::Convert(std::uint32_t value) const {
    return ConvertColour(source_, value, destination_);
}

FixedPairConverter::FixedPairConverter(std::uint32_t source, std::uint32_t destination)
    : source_(source), destination_(destination) {
    PixelFormat::FromCode(source, &s_);
    PixelFormat::FromCode(destination, &t_);
    // Grey is tested before alpha, so a pair with both takes the grey rule. A flag on either side
    // is enough.
    if ((source | destination) & FormatGrey)
        rule_ = Rule::Grey;
    else if ((source | destination) & FormatAlpha)
        rule_ = Rule::Four;
    else
        rule_ = Rule::Three;
}

std::uint32_t FixedPairConverter::Convert(std::uint32_t value) const {
    switch (rule_) {
    case Rule::Three:
        return ConvertChannel(s_.Red(), value, t_.Red()) | ConvertChannel(s_.Green(), value, t_.Green()) |
               ConvertChannel(s_.Blue(), value, t_.Blue());
    case Rule::Four:
        return ConvertChannel(s_.Red(), value, t_.Red()) | ConvertChannel(s_.Green(), value, t_.Green()) |
               ConvertChannel(s_.Blue(), value, t_.Blue()) | ConvertChannel(s_.Alpha(), value, t_.Alpha());
    case Rule::Grey:
        break;
    }
    // Grey pairs go through the full conversion by code, as in GenericConverter, not channel by
    // channel.
    return ConvertColour(source_, value, destination_);
}

// The source must not be a palette code: no source palette is passed on here, so MakeConverter
// would return an empty handle, which Convert dereferences.
PaletteQuantizer::PaletteQuantizer(std::uint32_t sourceCode, std::uint32_t destinationCode,
                                   const std::uint8_t* palette)
    : toBgra_(MakeConverter(sourceCode, kFormatBgra32, nullptr, nullptr)) {
    const std::uint32_t count = EntryCount(destinationCode);
    for (std::uint32_t i = 0; i < count; ++i)
        palette_[i] = LoadEntry(palette, i);
    // Index 0 is left out because a 0 in the table marks a free slot. All entries claim their own
    // cells before any neighbouring cells are filled.
    for (std::uint32_t i = 255; i >= 1; --i)
        Insert(i, static_cast<std::int32_t>(KeyOf(palette_[i])));
    // The neighbouring cells: one step in blue, green or red, and the same-sign
    // diagonals green+blue, red+blue, red+green and all three.
    static constexpr std::int32_t kSteps[] = {8, 64, 512, 72, 520, 576, 584};
    for (std::uint32_t i = 255; i >= 1; --i) {
        const auto k = static_cast<std::int32_t>(KeyOf(palette_[i]));
        for (std::int32_t step : kSteps) {
            // A step past a channel's edge carries into the next channel or leaves the table. The
            // first merely adds a candidate, since Convert compares real distances; Insert drops
            // the second.
            Insert(i, k + step);
            Insert(i, k - step);
        }
    }
}

// Takes the top three bits of each channel and leaves the low three bits 0, giving each cell eight
// slots before it runs into the next. For 0xff8040, red 7, green 4 and blue 2 give 3584 + 256 + 16
// = 3856.
std::uint32_t PaletteQuantizer::KeyOf(std::uint32_t bgra) {
    const std::uint32_t blue = bgra & 0xff, green = (bgra >> 8) & 0xff, red = (bgra >> 16) & 0xff;
    return ((red >> 5) << 9) | ((green >> 5) << 6) | ((blue >> 5) << 3);
}

// Open addressing with linear probing: a taken slot sends the index on to the next, wrapping from
// 4095 to 0. Nothing is ever removed, so a walk from a key to the first free slot meets every
// index inserted under that key.
void PaletteQuantizer::Insert(std::uint32_t index, std::int32_t key) {
    if (key < 0 || key >= 4096) return;
    // At most 15 slots per index, so a free slot is always found; the bound only
    // guards the loop.
    for (std::uint32_t n = 0, slot = static_cast<std::uint32_t>(key); n < 4096;
         ++n, slot = (slot + 1) & 4095) {
        // The index already lies on this key's walk, so a second copy would only use up a slot.
        if (table_[slot] == index) return;
        if (table_[slot] == 0) {
            table_[slot] = static_cast<std::uint8_t>(index);
            return;
        }
    }
}

// Starts from entry 0, which the table cannot hold, then measures the candidates from the colour's
// cell up to the first free slot. At most 255 * 15 = 3825 of the 4096 slots are used, so the walk
// meets a free one.
std::uint32_t PaletteQuantizer::Convert(std::uint32_t value) const {
    const std::uint32_t colour = toBgra_->Convert(value);
    std::uint32_t best = 0;
    int bestDistance = Distance(colour, palette_[0]);
    for (std::uint32_t n = 0, slot = KeyOf(colour); n < 4096 && table_[slot] != 0;
         ++n, slot = (slot + 1) & 4095) {
        const std::uint32_t j = table_[slot];
        const int d = Distance(colour, palette_[j]);
        // Ties go to the later candidate: if entries 0 and 5 both equal the colour, the answer is
        // 5.
        if (d <= bestDistance) {
            best = j;
            bestDistance = d;
        }
    }
    return best;
}

// The order of the tests matters. Palette codes are handled before the equality test, because two
// pictures with the same palette code may have different palettes and their indexes still need
// remapping.
RefHandle<PixelConverter> MakeConverter(std::uint32_t source, std::uint32_t destination,
                                        const std::uint8_t* sourcePalette,
                                        const std::uint8_t* destinationPalette) {
    const bool fromPalette = (source & FormatPalette) != 0;
    const bool toPalette = (destination & FormatPalette) != 0;
    if ((fromPalette && !sourcePalette) || (toPalette && !destinationPalette)) return {};
    if (fromPalette) {
        std::array<std::uint32_t, 256> entries{};
        // The quantizer takes 0x2220 colours, so the table stops there when the destination has a
        // palette too.
        const std::uint32_t target = toPalette ? kFormatBgra32 : destination;
        const std::uint32_t count = EntryCount(source);
        // Entries are converted now, so later changes to the source palette do not reach this
        // converter.
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i] = ConvertColour(kFormatBgra32, LoadEntry(sourcePalette, i), target);
        RefHandle<PixelConverter> table = MakeRef<PaletteTableConverter>(entries);
        if (!toPalette) return table;
        return MakeRef<PaletteToPaletteConverter>(
            std::move(table), MakeRef<PaletteQuantizer>(kFormatBgra32, destination, destinationPalette));
    }
    if (toPalette) return MakeRef<PaletteQuantizer>(source, destination, destinationPalette);
    if (source == destination) return MakeRef<IdentityConverter>();
    if (HasFixedPairConverter(source, destination)) return MakeRef<FixedPairConverter>(source, destination);
    return MakeRef<GenericConverter>(source, destination);
}

} // namespace vxv
