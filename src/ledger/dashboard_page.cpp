/*
 * Builds the dashboard page once and from then on refills it in place. The constructor stacks the
 * tile rows, the goal card, the chart and the report cards in a scroll area, and the tiles are
 * filed twice: by field name for filling and by row for their height. A refresh takes the period's
 * day records, has the figures worked out from them, and hands the result to the tiles, the chart,
 * the goal card and the window fields that the shell shares. Tile heights depend on the width the
 * layout grants, so they are settled again after each refresh and whenever a tile changes width.
 */
#include "ledger/dashboard_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "core/clock.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "ledger/finance_card.h"
#include "ledger/goal_card.h"
#include "ledger/logic/dashboard_view.h"
#include "ledger/logic/day_records.h"
#include "ledger/logic/period_rules.h"
#include "shell/api/reporting.h"
#include "ui/charts.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString PAGE_BACKGROUND = QStringLiteral("#F8F9FD");
const QString ROW1_ACCENT = QStringLiteral("#059669");
const QString ROW2_ACCENT = QStringLiteral("#2563EB");
constexpr int TILE_HEIGHT = 100;

// The field is both the tile's object name and its key in tiles_, so it has to equal the name
// under which a refresh delivers the figure. The texts are UTF-8 literals and go through fromUtf8.
struct TileLook {
    const char* field;
    const char* title;
    const char* icon;
    const char* unit;
};

// The tiles in page order: the first five make the first row.
const TileLook TILES[] = {
    {"k_sales", "إجمالي المبيعات", "💰", "د.ع"},
    {"k_profit", "صافي الأرباح", "📈", "د.ع"},
    {"k_costs", "المصاريف الثابتة", "🏢", "د.ع"},
    {"k_var_costs", "المصاريف المتغيرة", "⚡", "د.ع"},
    {"k_avg", "متوسط يومي", "📊", "د.ع"},
    {"k_wd", "السحوبات الصافية", "💸", "د.ع"},
    {"k_invr", "إجمالي المشتريات", "🛒", "د.ع"},
    {"k_inv", "قيمة المخزون", "📦", "د.ع"},
    {"k_marg", "هامش الربح", "🎯", "%"},
    {"k_bep_period", "نقطة التعادل", "⚖️", "د.ع"},
    {"k_cashbox", "القاصة", "🏦", "د.ع"},
};
// Index at which the second row starts: of the eleven tiles, 0 to 4 stand in the first row and 5
// to 10 in the second. The accent colour is chosen by the same limit.
constexpr int FIRST_ROW_TILES = 5;

// The key is what the report period dialog is opened with, and it also ends the card's object
// name, as in report_card_full.
struct ReportCardText {
    const char* name;
    const char* description;
    const char* key;
    const char* accent;
};

const ReportCardText REPORTS[] = {
    {"التقرير الشامل", "المبيعات والمصاريف والأرباح", "full", "#2563EB"},
    {"تقرير إغلاق الصندوق", "الفواتير والخصومات والمرتجعات", "cash", "#059669"},
    {"تقرير مبيعات المواد", "كميات وقيمة وربح كل مادة", "items", "#3B82F6"},
    {"تقرير الموظفين", "الرواتب والحوافز والعقوبات", "employees", "#047857"},
};

}  // namespace

// ---- ReportCard

ReportCard::ReportCard(const QString& name, const QString& description, const QString& accent,
                       std::function<void()> action, QWidget* parent)
    : QFrame(parent), action_(std::move(action)) {
    setFixedHeight(62);
    setCursor(Qt::PointingHandCursor);
    // Style sheets write the :: of a C++ namespace as --, so this selector matches
    // nuvra::ReportCard and leaves the labels inside it alone.
    setStyleSheet(QStringLiteral("nuvra--ReportCard { background: #F8FAFF; border: 1px solid #E2E8F0;"
                                 " border-radius: 10px; }"
                                 "nuvra--ReportCard:hover { background: #EFF6FF; border: 1px solid %1; }")
                      .arg(accent));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plain_label(name, theme_font(FONT_FAMILY, 11, QFont::Bold), T["text"], this));
    texts->addWidget(plain_label(description, theme_font(FONT_FAMILY, 9), T["text3"], this));
    row->addLayout(texts, 1);
    row->addWidget(plain_label(QStringLiteral("←"), theme_font(FONT_FAMILY, 14, QFont::Bold), accent, this));
}

// Accepting the event keeps the press from travelling on to the parent widgets. The mouse button
// is not looked at, and action_ must hold a function, since calling an empty std::function throws.
void ReportCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
    action_();
}

