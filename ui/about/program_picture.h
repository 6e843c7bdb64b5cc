#pragma once

#include <QPixmap>

namespace orvena::ui {

inline constexpr int kProgramPictureSize = 48;

// The program's picture: a health card with its chip on a rounded tile in
// the title panel's colour. Drawn, so that it is sharp at any size.
QPixmap ProgramPicture(int size = kProgramPictureSize);

} // namespace orvena::ui
