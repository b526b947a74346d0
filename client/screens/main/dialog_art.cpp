/*
 * Paints dialog backgrounds, list frames and command buttons pixel by pixel. The painters fill a
 * buffer row by row, choose colours mainly by a pixel's distance from the nearest edge, and hand
 * the buffer to a Picture. ShowListFrame turns the places of controls into wells for
 * ItemListPicture, and the captioned button starts from the plain one and writes on it with GDI.
 * Widths and heights must not be negative, because they are converted to unsigned sizes for the
 * buffer.
 */
#include "client/screens/main/dialog_art.hpp"

#include "platform/winapi/gdi.hpp"

#include <algorithm>
#include <vector>

namespace vx::screens {
namespace {

// Packs a colour as 0x00RRGGBB. Each channel is clamped so that it can't spill into the next: a
// highlighted 210 + 50 = 260 becomes 255.
std::uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

} // namespace

forms::Picture DialogBackground(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // This is 0 on the outermost ring and grows by one with each ring inwards, so the
            // tests below draw nested frames.
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            std::uint32_t colour;
            if (edge < 2)
                colour = Rgb(60, 40, 16);
            else if (edge < 6)
                colour = Rgb(176, 132, 60 + 8 * (edge - 2));
            else if (edge < kDialogFrameWidth)
                colour = Rgb(60, 40, 16);
            else {
                // A faint diagonal grain keeps the stone from looking flat.
                const int grain = ((x + 2 * y) % 17 == 0) ? 6 : 0;
                // The stone darkens downwards: with a height of 160, row 80 gets 40 - 1280 / 160 =
                // 32. The max keeps the divisor above zero.
                const int shade = 40 - y * 16 / std::max(height, 1);
                colour = Rgb(shade + 12 + grain, shade + 10 + grain, shade + 8 + grain);
            }
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = colour;
        }
    }
    return forms::Picture::FromPixels(width, height, std::move(pixels));
}

forms::Picture ItemListPicture(int width, int height, const std::vector<SlotWell>& wells) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto at = [&](int x, int y) -> std::uint32_t& {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            at(x, y) = edge < 1 ? Rgb(60, 40, 16) : edge < 3 ? Rgb(176, 132, 64) : Rgb(34, 28, 22);
        }
    // Wells are clipped to the panel, so one partly outside shows the part that fits and one
    // wholly outside draws nothing. Where two overlap, the later one covers the earlier.
    for (const SlotWell& well : wells)
        for (int y = std::max(well.top, 0); y < std::min(well.top + well.height, height); ++y)
            for (int x = std::max(well.left, 0); x < std::min(well.left + well.width, width); ++x) {
                // Sunken: dark upper and left edges, a light lower and right one.
                const bool upper = x - well.left < 2 || y - well.top < 2;
                const bool lower = well.left + well.width - 1 - x < 1 || well.top + well.height - 1 - y < 1;
                // Dark wins where both tests hold, as in the lower left and upper right corners.
                at(x, y) = upper ? Rgb(12, 10, 8) : lower ? Rgb(120, 96, 60) : Rgb(22, 18, 14);
            }
    return forms::Picture::FromPixels(width, height, std::move(pixels));
}

void ShowListFrame(forms::Image& frame, float left, float top, float width, float height,
                   const std::vector<const forms::Control*>& slots) {
    // The cast drops fractions: at 15 twips to the pixel, 100 twips become 6 pixels.
    const auto pixels = [](float twips) { return static_cast<int>(twips / forms::TwipsPerPixel); };
    std::vector<SlotWell> wells;
    // Taking off the frame's corner turns a slot's place into one inside the picture, so slots and
    // frame must be measured from the same container.
    for (const forms::Control* slot : slots)
        wells.push_back({pixels(slot->Left() - left), pixels(slot->Top() - top), pixels(slot->Width()),
                         pixels(slot->Height())});
    frame.Move(left, top, width, height);
    frame.SetStretch(true);
    frame.SetPicture(ItemListPicture(pixels(width), pixels(height), wells));
}

forms::Picture CommandButtonPicture(int width, int height, bool highlighted) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // On the face a highlight adds 50 to red, 25 to green and 16 to blue.
    const int lift = highlighted ? 50 : 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            std::uint32_t colour;
            if (edge < 1)
                colour = Rgb(30, 20, 8);
            else if (edge < 3)
                colour = (x < width / 2 && y < height / 2) ? Rgb(210 + lift, 170 + lift, 90 + lift)
                                                           : Rgb(110 + lift, 80 + lift, 36 + lift);
            else
                colour = Rgb(120 + lift - y * 30 / std::max(height, 1), 28 + lift / 2, 20 + lift / 3);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = colour;
        }
    }
    return forms::Picture::FromPixels(width, height, std::move(pixels));
}

forms::Picture CommandButtonPicture(int width, int height, bool highlighted, const std::string& caption) {
    const forms::Picture plain = CommandButtonPicture(width, height, highlighted);
    std::vector<std::uint32_t> pixels(plain.Argb().begin(), plain.Argb().end());
    // GDI writes its text with a zero top byte, so clearing that byte everywhere leaves the button
    // and its caption alike.
    for (auto& p : pixels)
        p &= 0x00FFFFFF;
    const HBITMAP bitmap = CreateBitmap(width, height, 1, 32, pixels.data());
    const HDC dc = CreateCompatibleDC(0);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // A negative height asks for characters 12 pixels high, not for a line cell of that height.
    const HFONT font = CreateFontA(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    const HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, highlighted ? 0x00C0FFFF : 0x00C8F0FF); // 0x00BBGGRR: pale gold
    SIZE size{};
    GetTextExtentPoint32A(dc, caption.data(), static_cast<int>(caption.size()), &size);
    // A caption wider than the button gets a negative start and loses about as much at both ends.
    TextOutA(dc, (width - size.cx) / 2, (height - size.cy) / 2, caption.data(),
             static_cast<int>(caption.size()));
    // The old objects go back in first, because GDI does not delete a font that is still selected,
    // and the bitmap must be free of this context before it is used elsewhere.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    return forms::Picture::FromBitmap(bitmap);
}

} // namespace vx::screens