// ---- DashboardPage

DashboardPage::DashboardPage(Shell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), registration_(shell.registry().dashboard, this) {
    setObjectName(QStringLiteral("_pg_dashboard"));
    // A QWidget subclass paints the background of its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#_pg_dashboard { background: %1; }").arg(PAGE_BACKGROUND));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("dash_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content takes the viewport's width, so the page scrolls in height alone.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dash_content"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#dash_content { background: %1; }").arg(PAGE_BACKGROUND));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(30, 16, 30, 20);
    column->setSpacing(14);
    column->addWidget(build_tile_rows(content));
    goal_card = new GoalCard(shell_, content);
    column->addWidget(goal_card);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(14);
    // The stretch factors share the width 5 to 3: of 800 px to divide, the chart gets 500 and the
    // reports 300, as far as their minimum widths allow.
    lower->addWidget(build_chart_card(content), 5);
    lower->addWidget(build_reports_panel(content), 3);
    column->addLayout(lower, 1);
    scroll->setWidget(content);
}

// Meant to run once, from the constructor: tile_rows_ is only appended to, so a second call would
// leave the earlier tiles in it.
QWidget* DashboardPage::build_tile_rows(QWidget* parent) {
    auto* rows = new QWidget(parent);
    rows->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QHBoxLayout* row = nullptr;
    int index = 0;
    for (const TileLook& tile : TILES) {
        if (index == 0 || index == FIRST_ROW_TILES) {
            row = new QHBoxLayout;
            row->setSpacing(12);
            column->addLayout(row);
        }
        const QString& accent = index < FIRST_ROW_TILES ? ROW1_ACCENT : ROW2_ACCENT;
        auto* kpi = new KPI(QString::fromUtf8(tile.title), QStringLiteral("0"), QString::fromUtf8(tile.unit),
                            QString::fromUtf8(tile.icon), accent, rows);
        kpi->setObjectName(QString::fromUtf8(tile.field));
        const QWidget* front = kpi->findChild<QWidget*>(QStringLiteral("kpi_front"));
        // A first height from the size hint, because the tile has no final width yet;
        // fit_tile_heights corrects it once the layout has given one. Without a front face
        // TILE_HEIGHT stands.
        kpi->setFixedHeight(std::max(TILE_HEIGHT, front != nullptr ? front->sizeHint().height() : 0));
        kpi->installEventFilter(this);
        // Opens the height group at the same indices as the layout row above, before back() is
        // used on it.
        if (index == 0 || index == FIRST_ROW_TILES) {
            tile_rows_.emplace_back();
        }
        tile_rows_.back().push_back(kpi);
        row->addWidget(kpi);
        tiles_[QString::fromUtf8(tile.field)] = kpi;
        ++index;
    }
    return rows;
}

// A row's tiles are 100 px high, unless the fonts at hand need more for the front face of one of them at
// the width it has (the stand-ins for the program's fonts on Linux are taller, and on a narrow window a
// title or a note wraps), so that the note under the figure is never cut off.
void DashboardPage::fit_tile_heights() {
    // Each row is settled by itself, in two passes: the tallest need first, then that height for
    // all its tiles. Needs of 96, 118 and 104 px give 118 for the three; needs of 96 throughout
    // leave the row at 100.
    for (const std::vector<KPI*>& row : tile_rows_) {
        int height = TILE_HEIGHT;
        for (KPI* kpi : row) {
            const QWidget* front = kpi->findChild<QWidget*>(QStringLiteral("kpi_front"));
            if (front != nullptr) {
                height = std::max(height, front->hasHeightForWidth() ? front->heightForWidth(kpi->width())
                                                                     : front->sizeHint().height());
            }
        }
        for (KPI* kpi : row) {
            // Tiles that already fit are left alone, so that a pass without change causes no new
            // layout.
            if (kpi->height() != height || kpi->minimumHeight() != height) {
                kpi->setFixedHeight(height);
            }
        }
    }
}

