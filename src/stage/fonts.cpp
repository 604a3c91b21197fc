/*
 * Builds fonts for the program's two faces from font files registered with Qt on first use,
 * falling back to a common family when a file is missing.
 */
#include "stage/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

QString FamilyOf(const char* file, const char* fallback) {
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString(fallback) : families.first();
}

} // namespace

QFont ProgramFont(ProgramFace face, int height) {
    // Function-level statics register each file once. A file that cannot be added gives id -1 and
    // an empty family list, so the fallback family is used.
    static const QString msSansSerif =
        FamilyOf("/usr/share/wine/fonts/ms_sans_serif.ttf", "DejaVu Sans");
    static const QString smallFonts =
        FamilyOf("/usr/share/wine/fonts/small_fonts.ttf", "DejaVu Sans");
    QFont font(face == ProgramFace::SmallFonts ? smallFonts : msSansSerif);
    // The size is in pixels, so text height does not follow the screen's resolution.
    font.setPixelSize(height);
    font.setWeight(QFont::Medium);
    return font;
}
