/*
 * Paints the launch glyphs, the pastel card and the round picture into images in memory and checks
 * their pixels, with no window shown. Widgets go through render, which lays their painting over a
 * chosen colour, while paint_glyph and round_picture are called directly. Ink is measured by alpha
 * on a transparent image, and the card's dots by the red channel on an opaque one. Most limits
 * leave room for smoothed edges; exact comparisons are kept for flat colours, empty pixels and
 * glyphs that must be identical.
 */
#include <QPainter>
#include <QTest>

#include "ui/launch_painters.h"
#include "ui/round_picture.h"

using namespace nuvra;

namespace {

// Opaque, so a pixel fully covered by it reads back as exactly this colour.
const QColor ACCENT(QStringLiteral("#2563EB"));

// A new QImage holds uninitialised pixels, so it has to be filled before anything is painted on it
// or measured.
QImage transparent_image(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage render(QWidget& widget, QColor under = Qt::transparent) {
    QImage image = transparent_image(widget.size());
    image.fill(under);
    // DrawChildren without DrawWindowBackground keeps Qt from filling the widget's background
    // first, so pixels the widget leaves alone keep the colour under.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage render_glyph(const QString& kind, int side) {
    LaunchGlyph glyph(kind, ACCENT);
    glyph.setFixedSize(side, side);
    return render(glyph);
}

// Adds up alpha, so a fully covered pixel counts 255 and a half-covered one about 128; colour
// plays no part.
double total_ink(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += qAlpha(image.pixel(x, y));
        }
    }
    return sum;
}

// Both images must have the same size, since b is read at a's coordinates. The result runs from 0
// (same alpha everywhere) to 255.
double mean_alpha_difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            sum += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y)));
        }
    }
    return sum / (a.width() * a.height());
}

// A picture of three vertical stripes, red, green and blue, each 100 wide and 100 high.
QImage three_stripes() {
    QImage image(300, 100, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 100, 100, Qt::red);
    p.fillRect(100, 0, 100, 100, Qt::green);
    p.fillRect(200, 0, 100, 100, Qt::blue);
    return image;
}

}  // namespace

