#pragma once
// The program's icon as the desktop's menu entry shows it (packaging/icons/),
// embedded at build time: 8-bit red, green, blue and alpha, from the top row down.

namespace window {

extern const int kIconWidth, kIconHeight;
extern const unsigned char kIconRgba[];

}  // namespace window
