/*
 * Checks how item pictures and the shop's logo are turned into WebP data URLs and when a package
 * carries them. Pictures are drawn in memory, saved to a temporary folder and handed to the
 * encoder by path; seen then takes the resulting URL apart for comparison. The first tests call
 * the encoder directly, and the last one exports a whole package and reads its JSON back.
 */
#include <webp/decode.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "fixtures.h"
#include "kitchen_fixture.h"
#include "reporting/logic/kitchen_export.h"

using namespace nuvra;
using namespace nuvra::testing;
using namespace nuvra::kitchen_export;

namespace {

const QString DATA_URL_START = QStringLiteral("data:image/webp;base64,");

// What a data URL holds: its WebP's size, whether it carries alpha, whether it is lossy.
struct WebPSeen {
    // Stays false when the URL can't be taken apart. The size is then QSize(-1, -1), which matches
    // no expected size, so a test that compares only the size still fails.
    bool valid = false;
    QSize size;
    bool alpha = false;
    bool lossy = false;
    QImage decoded;
};

// Works strictly, in stages: prefix and single line, then base64, then the WebP header, then the
// full picture. A failure in the first three returns a result that isn't valid.
WebPSeen seen(const QString& url) {
    WebPSeen out;
    if (!url.startsWith(DATA_URL_START) || url.contains(QLatin1Char('\n'))) {
        return out;
    }
    // By default Qt skips characters that aren't base64, which would hide a malformed URL; this
    // option reports them instead.
    const auto decoded = QByteArray::fromBase64Encoding(url.mid(DATA_URL_START.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return out;
    }
    const QByteArray bytes = *decoded;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                        &features) != VP8_STATUS_OK) {
        return out;
    }
    out.valid = true;
    out.size = QSize(features.width, features.height);
    out.alpha = features.has_alpha != 0;
    // In libwebp's features, format 1 means lossy and 2 lossless; 0 stands for undefined or mixed.
    out.lossy = features.format == 1;
    // Needs Qt's WebP image plugin. Without it the picture is null although valid is true, and the
    // later check of decoded.size() fails.
    out.decoded = QImage::fromData(bytes, "WEBP");
    return out;
}

// A wide picture, its left half opaque red and its right half fully transparent.
QImage half_transparent(QSize size) {
    QImage picture(size, QImage::Format_ARGB32);
    // The transparent part is blue underneath, so that colour could show up in the result if alpha
    // were dropped or mishandled.
    picture.fill(QColor(0, 0, 255, 0));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            picture.setPixelColor(x, y, QColor(220, 30, 30));
        }
    }
    return picture;
}

// Painted as RGB first and converted afterwards, so the same colour serves for grey pictures too.
QImage flat(QSize size, QImage::Format format) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(30, 140, 60));
    return picture.convertToFormat(format);
}

QImage palette_with_transparent_colour() {
    QImage picture(200, 100, QImage::Format_Indexed8);
    // For an indexed picture, the values given to fill and setPixel are places in this table: 1 is
    // the opaque blue, 0 the transparent entry. Transparency exists only through the table, and
    // only for 50 pixels of row 10, so the encoder has to find it there.
    picture.setColorTable({qRgba(0, 0, 0, 0), qRgba(10, 90, 200, 255)});
    picture.fill(1);
    for (int x = 0; x < 50; ++x) {
        picture.setPixel(x, 10, 0);
    }
    return picture;
}

}  // namespace

class TestKitchenPictures : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;

    QString save(const QImage& picture, const QString& name) {
        const QString path = dir->file(name);
        // QVERIFY leaves its function with a plain return, which a function returning QString
        // can't compile; the lambda gives it a void one. A failed save still marks the test as
        // failed, but the path is returned all the same. The file type follows from the name's
        // ending.
        [&] { QVERIFY(picture.save(path)); }();
        return path;
    }

