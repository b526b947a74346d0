#include "client/protocol/message_framing.hpp"

#include "client/data/sec_library.hpp"
#include "client/foundation/error_report.hpp"
#include "client/foundation/fixed_seed.hpp"
#include "client/protocol/message_reader.hpp"
#include "client/protocol/server_link.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kModule = "modClientServer";

std::u16string Decimal(std::int64_t value) {
    std::u16string text;
    for (const char c : std::to_string(value))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

// The framed text mangled in place, or the library's error raised.
void Scramble(std::u16string& text) {
    SecMangleString(std::span<char16_t>(text.data(), text.size()), FixedSeed());
}

std::u16string Mangled(std::u16string_view payload) {
    std::u16string framed = Decimal(MessageCheckValue(payload));
    framed += kFieldSeparator;
    framed += payload;
    Scramble(framed);
    return framed;
}

} // namespace

std::vector<std::uint8_t> EndMarkBytes() {
    return UnitsToBytes(kEndMark);
}

bool HoldsMessageMark(std::string_view text) {
    // The marks are ASCII: each byte stands for the unit of the same value.
    const std::u16string units(text.begin(), text.end());
    return units.find(kFieldSeparator) != std::u16string::npos ||
           units.find(kEndMark) != std::u16string::npos;
}

std::int32_t MessageCheckValue(std::u16string_view payload) {
    return SecVerify(UnitBytes(payload), FixedSeed());
}

bool MangleMessage(std::u16string& text) {
    try {
        text = Mangled(text);
        return true;
    } catch (const std::exception& error) {
        ReportError(ErrorReportText(AsRuntimeError(error).description(), kModule, "MangleMessage"));
        return false;
    }
}

bool UnMangleMessage(std::u16string& text, const FramingDebugLog& debugLog) {
    // Unscrambled in place; a refused text is scrambled back, as it arrived.
    bool unscrambled = false;
    const auto restore = [&] {
        if (unscrambled) Scramble(text);
        unscrambled = false;
    };
    try {
        Scramble(text);
        unscrambled = true;
        const auto refuse = [&](const std::string& on, const std::string& off) {
            restore();
            if (debugLog)
                debugLog(on);
            else
                ReportError(off);
            return false;
        };
        const std::size_t separator = FindFieldSeparator(text);
        if (separator == std::u16string::npos) {
            // The length stands in for the text: what arrived may hold anything.
            const std::string line = "R ERROR NO DELIM: (" + std::to_string(text.size()) + " units)";
            return refuse(line, line);
        }
        const std::u16string_view checkText = std::u16string_view(text).substr(0, separator);
        const auto received = StrictNumber(checkText);
        // Digits that do not fit 32 bits overflow; anything else (none at all too) is no number.
        if (!received) vb::Raise(LenientNumber(checkText) ? vb::ErrTypeMismatch : vb::ErrOverflow);
        const std::size_t payloadAt = separator + kFieldSeparator.size();
        const std::int32_t computed = MessageCheckValue(std::u16string_view(text).substr(payloadAt));
        if (computed != *received) {
            // The tail names the payload's length, never its text.
            const std::string values = "  (" + std::to_string(computed) + "," + std::to_string(*received) +
                                       ") --|payload(" + std::to_string(text.size() - payloadAt) + ")";
            return refuse("R ERROR:" + values, "R Message ERROR:" + values);
        }
        text.erase(0, payloadAt);
        return true;
    } catch (const std::exception& error) {
        try {
            restore();
        } catch (const std::exception&) {
            // The library that unscrambled it a moment ago refuses now: the error below says so.
        }
        ReportError(ErrorReportText(AsRuntimeError(error).description(), kModule, "UnMangleMessage"));
        return false;
    }
}

std::vector<std::uint8_t> WireBytes(std::u16string_view payload) {
    std::u16string unit = Mangled(payload);
    unit += kEndMark;
    return UnitsToBytes(unit);
}

std::vector<std::uint8_t> WireBytes(MessageCode code, const std::vector<MessageField>& fields) {
    return WireBytes(ServerMessageText(CodeNumber(code), fields));
}

std::u16string DecodeChunk(std::span<const std::uint8_t> bytes, std::optional<std::uint8_t>& carry) {
    std::vector<std::uint8_t> all;
    all.reserve(bytes.size() + 1);
    if (carry) all.push_back(*carry);
    carry.reset();
    all.insert(all.end(), bytes.begin(), bytes.end());
    if (all.size() % 2 != 0) {
        carry = all.back();
        all.pop_back();
    }
    std::u16string text;
    text.reserve(all.size() / 2);
    for (std::size_t i = 0; i + 1 < all.size(); i += 2)
        text.push_back(static_cast<char16_t>(all[i] | (all[i + 1] << 8)));
    return text;
}

} // namespace vx
