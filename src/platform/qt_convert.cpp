/*
 * Converts between the program's own values and Qt's: text through UTF-16, paths through
 * std::string, 0xBBGGRR colours, font specs, and pictures drawn from SVG resources. None of the
 * functions keeps state; iconOf builds on pixmapOf, which builds on the resource lookup.
 */
#include "platform/qt_convert.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace penlark {

std::u16string_view utf16Of(const QString& text)
{
    // QString::size counts UTF-16 code units, so the view covers the whole string without
    // converting it; it points into the QString's own buffer.
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString qStringOfUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QString toQString(const GbText& text) { return qStringOfUtf16(text.toUtf16()); }

GbText fromQString(const QString& text) { return GbText::fromUtf16(utf16Of(text)); }

QString pathToQString(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

std::filesystem::path pathFromQString(const QString& path) { return std::filesystem::path(path.toStdString()); }

QColor toQColor(Color colour)
{
    // Red sits in the low byte: 0x204080 gives red 0x80, green 0x40, blue 0x20; fromQColor packs
    // the same way back and drops alpha.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

Color fromQColor(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

QString cssColour(Color colour) { return toQColor(colour).name(); }

QFont toQFont(const FontSpec& font)
{
    QFont result;
    QStringList families;
    if (font.face.starts_with("微软雅黑")) {
        families = {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei")};
    } else if (!font.face.empty()) {
        families = {QString::fromStdString(font.face)};
        if (font.face == "SimSun") families << QStringLiteral("宋体");
    }
    // These come after any requested face, so they are used only where it cannot be found; an
    // empty face gets only these.
    families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Droid Sans Fallback");
    result.setFamilies(families);
    // A size of zero or less falls back to 9 points.
    result.setPointSizeF(font.points > 0 ? font.points : 9);
    if (font.light) result.setWeight(QFont::Light);
    return result;
}

namespace {
QString resourceOf(Picture picture)
{
    switch (picture) {
    case Picture::Microphone: return QStringLiteral(":/icons/microphone.svg");
    case Picture::MicrophoneRecording: return QStringLiteral(":/icons/microphone_recording.svg");
    case Picture::Tools: return QStringLiteral(":/icons/tools.svg");
    case Picture::Wrench: return QStringLiteral(":/icons/wrench.svg");
    case Picture::ProgramIcon: return QStringLiteral(":/icons/penlark.svg");
    case Picture::Padlock: return QStringLiteral(":/icons/padlock.svg");
    case Picture::Folder: return QStringLiteral(":/icons/folder.svg");
    case Picture::None: break;
    }
    return {};
}
} // namespace

QPixmap pixmapOf(Picture picture, QSize size)
{
    const QString resource = resourceOf(picture);
    // Picture::None has no resource, and an empty size cannot hold a pixmap: both give a null
    // pixmap.
    if (resource.isEmpty() || size.isEmpty()) return {};
    QSvgRenderer renderer(resource);
    QPixmap pixmap(size);
    // Filled before painting, so whatever the SVG leaves uncovered stays see-through.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return pixmap;
}

QIcon iconOf(Picture picture)
{
    QIcon icon;
    // One pixmap per common size, so Qt can pick an exact one instead of scaling a single image.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(pixmapOf(picture, QSize(side, side)));
    return icon;
}

} // namespace penlark
