/*
 * Words bounties and messages for display, with lines parted by CR LF. The bounty text is built
 * under an error wrapper: GoodsText raises an error for an unknown item number, so the whole
 * description is given up rather than shown in part. The message text looks nothing up and runs
 * without that wrapper.
 */
#include "client/records/record_classes.hpp"

#include "client/data/secured_io.hpp"
#include "client/rules/rules_tables.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {
namespace {

constexpr const char* kCrLf = "\r\n";

// An empty text counts as blank as well; a tab or a line break does not.
bool HoldsMoreThanBlanks(const std::string& text) {
    return text.find_first_not_of(' ') != std::string::npos;
}

std::string GoodsText(BountyGoods kind, std::int32_t value) {
    switch (kind) {
    case BountyGoods::Item: {
        const int row = FindItemIndex(static_cast<std::int16_t>(value));
        // The lookup takes 16 bits, so 65537 would find item 1; comparing the value with its
        // narrowed form rejects it.
        if (row < 0 || value != static_cast<std::int16_t>(value))
            vb::Raise(vb::ErrSubscript, "No item kind has the number " + std::to_string(value));
        return RulesData().ItemTable[static_cast<std::size_t>(row)].Name;
    }
    case BountyGoods::Gold:
        return std::to_string(value) + " Gold";
    }
    // Reached for a number that is neither kind, such as 7.
    return "<UNKNOWN>";
}

} // namespace

std::string modmpGetBountyInfo(const clsBounty& bounty) {
    return RunReported(StandardErrorText("frmServerBillboard", "modmpGetBountyInfo"), std::string(), [&] {
        std::string text = bounty.Time + kCrLf + bounty.SourceCharName + " (" + bounty.SourceUserName + ")" +
                           " is seeking " + GoodsText(bounty.Wanted, bounty.WantedValue);
        text += std::string(kCrLf) + "In return, they are offering " +
                GoodsText(bounty.Offered, bounty.OfferedValue);
        if (HoldsMoreThanBlanks(bounty.SourceMessage))
            text += std::string(kCrLf) + kCrLf + "Additional Comments: " + kCrLf + bounty.SourceMessage;
        if (HoldsMoreThanBlanks(bounty.EMailAddress))
            text += std::string(kCrLf) + kCrLf + "Email Address: " + bounty.EMailAddress;
        return text;
    });
}

std::string modmpGetMessageString(const clsBaseMessage& message) {
    return "Sent on " + message.Time + kCrLf + "From " + message.CharacterName + " (" + message.UserName +
           ")" + kCrLf + kCrLf + message.Message;
}

} // namespace vx