private Q_SLOTS:
    void init() { dir = std::make_unique<TempProgramDir>(); }
    void cleanup() { dir.reset(); }

    void pictures_become_webp_data_urls_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("alpha");
        // The longer side comes down to 640 and the other follows in proportion: 1280x720 is
        // halved to 640x360, and the tall 720x1280 becomes 360x640. Smaller pictures keep their
        // size and aren't enlarged.
        QTest::newRow("1280x720 with alpha")
            << half_transparent(QSize(1280, 720)) << QStringLiteral("wide.png") << QSize(640, 360) << true;
        QTest::newRow("100x50 stays") << flat(QSize(100, 50), QImage::Format_RGB32)
                                      << QStringLiteral("small.png") << QSize(100, 50) << false;
        QTest::newRow("tall jpeg") << flat(QSize(720, 1280), QImage::Format_RGB32)
                                   << QStringLiteral("tall.jpg") << QSize(360, 640) << false;
        QTest::newRow("grey") << flat(QSize(800, 800), QImage::Format_Grayscale8)
                              << QStringLiteral("grey.png") << QSize(640, 640) << false;
        QTest::newRow("palette with a transparent colour")
            << palette_with_transparent_colour() << QStringLiteral("palette.png") << QSize(200, 100) << true;
    }
    void pictures_become_webp_data_urls() {
        QFETCH(QImage, picture);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, alpha);
        const std::optional<QString> url = _encoded_item_image(save(picture, name));
        QVERIFY(url.has_value());
        const WebPSeen webp = seen(*url);
        QVERIFY(webp.valid);
        QCOMPARE(webp.size, size);
        QCOMPARE(webp.alpha, alpha);
        QVERIFY(webp.lossy);
        // The size above comes from the header alone; this one shows that the picture data decodes
        // to it as well.
        QCOMPARE(webp.decoded.size(), size);
    }

    void the_shrunk_picture_keeps_its_look() {
        const WebPSeen webp =
            seen(_encoded_item_image(save(half_transparent(QSize(1280, 720)), "wide.png")).value());
        // At half size the edge between red and transparent lies at x = 320, so x = 100 and x =
        // 540 are well clear of blending there. Lossy coding shifts colours, so the red of 220,
        // 30, 30 is checked within limits, while alpha must be exact.
        const QColor opaque = webp.decoded.pixelColor(100, 180);
        QCOMPARE(opaque.alpha(), 255);
        QVERIFY2(opaque.red() > 180 && opaque.green() < 70 && opaque.blue() < 70, qPrintable(opaque.name()));
        QCOMPARE(webp.decoded.pixelColor(540, 180).alpha(), 0);
    }

    void no_picture_gives_no_value_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no path") << QString() << QByteArray();
        QTest::newRow("missing file") << QStringLiteral("gone.png") << QByteArray();
        // Begins with the genuine PNG signature, so the file passes for a PNG and only fails when
        // its content is decoded.
        QTest::newRow("damaged file")
            << QStringLiteral("damaged.png") << QByteArray("\x89PNG\r\n\x1a\nnot really");
        QTest::newRow("a folder") << QStringLiteral("folder.png") << QByteArray();
    }
    void no_picture_gives_no_value() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        // An empty name must stay an empty path; joined to the folder, it would no longer test the
        // case of no path.
        QString path = name.isEmpty() ? QString() : dir->file(name);
        if (!content.isEmpty()) {
            // The block closes the file, and so flushes it, before the encoder opens the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        if (name == QLatin1String("folder.png")) {
            QVERIFY(QDir().mkpath(path));
        }
        QVERIFY(!_encoded_item_image(path).has_value());
    }

    void the_package_carries_pictures_only_when_asked_data() {
        QTest::addColumn<bool>("images");
        QTest::addColumn<bool>("logo");
        QTest::newRow("with pictures and logo") << true << true;
        QTest::newRow("with pictures, logo missing") << true << false;
        QTest::newRow("without pictures") << false << true;
    }
    void the_package_carries_pictures_only_when_asked() {
        QFETCH(bool, images);
        QFETCH(bool, logo);
        auto db = dir->open_db();
        // A blank store name has to fall back to the default name, which is checked below for both
        // the branch and the brand.
        db->set(settings_key::store_name, QStringLiteral(" "));
        db->set(settings_key::logo_path, logo ? save(flat(QSize(300, 300), QImage::Format_RGB32), "logo.png")
                                              : dir->file("no_logo.png"));
        db->exec(ITEMS_TABLE);
        // Items 1 and 2 have real pictures, item 3 names a file that doesn't exist and item 4 has
        // no path. That is why image_count is 2 and the index test below is i < 2; the logo isn't
        // counted.
        add_item(*db, 1, QStringLiteral("كيك"), QStringLiteral("حلويات"), 2500, 900.0,
                 QStringLiteral("uid-cake"), save(half_transparent(QSize(1280, 720)), "cake.png"));
        add_item(*db, 2, QStringLiteral("ماء"), QString(), 250, 100.0, QStringLiteral("uid-water"),
                 save(flat(QSize(100, 50), QImage::Format_RGB32), "water.png"));
        add_item(*db, 3, QStringLiteral("سلطة"), QString(), 3000, 1000.0, QStringLiteral("uid-salad"),
                 dir->file("gone.png"));
        add_item(*db, 4, QStringLiteral("عصير"), QString(), 1000, 300.0, QStringLiteral("uid-juice"),
                 QString());

        const QString path = dir->file(QStringLiteral("out.nuvra-sales"));
        export_kitchen_sales(*db, QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31"), path, images);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QJsonObject package = QJsonDocument::fromJson(written.readAll()).object();
        QCOMPARE(package[QStringLiteral("images_included")].toBool(), images);
        QCOMPARE(package[QStringLiteral("image_count")].toInt(), images ? 2 : 0);
        const QJsonArray items = package[QStringLiteral("catalog_items")].toArray();
        QCOMPARE(items.size(), 4);
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The key must be absent, not null, for items without a picture and for packages made
            // without pictures.
            QCOMPARE(items.at(i).toObject().contains(QStringLiteral("image_data")), images && i < 2);
        }
        if (images) {
            QCOMPARE(seen(items.at(0).toObject()[QStringLiteral("image_data")].toString()).size,
                     QSize(640, 360));
            QCOMPARE(seen(items.at(1).toObject()[QStringLiteral("image_data")].toString()).size,
                     QSize(100, 50));
        }
        const QJsonObject source = package[QStringLiteral("source")].toObject();
        QCOMPARE(source[QStringLiteral("branch_name")].toString(), QStringLiteral("نوفرا"));
        QCOMPARE(source.contains(QStringLiteral("brand")), images);
        if (images) {
            const QJsonObject brand = source[QStringLiteral("brand")].toObject();
            QCOMPARE(brand[QStringLiteral("store_name")].toString(), QStringLiteral("نوفرا"));
            // A missing logo file drops only logo_data; the brand and its store name remain.
            QCOMPARE(brand.contains(QStringLiteral("logo_data")), logo);
            if (logo) {
                QCOMPARE(seen(brand[QStringLiteral("logo_data")].toString()).size, QSize(300, 300));
            }
        }
        QCOMPARE(python_package_check(path), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestKitchenPictures)
#include "test_kitchen_pictures.moc"
