// Moving a label's text across its area. The steps run on the user-interface
// thread from a timer: a widget may only be touched on that thread.

#include "ui/markup/zo_label.h"

#include <QTimer>
#include <cmath>

namespace orvena::ui {

void TZoLabel::SetScrollText(bool on) {
    if (on == scrollText_)
        return;
    scrollText_ = on;
    if (on) {
        if (onScrollStart_)
            onScrollStart_(*this);
        StartScrolling();
    } else if (scroll_.active) {
        StopScrolling(false);
    }
}

int TZoLabel::ScrollExtent() const {
    return rotated_ ? height() : width();
}

void TZoLabel::StartScrolling() {
    scroll_.savedCaption = caption_;
    scroll_.passesLeft = scrollCount_;
    scroll_.textWidth = TextExtent(caption_).width();
    scroll_.position = scrollLeftToRight_ ? -scroll_.textWidth : ScrollExtent();
    scroll_.active = true;
    SetCaption(QString());
    if (!scrollTimer_) {
        scrollTimer_ = new QTimer(this);
        scrollTimer_->setInterval(kScrollIntervalMs);
        connect(scrollTimer_, &QTimer::timeout, this, [this] { ScrollStep(); });
    }
    ScrollStep();
    if (scroll_.active)
        scrollTimer_->start();
}

void TZoLabel::ScrollStep() {
    if (!scroll_.active)
        return;
    if (!scrollText_ || scroll_.passesLeft <= 0) {
        StopScrolling(true);
        return;
    }
    SetCaption(QStringLiteral("<t%1>").arg(scroll_.position) + scroll_.savedCaption);
    const int step = static_cast<int>(std::lround(scrollSpeed_ * scrollSpeedFaktor_));
    if (scrollLeftToRight_) {
        scroll_.position += step;
        if (scroll_.position > ScrollExtent() + step) {
            --scroll_.passesLeft;
            scroll_.position = -scroll_.textWidth;
        }
    } else {
        scroll_.position -= step;
        if (scroll_.position < -(scroll_.textWidth + step)) {
            --scroll_.passesLeft;
            scroll_.position = ScrollExtent();
        }
    }
}

// After the last pass the label is hidden; switched off early it stays. In
// both cases the caption the scroll began with comes back.
void TZoLabel::StopScrolling(bool passesDone) {
    if (scrollTimer_)
        scrollTimer_->stop();
    scroll_.active = false;
    scrollText_ = false;
    SetCaption(scroll_.savedCaption);
    if (passesDone)
        hide();
    if (onScrollEnd_)
        onScrollEnd_(*this);
}

} // namespace orvena::ui
