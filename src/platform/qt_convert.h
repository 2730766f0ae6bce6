#pragma once

#include "text/gb_text.h"
#include "view/control.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <filesystem>
#include <string_view>

namespace penlark {

// A QString's UTF-16 as it stands (valid while the string lives unchanged), and UTF-16 as a
// QString: the two ways between Qt's text and ours, in one place.
std::u16string_view utf16Of(const QString& text);
QString qStringOfUtf16(std::u16string_view text);

QString toQString(const GbText& text);
GbText fromQString(const QString& text);
QString pathToQString(const std::filesystem::path& path);
std::filesystem::path pathFromQString(const QString& path);

// 0xBBGGRR, as the program stores colours.
QColor toQColor(Color colour);
Color fromQColor(const QColor& colour);
QString cssColour(Color colour);

// The face asked for, falling back to an installed CJK font where it is missing.
QFont toQFont(const FontSpec& font);

QIcon iconOf(Picture picture);
QPixmap pixmapOf(Picture picture, QSize size);

} // namespace penlark
