#pragma once

// The main window's status panel: five rows with the export folder (a link),
// the record count, the two most recent event lines in their colours and the
// link that shows all events; a size grip in the bottom-right corner.

#include "ui/frame/status_layout.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QSizeGrip;

namespace orvena::ui {

enum class StatusLink { ExportFolder, ShowAllEvents };

// An event kind is a colour value in the 0x00BBGGRR form of the event log:
// 0 is black, 255 red.
QColor EventKindColor(int kind);

class TStatusPanel : public QWidget {
    Q_OBJECT

public:
    explicit TStatusPanel(QWidget* parent = nullptr);

    // Captions without the colon; `showAllEvents` without the brackets.
    void SetCaptions(const QString& exportFolder, const QString& records, const QString& lastEvents,
                     const QString& showAllEvents);
    void SetExportFolder(const QString& folder);
    void SetRecordCount(const QString& text);
    // The older line goes to row 3, the newer to row 4; an empty text leaves
    // its row blank.
    void SetEventLines(const QString& older, int olderKind, const QString& newer, int newerKind);

    // Shown only while the window is not maximised.
    void SetGripVisible(bool visible);
    bool GripVisible() const;
    QSizeGrip* Grip() const { return grip_; }

    // The rows as they are drawn at the current width.
    TStatusLayout Layout() const;
    QString RowText(StatusRow row) const { return Layout().values[Index(row)]; }
    QColor RowColor(StatusRow row) const;
    bool RowUnderlined(StatusRow row) const;
    // The drawn text of a link; empty while it has no text.
    QRect LinkRect(StatusLink link) const;
    std::optional<StatusLink> LinkAt(QPoint position) const;
    std::optional<StatusLink> HoveredLink() const { return hovered_; }

    QSize sizeHint() const override;

signals:
    void exportFolderClicked();
    void showAllEventsClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static int Index(StatusRow row) { return static_cast<int>(row); }
    static StatusRow LinkRow(StatusLink link);
    void TextsChanged();
    void SetHovered(std::optional<StatusLink> link);
    void PlaceGrip();

    std::array<QString, kStatusCaptionCount> captions_;
    QString showAllEventsText_;
    std::array<QString, kStatusRowCount> values_;
    int olderKind_ = 0;
    int newerKind_ = 0;
    std::optional<StatusLink> hovered_;
    std::optional<StatusLink> pressed_;
    bool mouseInside_ = false;
    QPoint lastMouse_;
    QSizeGrip* grip_ = nullptr;
};

} // namespace orvena::ui
