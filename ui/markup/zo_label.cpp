/*
 * A widget that draws a markup caption: every measure or paint builds the runs again from the
 * caption, the widget's font and colours and the link look, and passes them to LayoutLabel with or
 * without a painter. Setters that change size or link position go through Changed, which resizes
 * when auto size is on, lays out again without painting to find the link rectangle, and schedules
 * a repaint; setters that only change colours just repaint. Mouse tracking keeps the hover flag in
 * step with the link rectangle, and a left click inside the label runs the link handler when
 * hovered and emits clicked. A window-wide shortcut taken from the caption's mnemonic moves focus
 * to the focus control.
 */
#include "ui/markup/zo_label.h"

#include "ui/theme/theme.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <cmath>

namespace orvena::ui {

TZoLabel::TZoLabel(QWidget* owner) : QWidget(owner) {
    resize(kDefaultWidth, kDefaultHeight);
    setMouseTracking(true);
    // The background is read from the palette only here; later palette changes leave color_ as it
    // is.
    color_ = palette().color(QPalette::Window);
    accelerator_ = new QShortcut(this);
    accelerator_->setContext(Qt::WindowShortcut);
    // Stays off until UpdateAccelerator finds both a key and a focus control.
    accelerator_->setEnabled(false);
    connect(accelerator_, &QShortcut::activated, this, [this] { AcceleratorActivated(); });
}

TZoLabel::~TZoLabel() {
    // A running scroll just stops: nobody is told about a label that goes.
    scroll_.active = false;
}

void TZoLabel::SetCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    UpdateAccelerator();
    Changed();
}

void TZoLabel::SetAutoSize(bool on) {
    if (on == autoSize_)
        return;
    autoSize_ = on;
    Changed();
}

void TZoLabel::SetShowAccelChar(bool on) {
    if (on == showAccelChar_)
        return;
    showAccelChar_ = on;
    UpdateAccelerator();
    Changed();
}

void TZoLabel::SetWordWrap(bool on) {
    if (on == wordWrap_)
        return;
    wordWrap_ = on;
    Changed();
}

void TZoLabel::SetAutoSizeHeight(bool on) {
    if (on == autoSizeHeight_)
        return;
    autoSizeHeight_ = on;
    update();
}

void TZoLabel::SetRotated(bool on) {
    if (on == rotated_)
        return;
    rotated_ = on;
    Changed();
}

void TZoLabel::SetTransparent(bool on) {
    if (on == transparent_)
        return;
    transparent_ = on;
    update();
}

void TZoLabel::SetColor(const QColor& color) {
    color_ = color;
    update();
}

void TZoLabel::SetFontColor(const QColor& color) {
    fontColor_ = color;
    update();
}

void TZoLabel::SetLinkNormalColor(const QColor& color) {
    linkNormalColor_ = color;
    update();
}

void TZoLabel::SetLinkActiveColor(const QColor& color) {
    linkActiveColor_ = color;
    update();
}

void TZoLabel::SetLinkStyle(markup::FontStyle style) {
    linkStyle_ = style;
    Changed();
}

void TZoLabel::SetFocusControl(QWidget* control) {
    focusControl_ = control;
    UpdateAccelerator();
}

void TZoLabel::SetScrollSpeedFaktor(double factor) {
    if (factor != scrollSpeedFaktor_)
        scrollSpeedFaktor_ = factor;
}

QSize TZoLabel::MeasureText() const {
    const QSize extent = TextExtent(caption_);
    // Only a rotated one-line label swaps width and height; word wrap takes precedence over
    // rotation in LayoutInput.
    return rotated_ && !wordWrap_ ? extent.transposed() : extent;
}

QSize TZoLabel::sizeHint() const {
    return autoSize_ ? MeasureText() : size();
}

void TZoLabel::Changed() {
    AdjustBounds();
    UpdateLinkRect();
    update();
}

void TZoLabel::AdjustBounds() {
    // A scrolling label keeps its size while its text moves through it.
    if (!autoSize_ || scroll_.active)
        return;
    resize(MeasureText());
}

void TZoLabel::UpdateLinkRect() {
    // Laid out without a painter, this only measures and places.
    linkRect_ = Place(nullptr).linkRect;
}

markup::TextStyle TZoLabel::BaseStyle() const {
    markup::TextStyle style;
    const QFont& labelFont = font();
    style.font = {labelFont.bold(), labelFont.italic(), labelFont.underline()};
    style.colour =
        FromQColor(fontColor_.isValid() ? fontColor_ : palette().color(QPalette::WindowText));
    style.pointSize = BasePointSize();
    return style;
}

int TZoLabel::BasePointSize() const {
    const QFont& labelFont = font();
    if (labelFont.pointSize() > 0)
        return labelFont.pointSize();
    // Pixel-sized fonts are converted at 96 dots per inch: 16 pixels give 12 points.
    return static_cast<int>(std::lround(labelFont.pixelSize() * 72.0 / 96.0));
}

