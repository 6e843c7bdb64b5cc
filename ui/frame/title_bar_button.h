#pragma once

// A button on the main window's title bar: a white glyph on the panel colour
// that lights up under the mouse, like the dialogs' close button.

#include "ui/frame/frame_glyphs.h"

#include <QAbstractButton>

namespace orvena::ui {

class TTitleBarButton : public QAbstractButton {
    Q_OBJECT

public:
    TTitleBarButton(TitleGlyph glyph, QWidget* parent);

    TitleGlyph Glyph() const { return glyph_; }
    void SetGlyph(TitleGlyph glyph);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TitleGlyph glyph_;
    bool hovered_ = false;
};

} // namespace orvena::ui
