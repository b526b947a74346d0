/*
 * Draws and lays out the Qt widgets behind the label, image, text, check and picture controls.
 * Paint handlers read plain members such as text, image and border afresh, so a changed member
 * shows at the next repaint. The picture box also keeps a drawing surface from its base class, and
 * its callbacks run after the widget's own work for the event.
 */
#include "platform/forms/detail/widgets.hpp"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace forms::detail {

LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent) {}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (opaque) p.fillRect(rect(), palette().color(QPalette::Window));
    QRect area = rect();
    if (border) {
        p.setPen(QColor(0, 0, 0));
        // A one-pixel outline extends one pixel past its rectangle, so a width of 100 is drawn as
        // 99 to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        area.adjust(2, 2, -2, -2);
    }
    p.setFont(font());
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
    p.drawText(area, alignment | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, text);
}

QImage DimmedPicture(const QImage& image) {
    QImage dimmed = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&dimmed);
    // SourceAtop keeps the picture's own alpha, so transparent parts stay clear while a channel of
    // 200 drops to about 100.
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    p.fillRect(dimmed.rect(), QColor(0, 0, 0, 128));
    return dimmed;
}

ImageWidget::ImageWidget(QWidget* parent) : QWidget(parent) {}

void ImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!image.isNull()) {
        const QImage shown = isEnabled() ? image : DimmedPicture(image);
        if (stretch)
            p.drawImage(rect(), shown);
        else
            p.drawImage(0, 0, shown);
    }
    if (border) {
        p.setPen(QColor(0, 0, 0));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

TextBoxWidget::TextBoxWidget(QWidget* parent)
    : QWidget(parent), line(new QLineEdit(this)), multi(new QPlainTextEdit(this)) {
    multi->hide();
    setFocusProxy(line);
}

// Swaps which editor is visible and takes the focus; the text isn't carried over.
void TextBoxWidget::SetMultiLine(bool on) {
    line->setVisible(!on);
    multi->setVisible(on);
    setFocusProxy(on ? static_cast<QWidget*>(multi) : static_cast<QWidget*>(line));
}

void TextBoxWidget::resizeEvent(QResizeEvent* event) {
    // The hidden editor is sized too, so it fits as soon as SetMultiLine shows it.
    line->setGeometry(rect());
    multi->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void CheckWidget::nextCheckState() {
    // A click on a partly checked box checks it; clicking never leads to the partial state.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

PictureBoxWidget::PictureBoxWidget(QWidget* parent) : winapi::SurfaceWidget(parent) {}

void PictureBoxWidget::Repaint() {
    // Discards whatever was drawn on the surface before the background goes back.
    ClearSurface();
    if (!background.isNull()) {
        QPainter p(&Surface());
        p.drawImage(0, 0, background);
    }
    update();
}

void PictureBoxWidget::paintEvent(QPaintEvent* event) {
    winapi::SurfaceWidget::paintEvent(event);
    // Drawn on the widget, not the surface, so the border never becomes part of the stored
    // drawing.
    if (border) {
        QPainter p(this);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (onPaint) onPaint();
}

void PictureBoxWidget::resizeEvent(QResizeEvent* event) {
    winapi::SurfaceWidget::resizeEvent(event);
    if (!background.isNull()) {
        // The uncovered part shows the picture again, as the box repaints its background.
        QPainter p(&Surface());
        // Growing from 100 to 150 wide repaints only the new 50 columns, leaving earlier drawing
        // intact.
        p.setClipRegion(QRegion(rect()).subtracted(QRegion(QRect(QPoint(0, 0), event->oldSize()))));
        p.drawImage(0, 0, background);
    }
    if (onResize) onResize();
}

bool GeometryFollower::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) child_->setGeometry(static_cast<QWidget*>(watched)->rect());
    // Returning false lets the watched widget still handle its own resize.
    return false;
}

} // namespace forms::detail
