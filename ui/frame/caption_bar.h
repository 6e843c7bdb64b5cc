#pragma once

// A slim bar with a caption above a part of the main window, such as the
// record list or the record details.

#include <QString>
#include <QWidget>

namespace orvena::ui {

class TCaptionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 24;
    static constexpr int kTextIndent = 8;

    explicit TCaptionBar(const QString& caption = {}, QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

} // namespace orvena::ui
