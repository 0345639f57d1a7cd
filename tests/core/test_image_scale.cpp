/*
 * Checks the choice of a target size inside a box and the resampling of pixels to a given size,
 * each on its own. The pixel tests use pictures whose right result is known exactly, so colours
 * are compared without tolerance.
 */
#include <QImage>
#include <QTest>

#include "core/image_scale.h"

using namespace nuvra;

class TestImageScale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fitting_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("fitted");
        // The smaller of 640/1600 and 640/1200 is 0.4, which gives 640 × 480.
        QTest::newRow("wide photo") << QSize(1600, 1200) << QSize(640, 640) << QSize(640, 480);
        QTest::newRow("tall photo") << QSize(720, 1280) << QSize(640, 640) << QSize(360, 640);
        QTest::newRow("small stays") << QSize(100, 50) << QSize(640, 640) << QSize(100, 50);
        // The factor 0.1 would take the height of 2 to 0.2, so it is held at 1.
        QTest::newRow("thin line keeps a pixel") << QSize(4000, 2) << QSize(400, 400) << QSize(400, 1);
        QTest::newRow("empty") << QSize(0, 10) << QSize(640, 640) << QSize();
    }
    void fitting() {
        QFETCH(QSize, size);
        QFETCH(QSize, box);
        QFETCH(QSize, fitted);
        QCOMPARE(fit_within(size, box), fitted);
    }

    void a_flat_colour_stays_flat() {
        // A flat colour survives only if the filter's weights add up to one, also in the corners,
        // where part of its window falls outside the picture.
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(40, 120, 200));
        const QImage scaled = lanczos_scaled(picture, QSize(75, 50));
        QCOMPARE(scaled.size(), QSize(75, 50));
        for (const QPoint point : {QPoint(0, 0), QPoint(37, 25), QPoint(74, 49)}) {
            QCOMPARE(scaled.pixelColor(point), QColor(40, 120, 200));
        }
    }

    void transparent_pixels_lend_no_colour() {
        // Left half opaque red, right half fully transparent green: no green may leak into the red.
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(QColor(0, 255, 0, 0));
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                picture.setPixelColor(x, y, QColor(255, 0, 0, 255));
            }
        }
        const QImage scaled = lanczos_scaled(picture, QSize(50, 25));
        // At a reduction by 4, column 24 covers source columns 96 to 99, the last red ones, and
        // the filter reaches beyond them into the transparent half.
        const QColor edge = scaled.pixelColor(24, 12);
        QVERIFY2(edge.alpha() > 0, "the edge keeps some cover");
        QCOMPARE(edge.green(), 0);
        QCOMPARE(scaled.pixelColor(5, 12), QColor(255, 0, 0, 255));
        QCOMPARE(scaled.pixelColor(45, 12).alpha(), 0);
    }

    void a_null_picture_gives_nothing() { QVERIFY(lanczos_scaled(QImage(), QSize(10, 10)).isNull()); }
};

QTEST_GUILESS_MAIN(TestImageScale)
#include "test_image_scale.moc"
