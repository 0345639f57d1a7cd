/*
 * Checks the geometry, labels, hovering and painting of the bar and pie charts, and the helpers
 * that prepare scroll areas and combo boxes for touch screens. Most chart tests call the layout
 * functions with a fixed size and compare exact pixels, so they need no painting; a few build the
 * widget itself, send it mouse events or read back its pixels. The touch tests run a helper twice
 * over one window, to show that finished widgets are left alone and new ones are taken up. A
 * change to a margin, a rounding step or a limit in the charts shows up here as a changed number.
 */
#include <QComboBox>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScroller>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>
#include <memory>

#include "ui/charts.h"
#include "ui/touch.h"

using namespace nuvra;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// Names are numbered from 1, which the expected legend texts rely on. All slices share one colour,
// as no test here tells them apart by it.
QList<PieSlice> slices_of(const QList<double>& values) {
    QList<PieSlice> slices;
    for (qsizetype i = 0; i < values.size(); ++i) {
        slices << PieSlice{QStringLiteral("موظف %1").arg(i + 1), values[i], QColor(Qt::blue)};
    }
    return slices;
}

// What the widget itself paints, over a transparent image.
QImage painted(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The default flags would also draw the window background, which would leave no image
    // transparent; DrawChildren alone keeps unpainted pixels at alpha 0.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// One pixel that is not fully transparent is enough to fail; an image without pixels counts as
// blank.
bool blank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() != 0) {
                return false;
            }
        }
    }
    return true;
}

