/*
 * Splits dialog text into lines at "|", keeping only the first maxLines, and strips characters up
 * to U+0020 from both ends; "a|b|c" with a limit of 2 gives "a" and "b".
 */
#include "ui/dialogs/dialog_kind.h"

namespace orvena::ui {

QStringList SplitDialogLines(const QString& text, int maxLines) {
    QStringList lines = text.split(QLatin1Char('|'));
    if (lines.size() > maxLines)
        lines.erase(lines.begin() + maxLines, lines.end());
    return lines;
}

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

} // namespace orvena::ui
