#include "client/protocol/server_link.hpp"

#include "platform/vbrt/text_codec.hpp"
#include "platform/vbrt/vb_error.hpp"

namespace vx {

std::vector<MessageField> TextFields(const std::vector<std::string>& texts) {
    std::vector<MessageField> fields;
    fields.reserve(texts.size());
    for (const auto& text : texts)
        fields.push_back(MessageField::Text(text));
    return fields;
}

std::u16string ServerMessageText(int code, const std::vector<MessageField>& fields) {
    std::u16string text;
    for (const char c : std::to_string(code))
        text.push_back(static_cast<char16_t>(c));
    for (const auto& field : fields) {
        text += u"~!:";
        if (!field.raw) {
            text += vb::Cp1252ToUtf16(field.text);
            continue;
        }
        // Little-endian pairs; an odd last byte fills the low half of a unit of its own.
        for (std::size_t i = 0; i < field.bytes.size(); i += 2) {
            const unsigned high = i + 1 < field.bytes.size() ? field.bytes[i + 1] : 0u;
            text.push_back(static_cast<char16_t>(field.bytes[i] | (high << 8)));
        }
    }
    return text;
}

void ServerLink::Send(MessageCode, const std::vector<MessageField>&) {
    vb::Raise(vb::ErrObjectRequired, "The game server connection is not available");
}

bool TrySendToServer(MessageCode code, const std::vector<MessageField>& fields) {
    try {
        LinkToServer().Send(code, fields);
        return true;
    } catch (const vb::RuntimeError&) {
        // Reported to the caller by the result: it goes on without the server.
        return false;
    }
}

VX_DEFINE_SERVICE(ServerLink, ServerLink)

} // namespace vx