class TestPainters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyph_is_drawn_to_the_scale_of_its_size_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind :
             {"cart", "chart", "database", "cube", "users", "document", "calendar", "brain"}) {
            QTest::newRow(kind) << QString::fromLatin1(kind);
        }
    }

    void glyph_is_drawn_to_the_scale_of_its_size() {
        QFETCH(QString, kind);
        const QImage large = render_glyph(kind, 76);
        const QImage small = render_glyph(kind, 40);
        QVERIFY(total_ink(large) > 0);

        // The pen narrows with the shape, so the ink shrinks with the area.
        const double area_ratio = (40.0 / 76.0) * (40.0 / 76.0);
        // The area ratio is (40 / 76)² = 0.277, and 15 % either way accepts about 0.235 to 0.319.
        // A pen of fixed width would shrink the ink roughly with the length, near 40 / 76 = 0.53,
        // and fail.
        QVERIFY2(std::abs(total_ink(small) / total_ink(large) - area_ratio) < 0.15 * area_ratio,
                 qPrintable(QString::number(total_ink(small) / total_ink(large))));
        const QImage large_scaled = large.scaled(40, 40, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // The ink total alone would not notice a shape that moved or changed, so the small glyph
        // is also compared pixel by pixel with the shrunken large one.
        QVERIFY2(mean_alpha_difference(small, large_scaled) < 12,
                 qPrintable(QString::number(mean_alpha_difference(small, large_scaled))));
    }

    // The words are matched exactly, including letter case, and "lock" counts as unknown here
    // although paint_glyph can draw Glyph::Lock.
    void unknown_kind_draws_the_brain_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("unknown word") << QStringLiteral("spaceship");
        QTest::newRow("empty") << QString();
        QTest::newRow("sign-in only kind") << QStringLiteral("lock");
        QTest::newRow("other letter case") << QStringLiteral("Cart");
    }

    void unknown_kind_draws_the_brain() {
        QFETCH(QString, kind);
        const QImage brain = render_glyph(QStringLiteral("brain"), 76);
        // The brain's middle line runs down the centre, where the cart has nothing.
        QVERIFY(qAlpha(brain.pixel(38, 37)) > 200);
        // Shows that the two glyphs differ at this pixel, so matching the brain below cannot be a
        // match with the cart.
        QCOMPARE(qAlpha(render_glyph(QStringLiteral("cart"), 76).pixel(38, 37)), 0);
        QCOMPARE(render_glyph(kind, 76), brain);
    }

    void lock_glyph_has_a_filled_keyhole() {
        QImage image = transparent_image(QSize(76, 76));
        QPainter p(&image);
        paint_glyph(p, QRectF(0, 0, 76, 76), Glyph::Lock, ACCENT);
        // Painting must be finished before the image is read.
        p.end();
        QCOMPARE(image.pixelColor(38, 48), ACCENT);
        QCOMPARE(qAlpha(image.pixel(38, 42)), 0);  // between keyhole and shackle
    }

    void card_dots_stay_at_the_top_right_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 220;
        QTest::newRow("wide") << 560;
    }

    void card_dots_stay_at_the_top_right() {
        QFETCH(int, width);
        LaunchPastelCard card(ACCENT);
        card.resize(width, 240);
        // On the launch screen's near-white background.
        const QImage image = render(card, QColor(0xF8, 0xF9, 0xFD));

        // The inset rectangle's right edge is width - 1.5; the first dot starts 92 px left of it.
        const int first_x = static_cast<int>(width - 1.5 - 92);
        const int first_y = static_cast<int>(1.5 + 28);
        // The accent's red is 0x25 and the background's 0xF8, so a dot shows as a drop in red.
        const auto redness = [&](int x, int y) { return qRed(image.pixel(x, y)); };
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 6; ++column) {
                const int x = first_x + 12 * column + 1;
                const int y = first_y + 12 * row + 1;
                // Dots repeat every 12 px, so 6 px further right and down lies the gap between
                // four dots, which must be clearly redder than the dot itself.
                QVERIFY2(redness(x + 6, y + 6) - redness(x, y) > 20,
                         qPrintable(QStringLiteral("dot %1,%2").arg(row).arg(column)));
            }
        }
        // Nothing beyond the six columns and above the first row.
        for (const QPoint outside :
             {QPoint(first_x - 12, first_y), QPoint(first_x + 72, first_y), QPoint(first_x, first_y - 12)}) {
            // Two pixels 4 px apart are compared with each other instead of with a fixed colour,
            // so a slow change in the wash passes but a dot's edge does not.
            QVERIFY(std::abs(redness(outside.x() + 1, outside.y() + 1) -
                             redness(outside.x() + 5, outside.y() + 5)) < 6);
        }
    }

    void card_paints_no_style_sheet_background() {
        QWidget parent;
        // The rule reaches child widgets too. If the card honoured it, the green border would
        // cover pixel (1, 1) and the red fill would leave almost no green inside.
        parent.setStyleSheet(QStringLiteral("QWidget { background: #FF0000; border: 4px solid #00FF00; }"));
        auto* card = new LaunchPastelCard(ACCENT, &parent);
        card->resize(300, 240);
        const QImage image = render(*card);
        // Outside the rounded outline nothing is painted; inside, the wash is near white.
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
        const QColor inside = image.pixelColor(40, 40);
        QVERIFY2(inside.red() > 200 && inside.green() > 200, qPrintable(inside.name()));
    }

    void round_picture_shows_the_centred_square_in_a_circle() {
        const QImage round = round_picture(three_stripes(), 96);
        QCOMPARE(round.size(), QSize(96, 96));
        // Scaled to cover 96 high, the middle stripe fills the centred square.
        for (const int x : {12, 48, 84}) {
            QCOMPARE(round.pixelColor(x, 48), QColor(Qt::green));
        }
        for (const QPoint corner : {QPoint(0, 0), QPoint(95, 0), QPoint(0, 95), QPoint(95, 95)}) {
            QCOMPARE(qAlpha(round.pixel(corner)), 0);
        }
        // The edge of the circle is smoothed.
        bool partly_covered = false;
        // Walks the diagonal from the corner to the centre, crossing the circle's edge near x = 48
        // - 48 / √2 ≈ 14.
        for (int x = 0; x < 48; ++x) {
            const int alpha = qAlpha(round.pixel(x, x));
            partly_covered = partly_covered || (alpha > 0 && alpha < 255);
        }
        QVERIFY(partly_covered);
    }

    void round_picture_of_nothing_is_nothing() {
        QVERIFY(round_picture(QImage(), 96).isNull());
        // A file that cannot be read gives a null image, which round_picture in turn passes on as
        // null.
        QVERIFY(read_picture(QStringLiteral("/nonexistent/logo.png")).isNull());
    }
};

// The card and glyphs are widgets, which need the QApplication this macro creates before the tests
// run.
QTEST_MAIN(TestPainters)
#include "test_painters.moc"