// Sends the event straight to the widget, with no button held and without moving the real cursor.
// sendEvent() returns after the widget has handled it, so the caller can check the result at once.
void move_mouse(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it.
class TestCharts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- bars

    void bar_geometry_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QList<QRect>>("bars");
        // A 220 x 188 chart has a 200 x 150 plot area from (10, 12); its bottom is y 162.
        QTest::newRow("no values") << QSize(220, 188) << QList<double>{} << 1.0 << QList<QRect>{};
        // A zero still gets a bar one pixel high, resting on the bottom: 162 - 1 = 161.
        QTest::newRow("all zeros") << QSize(220, 188) << QList<double>{0, 0, 0, 0} << 1.0
                                   << QList<QRect>{{10, 161, 47, 1},
                                                   {60, 161, 47, 1},
                                                   {110, 161, 47, 1},
                                                   {160, 161, 47, 1}};
        // Heights are cut, not rounded: 10 of 40 is 37.5 of 150 pixels, so 37, and the top is 162
        // - 37 = 125. The -20 rises like a 20, to 75 pixels.
        QTest::newRow("negatives by magnitude")
            << QSize(220, 188) << QList<double>{10, -20, 5, 40} << 40.0
            << QList<QRect>{{10, 125, 47, 37}, {60, 87, 47, 75}, {110, 144, 47, 18}, {160, 12, 47, 150}};
        // The scale does not fall below 1, so 0.5 fills half of the plot instead of all of it: 75
        // of 150 pixels.
        QTest::newRow("scale at least one") << QSize(220, 188) << QList<double>{0.5, 0.25} << 1.0
                                            << QList<QRect>{{10, 87, 97, 75}, {110, 125, 97, 37}};
        // An infinity must not become the scale, or the bar of 2 would vanish; here 2 sets the
        // scale and takes the full 150.
        QTest::newRow("not finite counts as zero")
            << QSize(220, 188) << QList<double>{NaN, INF, -INF, 2} << 2.0
            << QList<QRect>{{10, 161, 47, 1}, {60, 161, 47, 1}, {110, 161, 47, 1}, {160, 12, 47, 150}};
        // The plot height is 30 - 38 = -8, which puts the bottom at 12 - 8 = 4. Both bars stay one
        // pixel high at y 3 instead of turning negative.
        QTest::newRow("plot shorter than its margins") << QSize(220, 30) << QList<double>{5, 10} << 10.0
                                                       << QList<QRect>{{10, 3, 97, 1}, {110, 3, 97, 1}};
        // The plot is only 10 pixels wide for 50 bars. They keep a width of 4 and a step of 5, so
        // the row runs on past the widget's right edge, the last bar starting at 10 + 49 * 5 =
        // 255.
        QList<double> many(50, 1.0);
        QList<QRect> packed;
        for (int i = 0; i < 50; ++i) {
            packed << QRect(10 + i * 5, 12, 4, 150);
        }
        QTest::newRow("more bars than pixels") << QSize(30, 188) << many << 1.0 << packed;
    }
    void bar_geometry() {
        QFETCH(QSize, size);
        QFETCH(QList<double>, values);
        QFETCH(double, scale);
        QFETCH(QList<QRect>, bars);
        const BarLayout layout = bar_layout(size, values);
        // The margins are 10 at the left and right, 12 above and 26 below, whatever the size.
        QCOMPARE(layout.plot, QRect(10, 12, size.width() - 20, size.height() - 38));
        QCOMPARE(layout.scale, scale);
        QCOMPARE(layout.bars, bars);
    }

    void hovered_bar_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("bar");  // -1 for none
        // Bars 47 wide at x 10, 60, 110 and 160; each reaches 4 past its right edge.
        QTest::newRow("left of the first") << 9 << -1;
        QTest::newRow("first bar's left edge") << 10 << 0;
        QTest::newRow("first bar's reach") << 61 << 0;  // also the second bar's left edge: the first wins
        QTest::newRow("second bar") << 62 << 1;
        QTest::newRow("last bar's reach") << 211 << 3;
        QTest::newRow("right of the last") << 212 << -1;
    }
    void hovered_bar() {
        QFETCH(int, x);
        QFETCH(int, bar);
        const BarLayout layout = bar_layout(QSize(220, 188), {1, 2, 3, 4});
        QCOMPARE(bar_at(layout, x).value_or(-1), bar);
        // Without bars there is nothing to hit, even at an x inside the plot.
        QVERIFY(!bar_at(bar_layout(QSize(220, 188), {}), 10));
    }

    void hover_follows_the_mouse_and_clears_on_leave() {
        BarChart chart;
        chart.resize(220, 188);
        chart.set_data({QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02")}, {5, 10});
        chart.show();
        // The y of 5 lies above the plot, which starts at 12: only x decides which bar is hovered.
        move_mouse(&chart, {150, 5});
        QCOMPARE(chart.hovered(), std::optional<int>(1));
        move_mouse(&chart, {2, 100});
        QCOMPARE(chart.hovered(), std::nullopt);
        // A bar has to be hovered again before the leave event, or the last check would pass
        // without any clearing.
        move_mouse(&chart, {20, 100});
        QCOMPARE(chart.hovered(), std::optional<int>(0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&chart, &leave);
        QCOMPARE(chart.hovered(), std::nullopt);
    }

    void bar_labels_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date shows its day") << "2026-03-07"
                                            << "07";
        QTest::newRow("four characters") << "أحد "
                                         << "أحد ";
        // Labels longer than four characters show their last two, so 12345 gives 45; up to four,
        // the label stays whole, trailing space included.
        QTest::newRow("five characters") << "12345"
                                         << "45";
        QTest::newRow("empty") << ""
                               << "";
    }
    void bar_labels() {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QCOMPARE(bar_label(label), shown);
    }

    void break_even_line_data() {
        QTest::addColumn<QVariant>("ratio");  // invalid for none
        QTest::addColumn<int>("y");           // -1 for no line
        QTest::addColumn<QString>("badge");
        // A line exists only for a ratio strictly between 0 and 1. Both ends, values outside, a
        // missing ratio and NaN give none.
        QTest::newRow("none") << QVariant() << -1 << "";
        QTest::newRow("zero") << QVariant(0.0) << -1 << "";
        QTest::newRow("one") << QVariant(1.0) << -1 << "";
        QTest::newRow("negative") << QVariant(-0.2) << -1 << "";
        QTest::newRow("above one") << QVariant(1.5) << -1 << "";
        QTest::newRow("not a number") << QVariant(NaN) << -1 << "";
        QTest::newRow("half") << QVariant(0.5) << 87 << "نقطة التعادل 50%";
        // The cut comes after the subtraction here: 162 - 37.5 = 124.5 gives 124, one pixel above
        // the top of a bar of the same share, which is 125.
        QTest::newRow("cut down") << QVariant(0.25) << 124 << "نقطة التعادل 25%";
        // The percentage is cut as well, so 99.9 reads 99% and the badge does not claim 100%.
        QTest::newRow("near the top") << QVariant(0.999) << 12 << "نقطة التعادل 99%";
    }
    void break_even_line() {
        QFETCH(QVariant, ratio);
        QFETCH(int, y);
        QFETCH(QString, badge);
        const BarLayout layout = bar_layout(QSize(220, 188), {100, 200});
        // An invalid QVariant stands for "no ratio" in the table and becomes nullopt here.
        const std::optional<double> given =
            ratio.isValid() ? std::optional<double>(ratio.toDouble()) : std::nullopt;
        QCOMPARE(bep_line_y(layout, given).value_or(-1), y);
        // Besides skipping rows without a badge, this protects the dereference: rows that expect a
        // line do have a ratio.
        if (y >= 0) {
            QCOMPARE(bep_badge_text(*given), badge);
        }
    }

    void break_even_badge_sits_above_the_line_at_the_right() {
        // The box is the 80 x 14 text plus 4 each way. It ends 14 pixels before the right edge, at
        // 206, and its bottom is 2 above the line, at 85.
        QCOMPARE(bep_badge_rect(QSize(220, 188), 87, QSize(80, 14)),
                 QRect(220 - 14 - 84, 87 - 2 - 18, 84, 18));
    }

    void charts_without_data_paint_nothing_data() {
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<bool>("blank");
        QTest::newRow("bars without values, with a break-even ratio") << "bars" << QList<double>{} << true;
        QTest::newRow("bars with values") << "bars" << QList<double>{3} << false;
        QTest::newRow("pie of zero slices only") << "pie" << QList<double>{0, 0} << true;
        QTest::newRow("pie with a slice") << "pie" << QList<double>{0, 2} << false;
    }
    void charts_without_data_paint_nothing() {
        QFETCH(QString, chart);
        QFETCH(QList<double>, values);
        QFETCH(bool, blank);
        std::unique_ptr<QWidget> widget;
        if (chart == QLatin1String("bars")) {
            auto* bars = new BarChart();
            bars->set_data({}, values);
            // Set for each bar chart, so the row without values also proves that the break-even
            // line is not drawn on an empty chart.
            bars->set_bep(0.5);
            widget.reset(bars);
        } else {
            auto* pie = new PieChart();
            pie->set_data(slices_of(values));
            widget.reset(pie);
        }
        widget->resize(400, 200);
        // The fetched bool hides the helper of the same name, so the function has to be called
        // with the leading colons.
        QCOMPARE(::blank(painted(widget.get())), blank);
    }

    void set_data_keeps_the_bar_colour_until_given_another() {
        BarChart chart;
        chart.resize(220, 188);
        chart.set_data({}, {10}, QColor(Qt::red));
        chart.set_data({}, {10});
        const QImage image = chart.grab().toImage();
        // The only value is the largest, so its bar starts at the plot's top, y 12, and this point
        // lies just inside it. The limits below accept a shaded red, not only the pure colour.
        const QColor top = image.pixelColor(30, 14);
        QVERIFY2(top.red() > 200 && top.green() < 40 && top.blue() < 40, qPrintable(top.name()));
    }

    // ---- pie

    void pie_geometry_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QRectF>("square");
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("spans");
        // The diameter is the smaller of 42% of the width and the height less 30: here 168 against
        // 170. The centre sits at 28% of the width, 112, and at half the height. Angles are
        // sixteenths of a degree, so 5760 is a full turn and 1440, the start, is twelve o'clock.
        QTest::newRow("two halves") << QSize(400, 200) << QList<double>{1, 1} << QRectF(28, 16, 168, 168)
                                    << QList<int>{1440, 4320} << QList<int>{2880, 2880};
        QTest::newRow("height limits the diameter")
            << QSize(400, 100) << QList<double>{1} << QRectF(77, 15, 70, 70) << QList<int>{1440}
            << QList<int>{5760};
        QTest::newRow("width limits the diameter")
            << QSize(100, 400) << QList<double>{1} << QRectF(7, 179, 42, 42) << QList<int>{1440}
            << QList<int>{5760};
        // A seventh of 5760 is 822.86, cut to 822, and six sevenths are 4937.14, cut to 4937. The
        // spans add up to 5759, so a sixteenth of a degree stays open.
        QTest::newRow("cut to sixteenths")
            << QSize(400, 200) << QList<double>{1, 6} << QRectF(28, 16, 168, 168) << QList<int>{1440, 2262}
            << QList<int>{822, 4937};
        QTest::newRow("zero slice dropped")
            << QSize(400, 200) << QList<double>{5, 0} << QRectF(28, 16, 168, 168) << QList<int>{1440}
            << QList<int>{5760};
        // A pie drops values that are not finite, where a bar chart keeps a place for them as
        // zeros.
        QTest::newRow("not finite dropped")
            << QSize(400, 200) << QList<double>{NaN, INF, 3} << QRectF(28, 16, 168, 168) << QList<int>{1440}
            << QList<int>{5760};
        QTest::newRow("no slices") << QSize(400, 200) << QList<double>{} << QRectF() << QList<int>{}
                                   << QList<int>{};
        // At a height of 30 nothing is left for the diameter, and the whole layout stays empty,
        // although there is a positive slice.
        QTest::newRow("zero diameter")
            << QSize(400, 30) << QList<double>{1} << QRectF() << QList<int>{} << QList<int>{};
        QTest::newRow("negative diameter")
            << QSize(400, 10) << QList<double>{1} << QRectF() << QList<int>{} << QList<int>{};
    }
    void pie_geometry() {
        QFETCH(QSize, size);
        QFETCH(QList<double>, values);
        QFETCH(QRectF, square);
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, spans);
        const PieLayout layout = pie_layout(size, slices_of(values));
        QCOMPARE(layout.square, square);
        QCOMPARE(layout.start_angles, starts);
        QCOMPARE(layout.span_angles, spans);
        // The legend has one entry per drawn slice, so it is empty too when no pie fits.
        QCOMPARE(layout.legend.size(), spans.size());
    }

    void pie_legend_rows() {
        const PieLayout layout = pie_layout(QSize(400, 200), slices_of({1, 1}));
        // Centre 100, two rows: the first at 100 - 32, the next 26 lower.
        QCOMPARE(layout.swatches, (QList<QRectF>{{374, 71, 12, 12}, {374, 97, 12, 12}}));
        QCOMPARE(layout.texts, (QList<QRectF>{{0, 68, 366, 18}, {0, 94, 366, 18}}));
    }

    void pie_percentages_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("legend");
        QTest::newRow("halves") << QList<double>{1, 1} << QStringList{"موظف 1  50%", "موظف 2  50%"};
        // The shares are 12.5 and 87.5. Rounding halves to the even number gives 12 and 88, which
        // add up to 100, where rounding both up would give 101.
        QTest::newRow("ties go to even") << QList<double>{1, 7} << QStringList{"موظف 1  12%", "موظف 2  88%"};
        // Each share is rounded by itself and nothing evens out the sum, so thirds show 99 in all.
        QTest::newRow("thirds") << QList<double>{1, 1, 1}
                                << QStringList{"موظف 1  33%", "موظف 2  33%", "موظف 3  33%"};
        QTest::newRow("eighths") << QList<double>{1, 3, 4}
                                 << QStringList{"موظف 1  12%", "موظف 2  38%", "موظف 3  50%"};
        QTest::newRow("one positive slice") << QList<double>{250000, 0} << QStringList{"موظف 1  100%"};
    }
    void pie_percentages() {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, legend);
        QCOMPARE(pie_layout(QSize(400, 200), slices_of(values)).legend, legend);
    }

    void pie_keeps_positive_slices_in_order() {
        PieChart chart;
        // Zero, negative and NaN values are dropped when the data is set. A negative slice does
        // not count by its magnitude, as a negative bar does.
        chart.set_data(slices_of({3, 0, -2, NaN, 1}));
        QCOMPARE(chart.slices().size(), 2);
        QCOMPARE(chart.slices()[0].value, 3.0);
        QCOMPARE(chart.slices()[1].value, 1.0);
    }

    // ---- touch-screen helpers

    void touch_scrolling_marks_and_skips() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* area = new QScrollArea();
        auto* handled_elsewhere = new QScrollArea();
        // The mark tells the helper that this area has been dealt with, so it must come out
        // without a scroller.
        handled_elsewhere->setProperty(TOUCH_ENABLED_MARK, true);
        // A table also scrolls but is not a QScrollArea, and the helper has to pass it by.
        auto* table = new QTableWidget(3, 3);
        column->addWidget(area);
        column->addWidget(handled_elsewhere);
        column->addWidget(table);

        _enable_touch_scroll_all(&window);
        // This has to be asked before QScroller::scroller() is called below, since that call
        // creates a scroller where there is none.
        QVERIFY(QScroller::hasScroller(area->viewport()));
        QVERIFY(QScroller::grabbedGesture(area->viewport()) != Qt::GestureType(0));
        const QScrollerProperties metrics = QScroller::scroller(area->viewport())->scrollerProperties();
        QCOMPARE(metrics.scrollMetric(QScrollerProperties::DragStartDistance).toDouble(), 0.004);
        QCOMPARE(metrics.scrollMetric(QScrollerProperties::OvershootDragResistanceFactor).toDouble(), 0.3);
        QCOMPARE(metrics.scrollMetric(QScrollerProperties::SnapPositionRatio).toDouble(), 0.2);
        QVERIFY(area->property(TOUCH_ENABLED_MARK).toBool());
        QVERIFY(!QScroller::hasScroller(handled_elsewhere->viewport()));
        QVERIFY(!QScroller::hasScroller(table->viewport()));

        // A second run leaves handled areas as they are and takes up new ones.
        QScrollerProperties changed = metrics;
        // A value the helper does not set: if the second run configured the area again, 0.5 would
        // fall back to 0.004.
        changed.setScrollMetric(QScrollerProperties::DragStartDistance, 0.5);
        QScroller::scroller(area->viewport())->setScrollerProperties(changed);
        auto* later = new QScrollArea();
        column->addWidget(later);
        _enable_touch_scroll_all(&window);
        QCOMPARE(QScroller::scroller(area->viewport())
                     ->scrollerProperties()
                     .scrollMetric(QScrollerProperties::DragStartDistance)
                     .toDouble(),
                 0.5);
        QVERIFY(QScroller::hasScroller(later->viewport()));
        QVERIFY(!QScroller::hasScroller(handled_elsewhere->viewport()));
    }

    void combo_popups_are_replaced_once() {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* combo = new QComboBox();
        combo->addItems({QStringLiteral("يناير"), QStringLiteral("فبراير"), QStringLiteral("مارس")});
        column->addWidget(combo);
        // Marks the view the combo box starts with, so that its replacement can be recognised by
        // the missing mark.
        combo->view()->setProperty("first_view", true);

        _fix_combobox_popups(&window);
        QAbstractItemView* themed = combo->view();
        QVERIFY(!themed->property("first_view").toBool());
        QVERIFY(qobject_cast<QListView*>(themed));
        QVERIFY(!themed->styleSheet().isEmpty());
        // The new view must still show the combo box's own model, with its three months.
        QCOMPARE(themed->model()->rowCount(), 3);
        // A replaced view may reuse the address of the one it replaces, so views are told apart by a mark.
        themed->setProperty("themed_view", true);

        auto* later = new QComboBox();  // a combo box created after the run keeps Qt's pop-up
        column->addWidget(later);
        QCOMPARE(later->view()->styleSheet(), QString());

        _fix_combobox_popups(&window);
        // The view is read from the combo box again because the old pointer would dangle if the
        // second run had replaced it.
        QVERIFY(combo->view()->property("themed_view").toBool());
        QVERIFY(!later->view()->styleSheet().isEmpty());  // taken up by the second run
    }
};

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestCharts)
#include "test_charts.moc"
