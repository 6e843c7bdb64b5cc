#pragma once

// TZoLabel: a label that draws a caption written in the program's markup
// (ui/markup/markup_tokens.h): bold, italic and underlined passages, colours,
// sizes, faces, line breaks, tab positions and one clickable link. It can
// wrap words, draw its text turned by 90 degrees, size itself to its text
// and let its text run across its area.

#include "ui/markup/markup_runs.h"
#include "ui/markup/zo_label_layout.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QShortcut;
class QTimer;

namespace orvena::ui {

class TZoLabel : public QWidget {
    Q_OBJECT

public:
    using LabelHandler = std::function<void(TZoLabel&)>;

    static constexpr int kDefaultWidth = 65;
    static constexpr int kDefaultHeight = 17;
    // One scrolling step every so many milliseconds.
    static constexpr int kScrollIntervalMs = 100;

    explicit TZoLabel(QWidget* owner = nullptr);
    ~TZoLabel() override;

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // Kept for the callers that set it; the sizing does not read it.
    bool AutoSizeHeight() const { return autoSizeHeight_; }
    void SetAutoSizeHeight(bool on);
    bool Rotated() const { return rotated_; }
    void SetRotated(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // The background (unless transparent) and the text's own colour.
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);

    QColor LinkNormalColor() const { return linkNormalColor_; }
    void SetLinkNormalColor(const QColor& color);
    QColor LinkActiveColor() const { return linkActiveColor_; }
    void SetLinkActiveColor(const QColor& color);
    markup::FontStyle LinkStyle() const { return linkStyle_; }
    void SetLinkStyle(markup::FontStyle style);
    // Runs when the link is clicked, with this label.
    void SetLinkCallBack(LabelHandler handler) { linkCallBack_ = std::move(handler); }

    // The link's area as last laid out, in label coordinates; empty without
    // a link. The mouse counts as over the link strictly inside it.
    QRect LinkRect() const { return linkRect_; }
    bool LinkHover() const { return linkHover_; }

    // Alt plus the caption's accelerator letter focuses this control.
    QWidget* FocusControl() const { return focusControl_; }
    void SetFocusControl(QWidget* control);

    // Scrolling: the text runs across the label, ScrollCount times, then the
    // label is hidden and its caption restored.
    bool ScrollText() const { return scrollText_; }
    void SetScrollText(bool on);
    int ScrollCount() const { return scrollCount_; }
    void SetScrollCount(int count) { scrollCount_ = count; }
    int ScrollSpeed() const { return scrollSpeed_; }
    void SetScrollSpeed(int speed) { scrollSpeed_ = speed; }
    double ScrollSpeedFaktor() const { return scrollSpeedFaktor_; }
    void SetScrollSpeedFaktor(double factor);
    bool ScrollLeftToRight() const { return scrollLeftToRight_; }
    void SetScrollLeftToRight(bool on) { scrollLeftToRight_ = on; }
    void SetOnScrollStart(LabelHandler handler) { onScrollStart_ = std::move(handler); }
    void SetOnScrollEnd(LabelHandler handler) { onScrollEnd_ = std::move(handler); }
    bool IsScrolling() const { return scroll_.active; }

    // The caption's extent as the label would size itself: width and height
    // of the text (turned for a rotated label).
    QSize MeasureText() const;

    QSize sizeHint() const override;

signals:
    // Every click, on the link or not, after the link's call-back.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct ScrollState {
        bool active = false;
        QString savedCaption;
        int passesLeft = 0;
        int position = 0;
        int textWidth = 0;
    };

    void Changed();
    void AdjustBounds();
    void UpdateLinkRect();
    void UpdateAccelerator();
    void AcceleratorActivated();
    void LeaveLink();
    std::vector<markup::Run> Runs(const QString& caption) const;
    markup::TextStyle BaseStyle() const;
    int BasePointSize() const;
    LabelLayoutInput LayoutInput(const std::vector<markup::Run>& runs) const;
    // The text's extent along and across its line; an empty caption counts
    // as one blank so that an empty label keeps a line height.
    QSize TextExtent(const QString& caption) const;
    // Lays the caption out in the label, centred vertically; draws it when
    // `painter` is set.
    LabelLayoutResult Place(QPainter* painter) const;

    void StartScrolling();
    void ScrollStep();
    void StopScrolling(bool passesDone);
    int ScrollExtent() const;

    QString caption_;
    bool autoSize_ = true;
    bool showAccelChar_ = true;
    bool wordWrap_ = false;
    bool autoSizeHeight_ = false;
    bool rotated_ = false;
    bool transparent_ = false;
    QColor color_;
    QColor fontColor_;
    QColor linkNormalColor_{0, 0, 128};
    QColor linkActiveColor_{0, 0, 255};
    markup::FontStyle linkStyle_{true, false, true};
    LabelHandler linkCallBack_;
    QRect linkRect_;
    bool linkHover_ = false;
    bool hoverRepainted_ = false;
    bool pressed_ = false;
    QPointer<QWidget> focusControl_;
    QShortcut* accelerator_ = nullptr;

    bool scrollText_ = false;
    int scrollCount_ = 1;
    int scrollSpeed_ = 1;
    double scrollSpeedFaktor_ = 10.0;
    bool scrollLeftToRight_ = false;
    LabelHandler onScrollStart_;
    LabelHandler onScrollEnd_;
    ScrollState scroll_;
    QTimer* scrollTimer_ = nullptr;
};

} // namespace orvena::ui
