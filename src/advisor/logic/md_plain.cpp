/*
 * Rewrites the Markdown marks of an answer as plain-text ones, first with a table of multiline
 * regular expressions run over the whole text, then with a separate pass for numbered items. Each
 * pass works on the output of the one before, so the order of the steps is part of the result. The
 * patterns are compiled on first use and kept in function-local statics.
 */
#include "advisor/logic/md_plain.h"

#include <QRegularExpression>

namespace nuvra {

namespace {

// White space as the answers' Markdown knows it: every Unicode space, line breaks and the
// information separators U+001C to U+001F included. A line's text never holds a line break.
#define WS "[\\s\\x{1c}-\\x{1f}]"
#define LINE_TEXT "[^\\n]"

QRegularExpression pattern(const char* text) {
    return QRegularExpression(QString::fromUtf8(text), QRegularExpression::MultilineOption |
                                                           QRegularExpression::UseUnicodePropertiesOption);
}

struct Replacement {
    QRegularExpression marks;
    QString by;
};

const Replacement* replacements() {
    // Longer marks stand before shorter ones: with "##" tried first, "### Sales" would become "══
    // # Sales ══".
    static const Replacement table[] = {
        {pattern("^###" WS "*(" LINE_TEXT "+)$"), QStringLiteral("┄┄┄ \\1 ┄┄┄")},
        {pattern("^##" WS "*(" LINE_TEXT "+)$"), QStringLiteral("══ \\1 ══")},
        {pattern("^#" WS "*(" LINE_TEXT "+)$"), QStringLiteral("◆ \\1")},
        {pattern("\\*\\*(" LINE_TEXT "+?)\\*\\*"), QStringLiteral("«\\1»")},
        {pattern("\\*(" LINE_TEXT "+?)\\*"), QStringLiteral("_\\1_")},
        {pattern("`(" LINE_TEXT "+?)`"), QStringLiteral("‹\\1›")},
        {pattern("^[-*]" WS "+"), QStringLiteral("• ")},
    };
    return table;
}

#undef WS
#undef LINE_TEXT

}  // namespace

QString _md_to_plain(const QString& text) {
    QString plain = text;
    const Replacement* table = replacements();
    // The bound equals the number of rows in the table, so a row added there needs it raised.
    for (int step = 0; step < 7; ++step) {
        plain.replace(table[step].marks, table[step].by);
    }
    static const QRegularExpression numbered = pattern("^([1-9])\\.[\\s\\x{1c}-\\x{1f}]+");
    static const QString circled = QStringLiteral("①②③④⑤⑥⑦⑧⑨");
    QString numbered_plain;
    qsizetype from = 0;
    QRegularExpressionMatchIterator matches = numbered.globalMatch(plain);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        numbered_plain += plain.mid(from, match.capturedStart() - from);
        // The digit picks its own replacement, which a fixed replacement text cannot do: "3. Tea"
        // takes index 2 and becomes "③ Tea".
        numbered_plain += circled.at(match.captured(1).toInt() - 1);
        numbered_plain += QLatin1Char(' ');
        from = match.capturedEnd();
    }
    numbered_plain += plain.mid(from);
    return numbered_plain;
}

}  // namespace nuvra
