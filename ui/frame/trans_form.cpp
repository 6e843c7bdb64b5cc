#include "ui/frame/trans_form.h"

#include <QEvent>
#include <QPainter>

namespace orvena::ui {

TTransForm::TTransForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TransForm"));
    // Clicks end here instead of travelling on to the window, which would
    // otherwise start dragging itself.
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void TTransForm::ShowOver(QWidget* mainWindow) {
    if (!mainWindow)
        return;
    if (covered_ != mainWindow) {
        if (covered_)
            covered_->removeEventFilter(this);
        covered_ = mainWindow;
        if (parentWidget() != mainWindow)
            setParent(mainWindow);
        mainWindow->installEventFilter(this);
    }
    CoverClientArea();
    raise();
    show();
}

// Client size, centred on the client area: as a child that is the whole
// client rectangle.
void TTransForm::CoverClientArea() {
    if (!covered_)
        return;
    const QSize client = covered_->size();
    setGeometry((covered_->width() - client.width()) / 2,
                (covered_->height() - client.height()) / 2, client.width(), client.height());
}

bool TTransForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == covered_ && event->type() == QEvent::Resize && !isHidden())
        CoverClientArea();
    return QWidget::eventFilter(watched, event);
}

bool TTransForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TTransForm::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Tint());
}

} // namespace orvena::ui