std::vector<markup::Run> TZoLabel::Runs(const QString& caption) const {
    markup::LinkLook link;
    link.normal = FromQColor(linkNormalColor_);
    link.active = FromQColor(linkActiveColor_);
    link.style = linkStyle_;
    link.hover = linkHover_;
    return markup::BuildRuns(caption.toStdString(), BaseStyle(), link);
}

LabelLayoutInput TZoLabel::LayoutInput(const std::vector<markup::Run>& runs) const {
    LabelLayoutInput input;
    input.runs = &runs;
    input.baseFont = font();
    input.basePointSize = BasePointSize();
    input.showAccelChar = showAccelChar_;
    input.mode =
        wordWrap_ ? LabelMode::WordWrap : (rotated_ ? LabelMode::Rotated : LabelMode::OneLine);
    input.area = size();
    if (!isEnabled())
        input.disabledColour = palette().color(QPalette::Disabled, QPalette::Text);
    return input;
}

QSize TZoLabel::TextExtent(const QString& caption) const {
    // An empty caption, or a lone "&" when accelerators are shown, is measured as one blank so the
    // label keeps a line's height.
    const bool blank = caption.isEmpty() || (showAccelChar_ && caption == QStringLiteral("&"));
    const std::vector<markup::Run> runs = Runs(blank ? QStringLiteral(" ") : caption);
    return LayoutLabel(LayoutInput(runs), nullptr).textSize;
}

LabelLayoutResult TZoLabel::Place(QPainter* painter) const {
    const std::vector<markup::Run> runs = Runs(caption_);
    LabelLayoutInput input = LayoutInput(runs);
    if (input.mode != LabelMode::Rotated)
        input.offsetY = (height() - TextExtent(caption_).height()) / 2;
    return LayoutLabel(input, painter);
}

void TZoLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    if (!transparent_)
        painter.fillRect(rect(), color_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The link rectangle is refreshed from the layout that was actually painted.
    linkRect_ = Place(&painter).linkRect;
}

void TZoLabel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Left and top edges are excluded, right and bottom included.
    const bool inside = at.x() > linkRect_.left() && at.x() <= linkRect_.right() &&
                        at.y() > linkRect_.top() && at.y() <= linkRect_.bottom();
    if (inside && !linkHover_) {
        setCursor(Qt::PointingHandCursor);
        linkHover_ = true;
        repaint();
        // Records that a hover repaint happened, so LeaveLink repaints only when there is a
        // hovered look to take back.
        hoverRepainted_ = true;
    } else if (!inside && linkHover_) {
        unsetCursor();
        linkHover_ = false;
        repaint();
    }
    QWidget::mouseMoveEvent(event);
}

void TZoLabel::leaveEvent(QEvent* event) {
    LeaveLink();
    QWidget::leaveEvent(event);
}

void TZoLabel::LeaveLink() {
    linkHover_ = false;
    unsetCursor();
    if (hoverRepainted_) {
        hoverRepainted_ = false;
        repaint();
    }
}

void TZoLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QWidget::mousePressEvent(event);
}

void TZoLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press on this label and a left release inside its rectangle.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!click) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The call-back may close the window that holds this label.
    const QPointer<TZoLabel> alive(this);
    if (linkHover_) {
        LeaveLink();
        if (linkCallBack_) {
            // The handler is called through a copy, so replacing linkCallBack_ inside the
            // call-back does not touch the one running.
            const LabelHandler handler = linkCallBack_;
            handler(*this);
        }
    }
    // No signal is emitted when the call-back has destroyed the label.
    if (alive)
        emit clicked();
}

void TZoLabel::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        // Font, palette and enabled state change the measured size and the disabled colour, so
        // layout and link rectangle are redone.
        Changed();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TZoLabel::resizeEvent(QResizeEvent* event) {
    // The link rectangle depends on the height through the vertical centring.
    UpdateLinkRect();
    QWidget::resizeEvent(event);
}

void TZoLabel::UpdateAccelerator() {
    const QKeySequence key = QKeySequence::mnemonic(caption_);
    accelerator_->setKey(key);
    // Enabled only when accelerators are shown, a focus control exists and the caption has a
    // mnemonic.
    accelerator_->setEnabled(showAccelChar_ && focusControl_ && !key.isEmpty());
}

void TZoLabel::AcceleratorActivated() {
    QWidget* control = focusControl_.data();
    if (!showAccelChar_ || !isEnabled() || !control)
        return;
    // Focus moves only to a control that is enabled, visible and able to take focus.
    if (control->isEnabled() && control->isVisible() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::ShortcutFocusReason);
}

} // namespace orvena::ui
