#include "ui/stylesheet.h"

#include <QRegularExpression>
#include <QStringList>

#include "ui/theme.h"

namespace nuvra {

namespace {

// A CSS family list: the named families, each followed in turn by the stand-ins that Debian
// machines need, then an optional generic family.
QString css_families(const QStringList& named, const QString& generic = {}) {
    QStringList families = named;
    for (const QString& stand_in : font_families(FONT_FAMILY).mid(1)) {
        if (!families.contains(stand_in)) {
            families << stand_in;
        }
    }
    // Family names are quoted because they may contain blanks, as "Segoe UI" does.
    QStringList quoted;
    for (const QString& family : families) {
        quoted << QLatin1Char('"') + family + QLatin1Char('"');
    }
    // A generic family such as sans-serif is a CSS keyword and would be read as an ordinary family
    // name inside quotes, so it is added bare and last.
    if (!generic.isEmpty()) {
        quoted << generic;
    }
    return quoted.join(QStringLiteral(", "));
}

// The rules in order: at equal specificity a later rule wins. @{role} stands for a theme colour.
// A dialog opened from a dialog (a save dialog, a preview, a message box) is a window of its own, not a
// part of its opener: it keeps its surface where "QDialog QWidget" would leave it transparent, which a
// window shows as black.
const char* const RULES = R"(
* { font-family: @{font_all}; font-size: 16px; }
QMainWindow { background: @{bg}; color: @{text}; }
QWidget { background: @{bg}; color: @{text}; }
QLabel { background: transparent; }
QDialog { background: @{surface}; color: @{text}; border-radius: 14px; }
QDialog QWidget { background: transparent; }
QDialog QDialog { background: @{surface}; color: @{text}; }
QScrollArea { border: none; background: transparent; }
QScrollBar:vertical { background: @{bg2}; width: 6px; border-radius: 3px; }
QScrollBar::handle:vertical { background: @{border2}; border-radius: 3px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: @{blue_light}; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }
QScrollBar:horizontal { background: @{bg2}; height: 6px; border-radius: 3px; }
QScrollBar::handle:horizontal { background: @{border2}; border-radius: 3px; min-width: 30px; }
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }
QLineEdit { background: @{surface2}; border: 1px solid @{border}; border-radius: 8px; padding: 8px 14px;
    color: @{text}; font-size: 16px; font-family: @{font_field}; }
QLineEdit:focus { border: 1px solid @{blue_light}; background: @{surface}; }
QComboBox { background: @{surface2}; border: 1px solid @{border}; border-radius: 8px; padding: 8px 14px;
    color: @{text}; font-size: 16px; min-height: 22px; font-family: @{font_field}; }
QComboBox:hover { border: 1px solid @{blue}; background: @{surface}; }
QComboBox:focus { border: 1px solid @{blue_light}; background: @{surface}; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: left center; width: 32px;
    border: none; border-right: 1px solid @{border}; }
QComboBox::down-arrow { image: url(:/nuvra/combo_arrow_down.svg); width: 10px; height: 6px; margin-left: 10px; }
QComboBox QAbstractItemView { background: @{surface}; border: 1px solid @{border2}; border-radius: 8px;
    color: @{text}; font-size: 16px; selection-background-color: @{blue}; selection-color: white;
    padding: 4px; outline: none; min-width: 200px; }
QComboBox QAbstractItemView::item { padding: 8px 12px; min-height: 32px; border-radius: 6px; }
QComboBox QAbstractItemView::item:hover { background: @{surface2}; }
QComboBox QListView::item { color: @{text}; padding: 6px 8px; }
QComboBox QListView::item:selected { background: @{blue}; color: @{white}; }
QTableWidget { background: @{surface}; color: @{text}; gridline-color: @{border}; border: 1px solid @{border};
    border-radius: 12px; outline: none; font-size: 15px; }
QTableWidget::item { padding: 8px 10px; border-bottom: 1px solid @{border}; }
QTableWidget::item:selected { background: @{blue_dim}; color: @{blue_light}; }
QTableWidget::item:hover { background: @{surface2}; }
QHeaderView::section { background: @{bg2}; color: @{text2}; padding: 10px 12px; font-weight: 600;
    font-size: 14px; border: none; border-bottom: 2px solid @{border}; }
QTableCornerButton::section { background: @{bg2}; border: none; }
QTextEdit { background: @{surface2}; border: 1px solid @{border}; border-radius: 8px; padding: 10px;
    color: @{text}; font-size: 15px; }
QCheckBox { color: @{text}; spacing: 8px; font-size: 15px; }
QCheckBox::indicator { width: 36px; height: 20px; border: 2px solid #CBD5E1; border-radius: 12px;
    background: #E2E8F0; }
QCheckBox::indicator:checked { background: #2563EB; border-color: #2563EB; }
QTabWidget::pane { border: 1px solid @{border}; border-radius: 12px; background: @{surface}; top: -1px; }
QTabBar::tab { background: @{surface2}; color: @{text2}; padding: 10px 20px; border: 1px solid @{border};
    border-bottom: none; border-top-left-radius: 8px; border-top-right-radius: 8px; margin-right: 2px;
    font-size: 15px; font-weight: 600; }
QTabBar::tab:selected { background: @{surface}; color: @{blue}; border-bottom: 2px solid @{blue}; }
QTabBar::tab:hover:!selected { background: @{surface}; color: @{text}; }
QGroupBox { background: transparent; border: none; margin-top: 8px; padding-top: 0px; }
QGroupBox::title { color: transparent; }
QMessageBox { background: @{surface}; color: @{text}; }
QMessageBox QPushButton { min-width: 90px; padding: 8px 16px; border-radius: 8px; font-size: 15px;
    font-weight: 600; }
QSpinBox { background: @{surface2}; border: 1px solid @{border}; border-radius: 8px; padding: 6px 10px;
    color: @{text}; font-size: 15px; }
QSpinBox:focus { border: 1px solid @{blue_light}; }
QProgressBar { background: @{border}; border: none; border-radius: 3px; max-height: 5px; }
QProgressBar::chunk { background: @{blue}; border-radius: 3px; }
)";

}  // namespace

QString _build_gss() {
    // The font lists go into a copy, so the shared theme table keeps only its own roles. They must
    // be inserted before the loop, which finds them in the same way as colours.
    QHash<QString, QString> values = T;
    values.insert(QStringLiteral("font_all"),
                  css_families({FONT_FAMILY, QStringLiteral("Segoe UI"), QStringLiteral("Tahoma")},
                               QStringLiteral("sans-serif")));
    // Input fields get a shorter list, without Segoe UI and without a generic family.
    values.insert(QStringLiteral("font_field"), css_families({FONT_FAMILY, QStringLiteral("Tahoma")}));

    // The capture group holds the bare role name, which is the key in the table. The expression is
    // static, so it is built once.
    static const QRegularExpression placeholder(QStringLiteral("@\\{(\\w+)\\}"));
    const QString rules = QString::fromUtf8(RULES);
    QString sheet;
    // The position in the template up to which text has already been taken over. The template
    // itself is never changed, so match positions stay valid, and inserted values are not searched
    // for further marks.
    qsizetype copied = 0;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(rules)) {
        // For the template "a @{bg}; b" the match runs from 2 to 7: "a " is copied, then the value
        // of bg, and copied becomes 7. The rest, "; b", follows after the loop.
        sheet += rules.mid(copied, match.capturedStart() - copied);
        // Stops a debug build at a role the table does not have. Where assertions are compiled
        // out, value() returns an empty string and the rule is left without its value, so a new
        // role in the rules needs an entry in T or above.
        Q_ASSERT_X(values.contains(match.captured(1)), "_build_gss", "unknown theme role");
        sheet += values.value(match.captured(1));
        copied = match.capturedEnd();
    }
    // Takes over what follows the last mark; with no mark at all this would be the whole template.
    sheet += rules.mid(copied);
    return sheet;
}

// The local static is initialised once, even with several threads calling, and the reference stays
// valid until the program's static objects are destroyed. T must be filled before the first call.
const QString& GSS() {
    static const QString sheet = _build_gss();
    return sheet;
}

}  // namespace nuvra
