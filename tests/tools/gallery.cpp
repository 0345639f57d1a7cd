// Shows every shared widget with Arabic text under the global style sheet. With --screenshot FILE it
// saves the window as a PNG and quits.

#include <QAbstractAnimation>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/config.h"
#include "core/textforms.h"
#include "ui/charts.h"
#include "ui/notif.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/touch.h"
#include "ui/widgets.h"

using namespace nuvra;

namespace {

// Takes each running animation below root to its end at once. Reaching the end can start a
// following animation, which is not in the list collected at the start; a chain of two therefore
// needs two calls.
void finish_animations(QObject* root) {
    for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running) {
            animation->setCurrentTime(animation->totalDuration());
        }
    }
}

// The row, like the cards below, is built without a parent; the layout it is added to in main
// gives it one, and with it an owner.
QWidget* tiles_row() {
    auto* row = new QWidget();
    // The leading dot limits the rule to plain QWidget objects, so the tiles, which are of a
    // derived class, do not take the transparent background from it.
    row->setStyleSheet(QStringLiteral(".QWidget { background: transparent; }"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto* sales = new KPI(QStringLiteral("إجمالي المبيعات"), fmt(1250000.0), QStringLiteral("د.ع"),
                          QStringLiteral("💰"), T["green"]);
    // The one tile with a note, and the note carries markup, so the gallery shows how bold text
    // looks there.
    sales->set_note(QStringLiteral("<b>22</b> يوماً بمبيعات"));
    line->addWidget(sales);
    line->addWidget(new KPI(QStringLiteral("صافي الأرباح"), fmt(315400.0), QStringLiteral("د.ع"),
                            QStringLiteral("📈"), T["blue"]));
    line->addWidget(new KPI(QStringLiteral("هامش الربح"), QStringLiteral("31%"), QString(),
                            QStringLiteral("٪"), T["purple"]));
    line->addWidget(new KPI(QStringLiteral("القاصة"), fmt(87500.0), QStringLiteral("د.ع"),
                            QStringLiteral("📊"), T["orange"]));
    return row;
}

// Puts the form pieces under each other in one card: labelled fields, check boxes, text styles,
// the divider and a button of each style used here, so that their spacing and colours can be
// compared side by side.
Card* form_card() {
    auto* card = new Card();
    card->layout()->addWidget(new STtl(QStringLiteral("بيانات المتجر")));
    card->layout()->addWidget(
        _fr(QStringLiteral("اسم المتجر"), new QLineEdit(QStringLiteral("مقهى الياسمين"))));
    auto* months = new QComboBox();
    // The month names are looked up from 1 to 12, while the box counts from 0, so index 2 set
    // below is the third month.
    for (int month = 1; month <= 12; ++month) {
        months->addItem(MONTHS_AR.value(month));
    }
    months->setCurrentIndex(2);
    card->layout()->addWidget(_fr(QStringLiteral("الشهر"), months));
    auto* spin = new QSpinBox();
    spin->setValue(7);
    card->layout()->addWidget(_fr(QStringLiteral("عدد النسخ الاحتياطية"), spin));
    auto* checks = new QHBoxLayout();
    auto* on = new QCheckBox(QStringLiteral("طباعة تلقائية"));
    on->setChecked(true);
    checks->addWidget(on);
    checks->addWidget(new QCheckBox(QStringLiteral("صوت عند البيع")));
    checks->addStretch();
    card->layout()->addLayout(checks);
    card->layout()->addWidget(_l(QStringLiteral("نص عادي بخط الجسم: الإيجار والرواتب")));
    card->layout()->addWidget(_l(QStringLiteral("نص ملون: تم الترحيل"), T["green"]));
    card->layout()->addWidget(
        _sl(QStringLiteral("تلميح صغير: يُحفظ هذا الإعداد في قاعدة البيانات ويُستعمل عند كل طباعة.")));
    card->layout()->addWidget(new GDiv());
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(new Btn(QStringLiteral("حفظ"), QStringLiteral("primary")));
    buttons->addWidget(new Btn(QStringLiteral("تصدير"), QStringLiteral("gold")));
    buttons->addWidget(new Btn(QStringLiteral("ترحيل وطباعة"), QStringLiteral("success")));
    buttons->addWidget(new Btn(QStringLiteral("حذف"), QStringLiteral("danger")));
    buttons->addWidget(new Btn(QStringLiteral("إلغاء"), QStringLiteral("ghost")));
    buttons->addWidget(new Btn(QStringLiteral("تفاصيل"), QStringLiteral("small")));
    // Made without a style name and then disabled, to show the greyed state beside the active
    // buttons.
    auto* disabled = new Btn(QStringLiteral("معطّل"));
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    card->layout()->addLayout(buttons);
    return card;
}

// The figures are computed, not random, so the chart looks the same on every run.
Card* bars_card() {
    auto* card = new Card();
    card->layout()->addWidget(new STtl(QStringLiteral("المبيعات اليومية")));
    QStringList days;
    QList<double> sales;
    for (int day = 1; day <= 24; ++day) {
        // Pads the day to two digits: day 3 gives 2026-03-03.
        days << QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0'));
        // The remainder lies between 0 and 60, so sales stay between 40000 and 130000 and jump
        // about from day to day. Day 1 leaves 50 and gives 115000; day 2 leaves 39 and gives
        // 98500.
        sales << 40000 + (day * 7919 % 61) * 1500;
    }
    auto* chart = new BarChart();
    // main finds the chart by this name to send it a mouse move, so both places must use the same
    // text.
    chart->setObjectName(QStringLiteral("gallery_bars"));
    chart->set_data(days, sales);
    chart->set_bep(0.5);
    card->layout()->addWidget(chart);
    return card;
}

Card* pie_card() {
    auto* card = new Card();
    card->layout()->addWidget(new STtl(QStringLiteral("حصص الموظفين")));
    auto* pie = new PieChart();
    // The shares add up to 900000, that is one half, one third and one sixth, plus an entry of
    // zero that shows how the chart treats a person without sales.
    pie->set_data({{QStringLiteral("أحمد"), 450000, QColor::fromString(T["blue"])},
                   {QStringLiteral("سارة"), 300000, QColor::fromString(T["green"])},
                   {QStringLiteral("علي"), 150000, QColor::fromString(T["orange"])},
                   {QStringLiteral("بلا مبيعات"), 0, QColor::fromString(T["red"])}});
    card->layout()->addWidget(pie);
    return card;
}

Card* table_card() {
    auto* card = new Card();
    card->layout()->addWidget(new STtl(QStringLiteral("سلة البيع")));
    auto* clip = new RoundClipFrame(12);
    auto* inside = new QVBoxLayout(clip);
    // No margins, so the table reaches the edge of the frame and its corners meet the frame's
    // rounding.
    inside->setContentsMargins(0, 0, 0, 0);
    auto* table = new QTableWidget(4, 3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("الصنف"), QStringLiteral("الكمية"), QStringLiteral("السعر")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    // The last name holds markup characters, which shows how a cell treats them.
    const QStringList names{QStringLiteral("قهوة عربية"), QStringLiteral("شاي بالنعناع"),
                            QStringLiteral("كعكة التمر"), QStringLiteral("<b>صنف</b>")};
    for (int row = 0; row < 4; ++row) {
        table->setItem(row, 0, _ti(names[row], T["text"]));
        table->setItem(row, 1, _ti(row + 1, T["text2"]));
        // The price is 3500 times the row's number, 10500 in the third row; the fourth gets an
        // empty value to show a cell without content.
        table->setItem(row, 2,
                       row == 3 ? _ti(QVariant(), T["text3"]) : _ti(fmt(3500.0 * (row + 1)), T["green"]));
    }
    inside->addWidget(table);
    clip->setMinimumHeight(190);
    card->layout()->addWidget(clip);
    return card;
}

// Two pages, the first with a progress bar at 64 and the second left empty. The minimum height
// keeps the page visible below the tab bar.
QTabWidget* tabs() {
    auto* tabs = new QTabWidget();
    auto* first = new QWidget();
    auto* column = new QVBoxLayout(first);
    auto* progress = new QProgressBar();
    progress->setValue(64);
    progress->setTextVisible(false);
    column->addWidget(_l(QStringLiteral("تقدم الهدف الشهري")));
    column->addWidget(progress);
    column->addStretch();
    tabs->addTab(first, QStringLiteral("الهدف"));
    tabs->addTab(new QWidget(), QStringLiteral("الملاحظات"));
    tabs->setMinimumHeight(110);
    return tabs;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The file name is made absolute here because the working folder changes just below; a
    // relative name would otherwise end up beside the tool. A --screenshot without a name leaves
    // the path empty, and the window then stays open as usual.
    const qsizetype shot = args.indexOf(QStringLiteral("--screenshot"));
    const QString screenshot =
        shot >= 0 && shot + 1 < args.size() ? QDir::current().absoluteFilePath(args[shot + 1]) : QString();
    // The style sheet finds the combo arrow in the working folder; the build puts it beside the tools.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    QMainWindow window;
    window.setWindowTitle(APP_NAME);
    // Right to left also mirrors the grid, so column 0 stands on the right.
    window.setLayoutDirection(Qt::RightToLeft);
    window.setStyleSheet(GSS());
    window.resize(1400, 900);

    auto* central = new QWidget();
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setSpacing(14);
    auto* header = new QLabel(QStringLiteral("معرض العناصر المشتركة"));
    header->setFont(FH1());
    grid->addWidget(header, 0, 0, 1, 2);
    grid->addWidget(tiles_row(), 1, 0, 1, 2);
    // Spans two rows, so the bar chart and the pie chart stand above each other beside the form.
    grid->addWidget(form_card(), 2, 0, 2, 1);
    grid->addWidget(bars_card(), 2, 1);
    grid->addWidget(pie_card(), 3, 1);
    grid->addWidget(table_card(), 4, 0);
    grid->addWidget(tabs(), 4, 1);
    window.setCentralWidget(central);

    // A child of the central widget but not part of the grid, so it floats over the content.
    // Created after the grid's widgets, it is also stacked above them.
    auto* notif_bar = new NotifBar(central);
    _enable_touch_scroll_all(&window);
    _fix_combobox_popups(&window);
    window.show();

    notif_bar->show_notif(QStringLiteral("تم حفظ بيانات اليوم بنجاح"), QStringLiteral("success"));
    // The list follows the order in which the tiles were added, so this is the fourth tile of the
    // row.
    KPI* flipped = window.findChildren<KPI*>().constLast();  // shows its back
    // The event is made by hand and delivered directly, so no real pointer is needed. sendEvent
    // returns after it was handled, which is why an event on the stack will do.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(flipped, &press);
    finish_animations(&window);  // the fade-out; the fade-in it starts
    finish_animations(&window);
    auto* bars = window.findChild<BarChart*>(QStringLiteral("gallery_bars"));
    // Aims at a third of the chart's width. The width is read after show(), once the layout has
    // given the chart its size.
    QMouseEvent hover(QEvent::MouseMove, QPointF(bars->width() / 3.0, 40), QPointF(), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bars, &hover);

    if (!screenshot.isEmpty()) {
        // The delay lets the event loop lay out and paint the window first. With the window as
        // context, the call is dropped if the window is gone by then.
        QTimer::singleShot(400, &window, [&window, notif_bar, screenshot] {
            // Places the bar again, for the window may have changed size since the message was
            // shown.
            notif_bar->reposition();
            const bool saved = window.grab().save(screenshot);
            // A failed save ends the tool with 1, so a script can tell that there is no picture.
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
