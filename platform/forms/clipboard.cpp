/*
 * Moves text to and from the desktop clipboard through Qt; without a clipboard, reading gives an
 * empty string and clearing does nothing.
 */
#include "platform/forms/clipboard.hpp"

#include "platform/forms/detail/visual_impl.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace forms::Clipboard {
namespace {
QClipboard* Board() {
    // Qt's clipboard needs a running application object, so its instance is tested first.
    return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
}
} // namespace

bool SetText(const std::string& text) {
    QClipboard* board = Board();
    if (!board) return false;
    board->setText(detail::ToQ(text));
    return true;
}

std::string GetText() {
    QClipboard* board = Board();
    return board ? detail::FromQ(board->text()) : std::string();
}

void Clear() {
    if (QClipboard* board = Board()) board->clear();
}

} // namespace forms::Clipboard
