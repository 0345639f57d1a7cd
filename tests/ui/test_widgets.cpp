/*
 * Checks the theme, fonts, global style sheet and custom widgets, mostly by rendering them and
 * reading pixels back. Widgets are shown or grabbed, and the colours found are compared with theme
 * roles or fixed values through near(), which allows for rounding in blending and gradients. The
 * KPI tests also step through its two fades by hand: a flip is a fade-out followed by a fade-in,
 * and finish_fade() ends one of them per call. Sizes and positions are exact, so a change to
 * padding, borders or spacing in the widgets has to be matched here.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <memory>

#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

using namespace nuvra;

namespace {

QColor theme(const char* role) {
    return QColor::fromString(T[QLatin1String(role)]);
}

// Compares each channel, alpha included, and the tolerance itself still passes: 48 against 51 is
// near by default, 48 against 52 is not. A tolerance of 0 asks for the exact colour.
bool near(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance &&
           std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// The point is in pixels of the image, which equal the widget's coordinates at a device pixel
// ratio of 1.
QColor pixel(QWidget* widget, QPoint at) {
    return widget->grab().toImage().pixelColor(at);
}

// Collects Qt's complaints about style sheets it cannot parse.
QStringList* parse_warnings = nullptr;
// Qt takes a plain function as message handler, with no room for a context, so the target list is
// reached through the global pointer. While it is installed, messages without "parse" in them are
// dropped.
void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (parse_warnings != nullptr && message.contains(QLatin1String("parse"), Qt::CaseInsensitive)) {
        parse_warnings->append(message);
    }
}

QPropertyAnimation* fade(KPI& tile, const char* name) {
    return tile.findChild<QPropertyAnimation*>(name);
}

// Jumps the running fade to its end, which stops it and emits finished().
void finish_fade(KPI& tile) {
    for (const char* name : {"kpi_fade_out", "kpi_fade_in"}) {
        QPropertyAnimation* animation = fade(tile, name);
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->totalDuration());
            // Stops after one fade. The end of the fade-out starts the fade-in, which the next
            // pass of the loop would otherwise find running and finish too, so a whole flip takes
            // two calls.
            return;
        }
    }
}

bool shows(KPI& tile, const char* face) {
    return tile.findChild<QWidget*>(face)->isVisible();
}

}  // namespace

class TestWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- theme and fonts

    void theme_holds_36_colour_roles() {
        QCOMPARE(T.size(), 36);
        // Six upper-case hex digits exactly; names, short forms and values with alpha fail.
        static const QRegularExpression colour(QStringLiteral("^#[0-9A-F]{6}$"));
        for (auto role = T.cbegin(); role != T.cend(); ++role) {
            QVERIFY2(colour.match(role.value()).hasMatch(), qPrintable(role.key()));
        }
        // Two roles share one colour, so changing either alone fails here.
        QCOMPARE(T["gold"], T["blue"]);
    }

    void fonts_render_arabic_letters_data() {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("weight");
        // Weights travel as int, since the column is declared as int and QTest looks up test data
        // by type.
        QTest::newRow("FH1") << FH1() << 20 << int(QFont::Bold);
        QTest::newRow("FH2") << FH2() << 16 << int(QFont::DemiBold);
        QTest::newRow("FB") << FB() << 14 << int(QFont::Normal);
        QTest::newRow("FSM") << FSM() << 12 << int(QFont::Normal);
        QTest::newRow("FN") << FN() << 18 << int(QFont::Bold);
    }
    void fonts_render_arabic_letters() {
        QFETCH(QFont, font);
        QFETCH(int, points);
        QFETCH(int, weight);
        QCOMPARE(font.pointSize(), points);
        QCOMPARE(int(font.weight()), weight);
        // The named family comes first, so the program looks as designed where it is installed.
        QVERIFY(font.families().first() == FONT_FAMILY || font.families().first() == FONT_FAMILY_NUM);
        const QFontMetrics metrics(font);
        // The sample holds Arabic letters, a space, a full stop and Arabic-Indic digits, and the
        // font has to have each of them.
        for (QChar letter : QStringLiteral("عربي د.ع ٠١٢")) {
            QVERIFY2(metrics.inFont(letter), qPrintable(QFontInfo(font).family()));
        }
    }

    // ---- global style sheet

    void style_sheet_parses_for_every_widget_kind() {
        QStringList seen;
        parse_warnings = &seen;
        // From here until the handler is restored there must be no QVERIFY: a failed one returns
        // from the function and would leave the handler installed, with a pointer to a list that
        // is gone.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        {
            // The block ends the widgets' life before the handler is restored, so complaints made
            // while they are destroyed are collected as well.
            QMainWindow window;
            window.setStyleSheet(GSS());
            auto* central = new QWidget(&window);
            auto* column = new QVBoxLayout(central);
            column->addWidget(new QLabel(QStringLiteral("نص")));
            column->addWidget(new QLineEdit());
            auto* combo = new QComboBox();
            combo->addItems({QStringLiteral("أول"), QStringLiteral("ثاني")});
            column->addWidget(combo);
            auto* table = new QTableWidget(2, 2);
            column->addWidget(table);
            column->addWidget(new QTextEdit());
            column->addWidget(new QCheckBox(QStringLiteral("خيار")));
            auto* tabs = new QTabWidget();
            tabs->addTab(new QWidget(), QStringLiteral("تبويب"));
            column->addWidget(tabs);
            column->addWidget(new QGroupBox(QStringLiteral("مجموعة")));
            column->addWidget(new QSpinBox());
            column->addWidget(new QProgressBar());
            column->addWidget(new QScrollArea());
            window.setCentralWidget(central);
            window.show();
            // Rendering makes Qt resolve and apply the rules for the widgets inside the window.
            window.grab();
            // The drop-down list is a window of its own, which grabbing the main window does not
            // paint.
            combo->showPopup();
            combo->hidePopup();
            // Declared after its parent, so it is destroyed first and leaves the parent's list of
            // children; the other way round, the window would delete an object on the stack.
            QMessageBox box(QMessageBox::Information, QStringLiteral("عنوان"), QStringLiteral("نص"),
                            QMessageBox::Ok, &window);
            box.show();
            box.grab();
        }
        // Restored before the check, so a failure is reported through the usual handler.
        qInstallMessageHandler(previous);
        parse_warnings = nullptr;
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(QLatin1Char('\n'))));
    }

    void dialog_children_show_the_dialog_surface() {
        QDialog dialog;
        dialog.setStyleSheet(GSS());
        dialog.resize(300, 200);
        auto* plain = new QWidget(&dialog);
        plain->setGeometry(10, 10, 100, 50);
        // Blanks only, so the label has its full height but no ink at the point measured below.
        auto* label = new QLabel(QStringLiteral("   "), &dialog);
        label->setGeometry(10, 100, 100, 30);
        dialog.show();
        const QImage image = dialog.grab().toImage();
        // The middle of the plain widget: it spans 10 to 110 across and 10 to 60 down, which gives
        // 60, 35.
        QVERIFY(near(image.pixelColor(60, 35), theme("surface")));
        QVERIFY(near(image.pixelColor(60, 115), theme("surface")));

        QWidget window;  // outside a dialog a plain widget has the page background
        window.setStyleSheet(GSS());
        window.resize(300, 200);
        auto* outside = new QWidget(&window);
        outside->setGeometry(10, 10, 100, 50);
        window.show();
        QVERIFY(near(pixel(&window, {60, 35}), theme("bg")));
    }

    void group_box_titles_are_never_visible() {
        QDialog dialog;
        dialog.setStyleSheet(GSS());
        dialog.resize(300, 120);
        auto* group = new QGroupBox(QStringLiteral("عنوان ظاهر؟"), &dialog);
        // The group box covers the whole dialog, so the scan below takes in its frame as well as
        // the place of its title.
        group->setGeometry(0, 0, 300, 120);
        dialog.show();
        const QImage image = dialog.grab().toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // A tolerance of 0, because even one faint antialiased pixel of the title would
                // mean that it is drawn.
                QVERIFY2(near(image.pixelColor(x, y), theme("surface"), 0),
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
    }

    void check_boxes_are_pills_data() {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QColor>("fill");
        // When off, the fill differs from the border; when on, one blue serves for both.
        QTest::newRow("off") << false << QColor::fromString("#E2E8F0");
        QTest::newRow("on") << true << QColor::fromString("#2563EB");
    }
    void check_boxes_are_pills() {
        QFETCH(bool, checked);
        QFETCH(QColor, fill);
        QWidget window;
        window.setStyleSheet(GSS());
        auto* box = new QCheckBox(QStringLiteral("طباعة تلقائية"), &window);
        box->setChecked(checked);
        box->move(10, 10);
        window.resize(300, 60);
        window.show();
        // The indicator is the box around the pixels of its fill or its border.
        const QImage image = box->grab().toImage();
        // Starts as a null rectangle, and uniting that with the first matching pixel gives just
        // the pixel.
        QRect pill;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                // Both border colours are accepted in both rows. Blended pixels on the round ends
                // may match none of them, but the straight edges are enough to give the full size.
                if (near(colour, fill, 2) || near(colour, QColor::fromString("#CBD5E1"), 2) ||
                    near(colour, QColor::fromString("#2563EB"), 2)) {
                    pill |= QRect(x, y, 1, 1);
                }
            }
        }
        QCOMPARE(pill.size(), QSize(36 + 2 * 2, 20 + 2 * 2));  // inside its 2-pixel border
        // The middle has to be the fill itself, which the search alone does not prove, as it also
        // accepts border pixels.
        QVERIFY(near(image.pixelColor(pill.center()), fill, 2));
    }

    // ---- Card and helpers

    void card_lays_out_its_content_inside_the_padding() {
        Card card(nullptr, 20);
        auto* content = new QWidget();
        card.layout()->addWidget(content);
        // Card has a layout() of its own that hides the one of QWidget; the qualified call reaches
        // the base version, and both have to return the same object.
        QCOMPARE(card.QWidget::layout(), card.layout());
        card.resize(300, 200);
        card.show();
        // On each side lie 1 pixel of border and 20 of padding, so the content starts at 21 and
        // gets 300 - 42 = 258 by 200 - 42 = 158.
        QCOMPARE(content->geometry(), QRect(1 + 20, 1 + 20, 260 - 2, 160 - 2));  // inside the 1-pixel border
        QCOMPARE(card.objectName(), QStringLiteral("Card"));
    }

    void user_text_shows_as_plain_text() {
        const QString markup = QStringLiteral("<b>x</b><img src=\"/tmp/a.png\">");
        // The helper returns a label without a parent, so the test has to delete it.
        std::unique_ptr<QLabel> label(_l(markup));
        std::unique_ptr<QLabel> hint(_sl(markup));
        KPI tile(markup, markup);
        for (QLabel* shown : {label.get(), hint.get(), tile.findChild<QLabel*>("kpi_title"),
                              tile.findChild<QLabel*>("kpi_value")}) {
            QCOMPARE(shown->textFormat(), Qt::PlainText);
            QCOMPARE(shown->text(), markup);
        }
        // The note is the exception: its text is read as markup, so callers have to escape
        // whatever a user typed before it goes in.
        tile.set_note(QStringLiteral("<b>12</b> يوم"));
        QCOMPARE(tile.findChild<QLabel*>("kpi_note")->textFormat(), Qt::RichText);
    }

    void form_row_keeps_the_field_look() {
        QWidget window;
        window.setStyleSheet(GSS());
        auto* field = new QLineEdit();
        QWidget* row = _fr(QStringLiteral("اسم المتجر"), field);
        // The window takes ownership of the row, and with it of the caption and the field, and its
        // style sheet now applies to them.
        row->setParent(&window);
        row->setGeometry(0, 0, 600, 50);
        window.resize(600, 50);
        window.show();
        QCOMPARE(row->findChild<QLabel*>()->width(), 210);
        // The field takes what is left beside the caption of 210 and a gap of 12, here 378.
        QCOMPARE(field->width(), 600 - 210 - 12);
        const QImage image = window.grab().toImage();
        QVERIFY(near(image.pixelColor(field->geometry().center() + QPoint(100, 0)), theme("surface2")));
        // x 212 lies in the gap, which runs from 210 to 221, so it shows the background of the row
        // itself.
        QVERIFY(near(image.pixelColor(212, 2), theme("bg")));  // the row between label and field

        // In a narrow card the caption gives way, down to its own text, before the row outgrows it.
        row->setGeometry(0, 0, 320, 50);
        QVERIFY(row->minimumSizeHint().width() <= 320);
        auto* caption = row->findChild<QLabel*>();
        // Retries while events are processed, as the new width may come only with a later layout
        // pass.
        QTRY_VERIFY(caption->width() < 210);
        QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
        QVERIFY(!caption->geometry().intersects(field->geometry()));
    }

    void table_item_shows_its_value_or_a_dash_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // A QVariant without a value gives the dash, while one holding an empty string counts as a
        // value and leaves the cell empty.
        QTest::newRow("no value") << QVariant() << "—";
        QTest::newRow("text") << QVariant(QStringLiteral("قهوة")) << "قهوة";
        QTest::newRow("empty text") << QVariant(QString()) << "";
        QTest::newRow("zero") << QVariant(0) << "0";
        QTest::newRow("integer") << QVariant(qint64(1234567)) << "1,234,567";
        QTest::newRow("real") << QVariant(1500.0) << "1,500";
        // The tie goes to -2, not away from zero to -3.
        QTest::newRow("real tie") << QVariant(-2.5) << "-2";
        // Only numeric types are grouped and rounded; a text that looks like a number is shown as
        // it is.
        QTest::newRow("number as text") << QVariant(QStringLiteral("1500.0")) << "1500.0";
    }
    void table_item_shows_its_value_or_a_dash() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        // The item never enters a table, which would otherwise own it, so the test deletes it.
        std::unique_ptr<QTableWidgetItem> item(_ti(value, T["green"]));
        QCOMPARE(item->text(), text);
        QCOMPARE(item->textAlignment(), int(Qt::AlignCenter));
        // Cells can be selected but not typed into.
        QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        QVERIFY(item->flags() & Qt::ItemIsSelectable);
        QCOMPARE(item->foreground().color(), theme("green"));
    }

    // ---- KPI

    void kpi_flips_to_its_explanation_and_back() {
        KPI tile(QStringLiteral("إجمالي المبيعات"), QStringLiteral("1,500"), QStringLiteral("د.ع"));
        tile.resize(240, 110);
        tile.show();
        QVERIFY(shows(tile, "kpi_front"));
        QVERIFY(!shows(tile, "kpi_back"));

        // Only a press is sent, with no release, so the flip must not wait for a full click.
        QTest::mousePress(&tile, Qt::LeftButton);
        QVERIFY(tile.flipped());  // at the press, before the fade
        QVERIFY(shows(tile, "kpi_front"));
        QCOMPARE(fade(tile, "kpi_fade_out")->state(), QAbstractAnimation::Running);
        // Ending the fade-out swaps the faces and starts the fade-in.
        finish_fade(tile);
        QVERIFY(!shows(tile, "kpi_front"));
        QVERIFY(shows(tile, "kpi_back"));
        QCOMPARE(fade(tile, "kpi_fade_in")->state(), QAbstractAnimation::Running);
        finish_fade(tile);
        // The back has to end fully opaque, or the explanation would stay dimmed.
        QCOMPARE(static_cast<QGraphicsOpacityEffect*>(tile.findChild<QWidget*>("kpi_back")->graphicsEffect())
                     ->opacity(),
                 1.0);
        QCOMPARE(tile.findChild<QLabel*>("kpi_explanation")->text(),
                 QStringLiteral("مجموع كل الفواتير المصدرة خلال الفترة المحددة شاملة الخصومات"));

        // The value belongs to the front, which is hidden now; it has to be there when the front
        // returns.
        tile.set(QStringLiteral("2,000"));  // while the back shows
        QTest::mousePress(&tile, Qt::LeftButton);
        QVERIFY(!tile.flipped());
        // The first call ends the fade-out of the back, the second the fade-in of the front.
        finish_fade(tile);
        finish_fade(tile);
        QVERIFY(shows(tile, "kpi_front"));
        QVERIFY(!shows(tile, "kpi_back"));
        QCOMPARE(tile.findChild<QLabel*>("kpi_value")->text(), QStringLiteral("2,000"));
    }

    void kpi_press_during_a_fade_settles_first_data() {
        QTest::addColumn<bool>("during_fade_in");
        QTest::newRow("during the fade-out") << false;
        QTest::newRow("during the fade-in") << true;
    }
    void kpi_press_during_a_fade_settles_first() {
        QFETCH(bool, during_fade_in);
        KPI tile(QStringLiteral("صافي الأرباح"), QStringLiteral("300"));
        tile.show();
        QTest::mousePress(&tile, Qt::LeftButton);
        // Ending the fade-out starts the fade-in, so the second press meets the other half of the
        // flip.
        if (during_fade_in) {
            QPropertyAnimation* out = fade(tile, "kpi_fade_out");
            out->setCurrentTime(out->totalDuration());
        }
        QTest::mousePress(&tile, Qt::LeftButton);
        // The back, asked for by the first press, is on show and fades out towards the front.
        QVERIFY(shows(tile, "kpi_back"));
        QVERIFY(!shows(tile, "kpi_front"));
        QVERIFY(!tile.flipped());
        finish_fade(tile);
        finish_fade(tile);
        QVERIFY(shows(tile, "kpi_front"));
        QVERIFY(!shows(tile, "kpi_back"));
        // In the first row the front was cut off while fading out, so this also proves that its
        // opacity is restored.
        QCOMPARE(static_cast<QGraphicsOpacityEffect*>(tile.findChild<QWidget*>("kpi_front")->graphicsEffect())
                     ->opacity(),
                 1.0);
    }

    void kpi_explanation_is_found_by_exact_title_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("known") << "نقطة التعادل"
                               << "الحد الأدنى من المبيعات اليومية لتغطية المصاريف الثابتة";
        QTest::newRow("cash box has none") << "القاصة"
                                           << "معلومات إضافية عن هذا المؤشر";
        // The trailing blank is not trimmed, so the title is not found and the general text
        // appears.
        QTest::newRow("title with a blank") << "نقطة التعادل "
                                            << "معلومات إضافية عن هذا المؤشر";
    }
    void kpi_explanation_is_found_by_exact_title() {
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        KPI tile(title);
        QCOMPARE(tile.findChild<QLabel*>("kpi_explanation")->text(), explanation);
    }

    void kpi_background_is_a_tint_of_its_colour_data() {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QColor>("background");
        // 10 % of the colour over the white page.
        QTest::newRow("green") << T["green"] << QColor(230, 244, 240);
        // Only a hex colour can be tinted; a name such as "red" gives the plain surface colour.
        QTest::newRow("not a hex colour") << "red" << theme("surface");
    }
    void kpi_background_is_a_tint_of_its_colour() {
        QFETCH(QString, colour);
        QFETCH(QColor, background);
        QWidget page;
        // The leading dot limits the rule to plain QWidget objects, so the white does not reach
        // the tile, which is of a subclass.
        page.setStyleSheet(QStringLiteral(".QWidget { background: #FFFFFF; }"));
        auto* tile =
            new KPI(QStringLiteral("هامش الربح"), QStringLiteral("31%"), QString(), QString(), colour, &page);
        // Must come before the check: a style rule tied to the tile's original object name would
        // lose its background here.
        tile->setObjectName(QStringLiteral("k_margin"));  // pages name their tiles
        tile->setGeometry(0, 0, 240, 110);
        page.resize(240, 110);
        page.show();
        // Near the lower edge, 6 pixels above the end of the tile, to stay away from its texts.
        QVERIFY(near(pixel(&page, {120, 104}), background));
    }

    // ---- Btn

    void buttons_have_their_look_data() {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("edge");
        // The filled styles are compared with the colour halfway down the button, hence the sample
        // row at half its height.
        const QColor blue_middle(48, 115, 240);
        // Fully transparent: grabbed alone, a button without a fill leaves these pixels empty, and
        // near() compares alpha too.
        const QColor none(0, 0, 0, 0);
        QTest::newRow("primary") << "primary" << blue_middle << blue_middle;
        QTest::newRow("gold") << "gold" << blue_middle << blue_middle;
        QTest::newRow("success") << "success" << QColor(10, 167, 117) << QColor(10, 167, 117);
        QTest::newRow("danger") << "danger" << none << theme("red");
        QTest::newRow("ghost") << "ghost" << none << theme("border");
        QTest::newRow("small") << "small" << none << theme("border");
        // "red" is a theme role but not a button style, so it falls back to the primary look.
        QTest::newRow("unknown style") << "red" << blue_middle << blue_middle;
    }
    void buttons_have_their_look() {
        QFETCH(QString, style);
        QFETCH(QColor, fill);
        QFETCH(QColor, edge);
        Btn button(QStringLiteral("حفظ"), style);
        button.resize(120, 40);
        const QImage image = button.grab().toImage();
        const int middle = image.height() / 2;
        // x 4 lies between the border and the centred text; x 0 below is the border itself.
        QVERIFY2(near(image.pixelColor(4, middle), fill, 4),
                 qPrintable(image.pixelColor(4, middle).name(QColor::HexArgb)));
        QVERIFY(near(image.pixelColor(0, middle), edge, 4));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);

        button.setEnabled(false);
        const QImage disabled = button.grab().toImage();
        // Disabled buttons lose what sets their styles apart: fill and border take the same colour
        // in each row.
        QVERIFY(near(disabled.pixelColor(4, middle), theme("surface2")));
        QVERIFY(near(disabled.pixelColor(0, middle), theme("surface2")));
    }

    void unknown_style_looks_like_primary() {
        Btn unknown(QStringLiteral("حفظ"), QStringLiteral("red"));
        Btn primary(QStringLiteral("حفظ"));
        unknown.resize(120, 40);
        primary.resize(120, 40);
        // Whole pictures are compared, so text colour and corners have to match too, not just the
        // two points sampled in the other test.
        QCOMPARE(unknown.grab().toImage(), primary.grab().toImage());
    }

    // ---- RoundClipFrame

    void round_clip_frame_clips_its_children_data() {
        QTest::addColumn<QString>("corners");
        QTest::addColumn<bool>("top_square");
        // With "bottom" the upper corners stay square, so the content fills them; "all" rounds
        // these as well.
        QTest::newRow("bottom") << "bottom" << true;
        QTest::newRow("all") << "all" << false;
    }
    void round_clip_frame_clips_its_children() {
        QFETCH(QString, corners);
        QFETCH(bool, top_square);
        QWidget page;
        page.setStyleSheet(QStringLiteral(".QWidget { background: #FFFFFF; }"));
        auto* frame = new RoundClipFrame(12, corners, &page);
        auto* content = new QWidget(frame);
        // The content is a plain QWidget, which the page's white rule matches too, but a widget's
        // own style sheet takes precedence over that of its parent.
        content->setStyleSheet(QStringLiteral("background: #FF0000;"));
        content->setAttribute(Qt::WA_StyledBackground);
        frame->setGeometry(10, 10, 100, 60);
        content->setGeometry(0, 0, 100, 60);
        page.resize(120, 80);
        page.show();
        const QImage image = page.grab().toImage();
        const QColor red(255, 0, 0);
        // The frame starts at 10, 10 and is 100 by 60, so its last row is 10 + 59 and its last
        // column 10 + 99.
        QVERIFY(near(image.pixelColor(10 + 50, 10 + 59), red));  // bottom edge between the corners
        QVERIFY(near(image.pixelColor(10 + 50, 10 + 30), red));
        QVERIFY(near(image.pixelColor(10 + 50, 10 + 3), red));  // top strip between the corners
        QVERIFY(!near(image.pixelColor(10, 10 + 59), red));     // bottom corners cut
        QVERIFY(!near(image.pixelColor(10 + 99, 10 + 59), red));
        // The outermost corner pixel is red just when the corner is square, so one comparison
        // serves both rows.
        QCOMPARE(near(image.pixelColor(10, 10), red), top_square);
        QCOMPARE(near(image.pixelColor(10 + 99, 10), red), top_square);
    }
};

// Creates the application object and runs the slots; the ones ending in _data only supply rows to
// the test of the same name.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"
