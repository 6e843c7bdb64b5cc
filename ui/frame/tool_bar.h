#pragma once

// A tool bar with one command, such as deleting the selected record: a flat
// button with a picture and a text that greys out while the command cannot
// run.

#include <QAbstractButton>
#include <QIcon>
#include <QString>
#include <QWidget>

namespace orvena::ui {

class TToolCommandButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kIconSize = 16;
    static constexpr int kPadding = 6;

    explicit TToolCommandButton(QWidget* parent);

    // Without an icon the button draws a waste bin.
    void SetIcon(const QIcon& icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QIcon icon_;
    bool hovered_ = false;
};

class TToolBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 30;

    explicit TToolBar(QWidget* parent = nullptr);

    void SetCommand(const QString& text, const QIcon& icon = {});
    QString CommandText() const;
    void SetCommandEnabled(bool enabled);
    bool CommandEnabled() const;
    TToolCommandButton* CommandButton() const { return button_; }

    QSize sizeHint() const override;

signals:
    // Only while the command is enabled.
    void triggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TToolCommandButton* button_ = nullptr;
};

} // namespace orvena::ui
