#include "ui/launch_painters.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace nuvra {

namespace {

constexpr qreal GRID = 76.0;
constexpr qreal PEN_WIDTH = 3.4;

void line(QPainter& p, qreal x1, qreal y1, qreal x2, qreal y2) {
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void circle(QPainter& p, qreal cx, qreal cy, qreal radius) {
    p.drawEllipse(QPointF(cx, cy), radius, radius);
}

// A circle stroked with the pen and filled with the glyph colour.
void dot(QPainter& p, qreal cx, qreal cy, qreal radius, const QColor& color) {
    p.save();
    p.setBrush(color);
    circle(p, cx, cy, radius);
    p.restore();
}

void draw_cart(QPainter& p) {
    p.translate(-4, -3);
    line(p, 17, 20, 25, 20);
    line(p, 25, 20, 31, 49);
    line(p, 31, 49, 61, 49);
    line(p, 61, 49, 66, 29);
    line(p, 29, 28, 66, 29);
    circle(p, 37, 59, 3);
    circle(p, 57, 59, 3);
}

void draw_chart(QPainter& p, const QColor& color) {
    p.drawRoundedRect(QRectF(17, 47, 9, 14), 2, 2);
    p.drawRoundedRect(QRectF(33, 40, 9, 21), 2, 2);
    p.drawRoundedRect(QRectF(49, 31, 9, 30), 2, 2);
    const QPointF trend[] = {{18, 36}, {31, 27}, {42, 31}, {59, 16}};
    p.drawPolyline(trend, 4);
    for (const QPointF& point : trend) {
        dot(p, point.x(), point.y(), 2.6, color);
    }
}

void draw_database(QPainter& p) {
    p.drawEllipse(QRectF(19, 17, 40, 13));
    // The lower halves: from the left point through the bottom to the right point.
    for (const qreal top : {26.0, 37.0, 47.0}) {
        p.drawArc(QRectF(19, top, 40, 14), 180 * 16, 180 * 16);
    }
    line(p, 19, 23, 19, 54);
    line(p, 59, 23, 59, 54);
}

void draw_cube(QPainter& p) {
    const QPointF top_face[] = {{38, 17}, {59, 28}, {38, 39}, {17, 28}, {38, 17}};
    p.drawPolyline(top_face, 5);
    line(p, 17, 28, 17, 51);
    line(p, 59, 28, 59, 51);
    line(p, 17, 51, 38, 63);
    line(p, 59, 51, 38, 63);
    line(p, 38, 39, 38, 63);
}

void draw_users(QPainter& p) {
    p.drawEllipse(QRectF(18, 14, 22, 22));
    QPainterPath shoulders(QPointF(9, 59));
    shoulders.cubicTo(QPointF(11, 47), QPointF(19, 40), QPointF(29, 40));
    shoulders.cubicTo(QPointF(39, 40), QPointF(47, 47), QPointF(49, 59));
    p.drawPath(shoulders);
    line(p, 52, 46, 66, 46);
    line(p, 59, 39, 59, 53);
}

void draw_document(QPainter& p) {
    p.drawRoundedRect(QRectF(22, 14, 34, 49), 3, 3);
    line(p, 44, 14, 56, 26);
    line(p, 44, 14, 44, 26);
    line(p, 44, 26, 56, 26);
    line(p, 30, 38, 48, 38);
    line(p, 30, 47, 48, 47);
}

void draw_calendar(QPainter& p) {
    p.drawRoundedRect(QRectF(18, 20, 40, 39), 4, 4);
    line(p, 18, 31, 58, 31);
    line(p, 28, 16, 28, 25);
    line(p, 48, 16, 48, 25);
    for (const qreal y : {40.0, 49.0}) {
        line(p, 27, y, 31, y);
        line(p, 38, y, 42, y);
        line(p, 49, y, 52, y);
    }
}

void draw_brain(QPainter& p) {
    QPainterPath left(QPointF(38, 17));
    left.cubicTo(QPointF(30, 12), QPointF(23, 17), QPointF(25, 25));
    left.cubicTo(QPointF(15, 24), QPointF(14, 35), QPointF(21, 39));
    left.cubicTo(QPointF(14, 47), QPointF(20, 57), QPointF(29, 54));
    left.cubicTo(QPointF(30, 62), QPointF(38, 60), QPointF(38, 53));
    QPainterPath right(QPointF(38, 17));
    right.cubicTo(QPointF(46, 12), QPointF(53, 17), QPointF(51, 25));
    right.cubicTo(QPointF(61, 24), QPointF(62, 35), QPointF(55, 39));
    right.cubicTo(QPointF(62, 47), QPointF(56, 57), QPointF(47, 54));
    right.cubicTo(QPointF(46, 62), QPointF(38, 60), QPointF(38, 53));
    p.drawPath(left);
    p.drawPath(right);
    line(p, 38, 21, 38, 53);
}

void draw_lock(QPainter& p, const QColor& color) {
    p.drawRoundedRect(QRectF(20, 35, 36, 28), 4, 4);
    QPainterPath shackle(QPointF(28, 35));
    shackle.lineTo(28, 26);
    shackle.cubicTo(QPointF(28, 16), QPointF(48, 16), QPointF(48, 26));
    shackle.lineTo(48, 35);
    p.drawPath(shackle);
    dot(p, 38, 48, 3, color);
}

}  // namespace

Glyph launch_glyph_kind(const QString& kind) {
    static const QHash<QString, Glyph> kinds = {
        {QStringLiteral("cart"), Glyph::Cart},         {QStringLiteral("chart"), Glyph::Chart},
        {QStringLiteral("database"), Glyph::Database}, {QStringLiteral("cube"), Glyph::Cube},
        {QStringLiteral("users"), Glyph::Users},       {QStringLiteral("document"), Glyph::Document},
        {QStringLiteral("calendar"), Glyph::Calendar},
    };
    return kinds.value(kind, Glyph::Brain);
}

void paint_glyph(QPainter& painter, const QRectF& target, Glyph glyph, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / GRID, target.height() / GRID);
    painter.setPen(QPen(color, PEN_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
        case Glyph::Cart:
            draw_cart(painter);
            break;
        case Glyph::Chart:
            draw_chart(painter, color);
            break;
        case Glyph::Database:
            draw_database(painter);
            break;
        case Glyph::Cube:
            draw_cube(painter);
            break;
        case Glyph::Users:
            draw_users(painter);
            break;
        case Glyph::Document:
            draw_document(painter);
            break;
        case Glyph::Calendar:
            draw_calendar(painter);
            break;
        case Glyph::Brain:
            draw_brain(painter);
            break;
        case Glyph::Lock:
            draw_lock(painter, color);
            break;
    }
    painter.restore();
}

LaunchPastelCard::LaunchPastelCard(const QColor& color, QWidget* parent) : QFrame(parent), color_(color) {
    // A background rule of an enclosing style sheet would otherwise be drawn under the painting.
    setStyleSheet(QStringLiteral("nuvra--LaunchPastelCard { background: transparent; border: none; }"));
}

void LaunchPastelCard::paintEvent(QPaintEvent* /*event*/) {
    constexpr qreal radius = 22;
    const auto tinted = [this](int alpha) {
        QColor c = color_;
        c.setAlpha(alpha);
        return c;
    };

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF inset = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal w = inset.width();
    const qreal h = inset.height();
    QPainterPath outline;
    outline.addRoundedRect(inset, radius, radius);

    p.save();
    p.setClipPath(outline);
    QLinearGradient wash(inset.topLeft(), inset.bottomRight());
    wash.setColorAt(0.0, QColor(255, 255, 255, 248));
    wash.setColorAt(0.34, tinted(24));
    wash.setColorAt(1.0, tinted(52));
    p.fillRect(inset, wash);

    p.setPen(Qt::NoPen);
    p.setBrush(tinted(24));
    p.drawEllipse(QRectF(-0.18 * w, 0.57 * h, 0.92 * w, 0.68 * h));
    p.setBrush(QColor(255, 255, 255, 78));
    p.drawEllipse(QRectF(0.36 * w, -0.34 * h, 0.92 * w, 0.83 * h));

    // The dots hang from the top right corner, whatever the card's width.
    p.setBrush(tinted(58));
    const int first_x = static_cast<int>(inset.right() - 92);
    const int first_y = static_cast<int>(inset.top() + 28);
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column) {
            p.drawEllipse(QRectF(first_x + column * 12, first_y + row * 12, 2.6, 2.6));
        }
    }
    p.restore();

    p.setPen(QPen(tinted(135), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(inset, radius, radius);
}

LaunchGlyph::LaunchGlyph(const QString& kind, const QColor& color, QWidget* parent)
    : QWidget(parent), glyph_(launch_glyph_kind(kind)), color_(color) {
    setFixedSize(76, 76);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

void LaunchGlyph::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    paint_glyph(p, QRectF(rect()), glyph_, color_);
}

}  // namespace nuvra
