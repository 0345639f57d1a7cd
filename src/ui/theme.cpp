/*
 * Supplies the fonts of the user interface: each sized font goes through theme_font, which
 * attaches the fallback list built by font_families.
 */
#include "ui/theme.h"

namespace nuvra {

QStringList font_families(const QString& family) {
    // Only the text family puts a Naskh face ahead of the sans ones.
    if (family == FONT_FAMILY) {
        return {family, QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Arabic"),
                QStringLiteral("DejaVu Sans")};
    }
    return {family, QStringLiteral("Noto Sans Arabic"), QStringLiteral("DejaVu Sans")};
}

QFont theme_font(const QString& family, int point_size, QFont::Weight weight) {
    QFont font(family, point_size, weight);
    // This replaces the constructor's single family, so the list must begin with `family` itself.
    font.setFamilies(font_families(family));
    return font;
}

QFont FH1() {
    return theme_font(FONT_FAMILY, 20, QFont::Bold);
}
QFont FH2() {
    return theme_font(FONT_FAMILY, 16, QFont::DemiBold);
}
QFont FB() {
    return theme_font(FONT_FAMILY, 14);
}
QFont FSM() {
    return theme_font(FONT_FAMILY, 12);
}
QFont FN() {
    return theme_font(FONT_FAMILY_NUM, 18, QFont::Bold);
}

}  // namespace nuvra
