// Inside the forms layer only: widgets that draw the controls the way the screens expect.
#pragma once

#include "platform/winapi/qt_windows.hpp"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

namespace forms::detail {

// Text drawn by the control itself: word wrap, alignment, transparent or opaque, "&" keys.
class LabelWidget : public QWidget {
  public:
    explicit LabelWidget(QWidget* parent);
    QString text;
    int alignment = Qt::AlignLeft;
    bool opaque = true;
    bool border = false;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The picture as a disabled control shows it: half as bright where it is opaque, so a button
// that cannot be pressed does not look pressable.
QImage DimmedPicture(const QImage& image);

// A picture at its own size from the top-left corner, or stretched over the control.
class ImageWidget : public QWidget {
  public:
    explicit ImageWidget(QWidget* parent);
    QImage image;
    bool stretch = false;
    bool border = false;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A one-line edit field that becomes a multi-line one on request.
class TextBoxWidget : public QWidget {
  public:
    explicit TextBoxWidget(QWidget* parent);
    void SetMultiLine(bool on);
    QLineEdit* line;
    QPlainTextEdit* multi;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

// A check box whose clicks go between checked and unchecked only, as the language's does.
class CheckWidget : public QCheckBox {
  public:
    explicit CheckWidget(QWidget* parent) : QCheckBox(parent) {}

  protected:
    void nextCheckState() override;
};

// A picture box: the backing image (background colour, picture, drawing) and an optional border.
class PictureBoxWidget : public winapi::SurfaceWidget {
  public:
    explicit PictureBoxWidget(QWidget* parent);
    // Background colour, then the picture from the top-left corner: the drawing starts again.
    void Repaint();
    QImage background;
    bool border = true;
    std::function<void()> onResize;
    std::function<void()> onPaint;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// Keeps a child widget covering its parent (an overlay that follows the parent's size).
class GeometryFollower : public QObject {
  public:
    GeometryFollower(QWidget* parent, QWidget* child) : QObject(parent), child_(child) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* child_;
};

} // namespace forms::detail
