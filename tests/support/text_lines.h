#pragma once

// Where a plain-text box shows its lines. Header only: it needs Qt Widgets, the support library does not.

#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextLayout>

namespace nuvra::testing {

// The lines of a plain-text box on screen that do not stand against its right edge, each as the text of
// its paragraph. Drawing the box first lays out the lines it shows.
inline QStringList lines_off_the_right(QPlainTextEdit* box) {
    box->grab();
    QStringList off;
    for (QTextBlock block = box->document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || block.text().trimmed().isEmpty()) {
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (line.rect().right() - line.naturalTextRect().right() > 2) {
                off << block.text();
            }
        }
    }
    return off;
}

}  // namespace nuvra::testing
