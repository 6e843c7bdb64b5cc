#pragma once

#include <QString>
#include <QStringList>

namespace orvena::ui {

// The icon a message or question shows. A value outside these shows none;
// the message dialog has no confirmation icon.
enum class DialogKind : int { Warning = 0, Information = 1, Error = 2, Confirmation = 3 };

// A question's answer, and the button that has the focus when it opens.
// Closing the dialog any other way than by Yes or No answers Cancel.
enum class QuestionAnswer : int { Yes = 0, No = 1, Cancel = 2 };

// The buttons a question shows, as a set.
enum QuestionButton : unsigned { kYesButton = 1u, kNoButton = 2u, kCancelButton = 4u };

inline constexpr int kMessageMaxLines = 10;
inline constexpr int kQuestionMaxLines = 15;

// The text's lines: split at every "|", at most `maxLines` of them; the
// rest is dropped. An empty text is one empty line.
QStringList SplitDialogLines(const QString& text, int maxLines);

// Blanks and control characters off both ends, as the message dialog takes
// its text.
QString TrimBlanks(const QString& text);

} // namespace orvena::ui
