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
        if (QWidget* previous = covered_.data())
            previous->removeEventFilter(this);
        covered_ = mainWindow;
        if (parentWidget() != mainWindow)
            setParent(mainWindow);
        mainWindow->installEventFilter(this);
    }
    CoverClientArea();
    raise();
    show();
}

// The client size, centred on the client area: as a child of the window
// that is its whole client rectangle.
void TTransForm::CoverClientArea() {
    if (QWidget* window = covered_.data())
        setGeometry(window->rect());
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
