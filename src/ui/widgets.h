#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QVariant>

#include "ui/theme.h"

class QGraphicsOpacityEffect;
class QPlainTextEdit;
class QPropertyAnimation;
class QTableWidgetItem;
class QVBoxLayout;

namespace nuvra {

// A white content card with a soft shadow; pages add their content through layout().
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QWidget* parent = nullptr, int pad = 16);
    // The inner vertical layout (margins `pad`, spacing 10).
    QVBoxLayout* layout() const { return box_; }

private:
    QVBoxLayout* box_;
};

// A figure tile: icon, title, figure, unit and a small note on its front; a press anywhere
// cross-fades to its back, which explains the figure, and the next press fades back.
class KPI : public QFrame {
    Q_OBJECT

public:
    static constexpr int FADE_MS = 120;

    KPI(const QString& title, const QString& val = QStringLiteral("0"), const QString& unit = QString(),
        const QString& icon = QString(), const QString& color = T[QStringLiteral("blue_light")],
        QWidget* parent = nullptr);

    // Shows `v` as the figure; a non-empty `c` recolours it.
    void set(const QString& v, const QString& c = QString());
    // Replaces the rich-text note under the figure; callers escape what they put in.
    void set_note(const QString& txt);

    // Whether the last press turned the tile to its back (it changes at the press, before the fade).
    bool flipped() const { return flipped_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* build_front(const QString& title, const QString& val, const QString& unit, const QString& icon,
                         const QString& color);
    QWidget* build_back(const QString& title, const QString& icon, const QString& color);
    void settle();
    void show_other_face();

    QWidget* front_;
    QWidget* back_;
    QWidget* current_;
    QGraphicsOpacityEffect* front_opacity_;
    QGraphicsOpacityEffect* back_opacity_;
    QPropertyAnimation* fade_out_;
    QPropertyAnimation* fade_in_;
    QLabel* val_;
    QLabel* note_;
    bool flipped_ = false;
};

// A push button in one of the looks primary, gold, success, danger, ghost or small; any other style
// name looks like primary.
class Btn : public QPushButton {
    Q_OBJECT

public:
    explicit Btn(const QString& txt, const QString& style = QStringLiteral("primary"),
                 QWidget* parent = nullptr);
};

// A section title label.
class STtl : public QLabel {
    Q_OBJECT

public:
    explicit STtl(const QString& txt, const QString& icon = QString(), QWidget* parent = nullptr);
};

// A 1-pixel horizontal divider that fades out towards both ends.
class GDiv : public QFrame {
    Q_OBJECT

public:
    explicit GDiv(QWidget* parent = nullptr);
};

// A frame masked to a rounded outline, so that its children are clipped too: with `corners`
// "bottom" only the two bottom corners are rounded, with any other value all four.
class RoundClipFrame : public QFrame {
    Q_OBJECT

public:
    explicit RoundClipFrame(int radius = 12, const QString& corners = QStringLiteral("bottom"),
                            QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int radius_;
    bool bottom_only_;
};

// Page helpers shared by pages and dialogs. The labels show their text as plain text.

// A body label of `txt` in colour `c` (text2 when empty), transparent.
QLabel* _l(const QString& txt, const QString& c = QString());
// A word-wrapped small hint label, transparent.
QLabel* _sl(const QString& txt);
// A label of `text` in `font` and `colour`, transparent and drawing no border whatever frame rule a
// surrounding style sheet has; aligned as `alignment` says, or as QLabel is by itself when none is given.
QLabel* plain_label(const QString& text, const QFont& font, const QString& colour, QWidget* parent = nullptr,
                    Qt::Alignment alignment = {});
// A form row: the label 210 wide (narrower, down to its text, when the row has less room), then `widget`
// taking the rest of the width.
QWidget* _fr(const QString& label, QWidget* widget);
// A centred, non-editable table cell of the text of `txt` in colour `c`: a number through fmt (no
// decimals), a text as it is, "—" when `txt` holds no value.
QTableWidgetItem* _ti(const QVariant& txt, const QString& c);
// Every line of a plain-text box reads from the right and stands against its right edge, whatever its
// first letter (a plain-text box aligns its lines to the left even in a right-to-left window).
void lines_from_the_right(QPlainTextEdit* box);

}  // namespace nuvra
