#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>

class QPainter;
class QRectF;

namespace nuvra {

// The line icons of the sign-in dialog and the launch screen.
enum class Glyph { Cart, Chart, Database, Cube, Users, Document, Calendar, Brain, Lock };

// The launch screen's glyph of a kind name; any name it does not know is the brain.
Glyph launch_glyph_kind(const QString& kind);

// Draws a glyph on the 76x76 design grid scaled to `target`, pen width included: anti-aliased
// strokes in `color`, round caps and joins.
void paint_glyph(QPainter& painter, const QRectF& target, Glyph glyph, const QColor& color);

// The soft pastel background of a launch card in its accent colour. Children lie on top of it.
class LaunchPastelCard : public QFrame {
    Q_OBJECT

public:
    explicit LaunchPastelCard(const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

// One of the launch screen's line icons, 76x76 unless its owner resizes it; transparent.
class LaunchGlyph : public QWidget {
    Q_OBJECT

public:
    LaunchGlyph(const QString& kind, const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    QColor color_;
};

}  // namespace nuvra
