#pragma once

// The program's look in one place: the colours and font sizes that the main
// window, its list and the dialogs share. Plain values without Qt, so that
// every part of the program can read them; ui/theme/theme_qt.h turns them
// into QColor and QFont.

#include <cstdint>

namespace orvena::theme {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Window chrome: a deep slate-blue title panel with white text, white client
// areas, a pale button panel set off by a thin line.
inline constexpr Rgb kTitlePanel{0x27, 0x44, 0x66};
inline constexpr Rgb kTitleText{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kTitleButtonHover{0x3A, 0x5C, 0x82};
inline constexpr Rgb kCloseButtonHover{0xC8, 0x45, 0x45};
inline constexpr Rgb kClientBackground{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kButtonPanel{0xF1, 0xF3, 0xF6};
inline constexpr Rgb kSeparator{0xD5, 0xDB, 0xE3};
inline constexpr Rgb kGroupBorder{0xC9, 0xD1, 0xDB};

// Text.
inline constexpr Rgb kText{0x1E, 0x27, 0x31};
inline constexpr Rgb kMutedText{0x5A, 0x66, 0x74};
inline constexpr Rgb kAccent{0x2C, 0x6C, 0xB0};

// Push buttons.
inline constexpr Rgb kButtonFace{0xFF, 0xFF, 0xFF};
inline constexpr Rgb kButtonBorder{0xAF, 0xBA, 0xC8};
inline constexpr Rgb kButtonHover{0xE8, 0xEF, 0xF7};
inline constexpr Rgb kButtonPressed{0xD3, 0xE0, 0xEE};

// Links in markup texts: navy, and a greyish blue while the mouse is over one.
inline constexpr Rgb kLinkNormal{0, 0, 128};
inline constexpr Rgb kLinkHover{104, 117, 147};

// Dialog icons.
inline constexpr Rgb kWarningIcon{0xE8, 0xA3, 0x1C};
inline constexpr Rgb kInformationIcon{0x2C, 0x6C, 0xB0};
inline constexpr Rgb kErrorIcon{0xC8, 0x3A, 0x3A};
inline constexpr Rgb kConfirmationIcon{0x2A, 0x86, 0x7A};

// Fonts. The window layouts are laid out in pixels for a 96 dpi screen, so
// sizes are fixed in pixels and stay put on screens with other settings.
inline constexpr const char* kFontFamily = "Liberation Sans";
inline constexpr const char* kFallbackFontFamily = "DejaVu Sans";
inline constexpr int kFormFontPoints = 8;
inline constexpr int kTitleFontPoints = 13;

// Points at 96 dpi, rounded: 8 pt gives 11 px, 13 pt gives 17 px.
constexpr int PointsToPixels(int points) {
    return (points * 96 + 36) / 72;
}

// Fixed measures of the window chrome.
inline constexpr int kTitlePanelHeight = 41;
inline constexpr int kTitleCloseButtonSize = 25;
inline constexpr int kTitleCloseButtonRightGap = 6;

} // namespace orvena::theme
