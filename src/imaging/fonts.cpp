#include "imaging/fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace {

// fonts-wine's "Small Fonts" has a single strike, 11 pixels high, and a bitmap face is never
// scaled: asked for a smaller cell it comes out at 11 pixels all the same and overflows the
// room laid out for it (the info column's 26 pixels take "STAGE" at 9, not at 11).
constexpr int kSmallFontsStrike = 11;

QString FamilyOf(const char* file, const char* fallback) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString(fallback) : families.first();
}

} // namespace

QFont OutlineFontForCell(const char* family, int height) {
    QFont font(family);
    for (int size = height; size > 1; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= height)
            break;
    }
    return font;
}

QFont ProgramFont(ProgramFace face, int height) {
    static const QString msSansSerif =
        FamilyOf("/usr/share/wine/fonts/ms_sans_serif.ttf", "DejaVu Sans");
    static const QString smallFonts =
        FamilyOf("/usr/share/wine/fonts/small_fonts.ttf", "DejaVu Sans");
    // A cell more than a pixel below the strike is written in a narrow face sized to it.
    if (face == ProgramFace::SmallFonts && height < kSmallFontsStrike - 1)
        return OutlineFontForCell("DejaVu Sans Condensed", height);
    QFont font(face == ProgramFace::SmallFonts ? smallFonts : msSansSerif);
    font.setPixelSize(height);
    font.setWeight(QFont::Medium);
    return font;
}