bool DashboardPage::eventFilter(QObject* watched, QEvent* event) {
    // Text wraps differently only when the width changes. The comparison also ends the recursion:
    // fit_tile_heights resizes tiles itself, but in height only, and those events pass by here.
    if (event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QWidget*>(watched)->width()) {
        fit_tile_heights();
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* DashboardPage::build_chart_card(QWidget* parent) {
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("dash_chart_card"));
    card->layout()->addWidget(plain_label(QStringLiteral("مبيعات الأيام"),
                                          theme_font(FONT_FAMILY, 13, QFont::Bold), T["text"], card));
    bar = new BarChart(card);
    bar->setObjectName(QStringLiteral("bar"));
    bar->setMinimumHeight(220);
    card->layout()->addWidget(bar, 1);
    return card;
}

QWidget* DashboardPage::build_reports_panel(QWidget* parent) {
    auto* card = new Card(parent);
    card->setObjectName(QStringLiteral("dash_reports_panel"));
    QVBoxLayout* box = card->layout();
    box->setSpacing(8);
    box->addWidget(plain_label(QStringLiteral("إنشاء التقارير"), theme_font(FONT_FAMILY, 13, QFont::Bold),
                               T["text"], card));
    box->addWidget(_sl(QStringLiteral("اختر نوع التقرير، ثم حدّد الفترة وعاين التقرير قبل تصديره.")));
    for (const ReportCardText& text : REPORTS) {
        // The action runs long after this loop, so it captures a string of its own by value.
        const QString key = QString::fromUtf8(text.key);
        auto* report = new ReportCard(QString::fromUtf8(text.name), QString::fromUtf8(text.description),
                                      QString::fromUtf8(text.accent),
                                      guard(shell_,
                                            [this, key] {
                                                // The registry is asked at each press; while no
                                                // reports component is registered, the press does
                                                // nothing.
                                                if (ReportsComponent* reports = shell_.registry().reports) {
                                                    reports->_open_report_period_dialog(key);
                                                }
                                            }),
                                      card);
        report->setObjectName(QStringLiteral("report_card_") + key);
        box->addWidget(report);
    }
    box->addStretch();
    return card;
}

// The records are fetched once and serve both the figures and the stored summary, so the two
// describe the same days. The signal comes last, when the page and _last_summary are complete.
void DashboardPage::_refresh_dashboard() {
    DB& db = shell_.db();
    const QDate today = shell_.clock().today();
    WindowFields& fields = shell_.fields();
    const QString d1 = shell_.period().from();
    const QString d2 = shell_.period().to();
    RefreshComponent* hub = shell_.registry().refresh;
    // A registered hub supplies its filtered records; without one the days are read straight from
    // the database.
    const std::vector<DayRecord> recs =
        hub != nullptr ? hub->_get_filtered() : days_between(db, period_bounds(d1, d2));
    const DashboardRefresh refresh =
        refresh_dashboard_figures(db, today, recs, d1, d2, fields.prev_inv, fields.margin_factor);
    // Stored before the summary is built, which copies the factor from here, and the starting
    // value of the next refresh.
    fields.margin_factor = refresh.margin_factor;
    // finance_card_ is a QPointer and turns null when the card is destroyed, so a card that is
    // gone is skipped.
    if (refresh.estimate && finance_card_) {
        finance_card_->show_estimate(refresh.estimate->factor);
    }
    const SmartMetrics& m = refresh.m;
    const DashboardView& view = refresh.view;
    for (const auto& [field, shown] : view.tiles) {
        // at() throws for a field that has no tile, so each name in view.tiles needs an entry in
        // TILES.
        KPI* kpi = tiles_.at(field);
        kpi->set(shown.value, shown.colour.value_or(QString()));
        kpi->set_note(shown.note);
    }
    // The new notes may wrap differently at an unchanged width, which the event filter would not
    // notice.
    fit_tile_heights();
    bar->set_data(view.chart_labels, view.chart_values, QColor::fromString(view_colour::CHART_BARS));
    bar->set_bep(view.bep_ratio);

    PeriodSummary summary;
    summary.store = db.get(settings_key::store_name, QString());
    summary.d1 = d1;
    summary.d2 = d2;
    summary.sales = m.ts;
    summary.purchases = m.tp;
    summary.fixed = m.fp;
    summary.net = m.net;
    summary.margin = fields.margin_factor;
    summary.avg = m.avg;
    summary.wd = m.wd;
    summary.inv = m.iv;
    summary.gross_mg = m.margin;
    // Counts the day records behind the figures.
    summary.days_total = static_cast<int>(recs.size());
    summary.days_with_sales = m.days;
    summary.recs = recs;
    // The summary is moved from here and must not be read afterwards.
    fields._last_summary = std::move(summary);

    goal_card->_update_goal_bar(m.ts);
    Q_EMIT refreshed();
}

QWidget* _pg_dashboard(Shell& shell, QWidget* parent) {
    return new DashboardPage(shell, parent);
}

}  // namespace nuvra
