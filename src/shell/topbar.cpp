/*
 * Builds the bar once in the constructor and then keeps it in step with the shell. Page buttons
 * ask the shell to navigate, and _update_topbar_selection later marks the page on show. Changes in
 * the period combos and their two shortcut buttons go to the registry's refresh component, while
 * state, set_state and select let other code read or change the period. A timer renews the clock,
 * and each renewal, resize or layout request decides again whether the weekday fits.
 */
#include "shell/topbar.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/clock.h"
#include "shell/api/ledger.h"
#include "shell/api/reporting.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// The label is UTF-8 text; the page number is what the shell's _nav receives and what
// _update_topbar_selection compares.
struct PageButton {
    const char* label;
    int page;
};

// The order here is the order of the buttons in the bar. A new entry gets its button, click
// handling and selection mark from the constructor's loop.
const PageButton PAGE_BUTTONS[] = {
    {" إضافة مادة", P_ITEMS},   {" الكاشير", P_CASHIER}, {" إدخال", P_ENTRY},
    {" لوحة المتابعة", P_DASH}, {" المخزون", P_INV},     {" الموارد", P_EMP},
    {" الملاحظات", P_NOTES},    {" المستشار", P_AI},     {" الإعدادات", P_SETTINGS},
};

}  // namespace

TopBar::TopBar(Shell& shell, QWidget* parent) : QFrame(parent), shell_(shell) {
    setObjectName(QStringLiteral("topbar"));
    setFixedHeight(48);
    // The selector names this frame because labels are QFrames too; a plain QFrame rule would also
    // style them. It relies on the object name set above.
    setStyleSheet(QStringLiteral("QFrame#topbar { background: %1; border: none; }").arg(T["surface"]));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(6);

    home_button = new QPushButton(QStringLiteral("⌂ الرئيسية"), this);
    home_button->setObjectName(QStringLiteral("btn_home"));
    home_button->setFixedHeight(34);
    home_button->setMinimumWidth(110);
    home_button->setCursor(Qt::PointingHandCursor);
    home_button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 9px;"
                       " font-size: 13px; font-weight: bold; padding: 0 10px; }"
                       "QPushButton:hover { background: %2; color: white; }")
            .arg(T["blue_dim"], T["blue"]));
    // The bar only announces the click; whoever connects to home_requested does the navigation.
    // This button is not in _topbar_btns, so it never carries a mark.
    connect(home_button, &QPushButton::clicked, this, &TopBar::home_requested);
    row->addWidget(home_button);

    auto* separator = new QFrame(this);
    separator->setFixedSize(1, 28);
    separator->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(T["border"]));
    row->addWidget(separator);
    row->addSpacing(4);

    const QString page_style = QStringLiteral(
        "QPushButton { background: transparent; color: #475569; border: none; border-radius: 8px; padding: 0 "
        "8px; }"
        "QPushButton:hover { background: #EFF6FF; color: #1E3A5F; }"
        "QPushButton:checked { background: #DBEAFE; color: #1D4ED8; }");
    for (const PageButton& entry : PAGE_BUTTONS) {
        auto* button = new QPushButton(QString::fromUtf8(entry.label), this);
        button->setCheckable(true);
        button->setFixedHeight(34);
        button->setMinimumWidth(70);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(theme_font(FONT_FAMILY, 11, QFont::Bold));
        button->setStyleSheet(page_style);
        const int page = entry.page;
        // Qt has already toggled a checkable button when clicked arrives, so the handler toggles
        // it back before navigating. If the shell stays on the old page, the old mark is still
        // right.
        connect(button, &QPushButton::clicked, this, guard(shell_, [this, button, page] {
                    // The mark follows the page on show, never the click alone.
                    button->setChecked(!button->isChecked());
                    shell_._nav(page);
                }));
        _topbar_btns.emplace_back(page, button);
        row->addWidget(button);
    }
    // The stretch takes up spare width, keeping the period filter, report button and clock at the
    // far end.
    row->addStretch(1);

    build_period_filter();
    row->addWidget(_period_filter_widget);

    _btn_export_pdf = new QPushButton(this);
    _btn_export_pdf->setObjectName(QStringLiteral("btn_export_pdf"));
    _btn_export_pdf->setFixedSize(30, 28);
    _btn_export_pdf->setToolTip(QStringLiteral("تصدير PDF"));
    _btn_export_pdf->setCursor(Qt::PointingHandCursor);
    _btn_export_pdf->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 6px; }"
                       "QPushButton:hover { background: %1; }")
            .arg(T["blue_dim"]));
    connect(_btn_export_pdf, &QPushButton::clicked, this, guard(shell_, [this] { export_pdf(); }));
    row->addWidget(_btn_export_pdf);

    _clock_day = plain_label(QString(), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text2"], this);
    _clock_date = plain_label(QString(), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text2"], this);
    _clock_time =
        plain_label(QString(), theme_font(FONT_FAMILY, 11, QFont::Bold), QStringLiteral("#2563EB"), this);
    _clock_day->setObjectName(QStringLiteral("_clock_day"));
    _clock_date->setObjectName(QStringLiteral("_clock_date"));
    _clock_time->setObjectName(QStringLiteral("_clock_time"));
    row->addWidget(_clock_day);
    // This separator is kept as a member because it hides together with the weekday; the one
    // between date and time stays.
    day_separator_ =
        plain_label(QStringLiteral("|"), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text"], this);
    row->addWidget(day_separator_);
    row->addWidget(_clock_date);
    row->addWidget(
        plain_label(QStringLiteral("|"), theme_font(FONT_FAMILY, 10, QFont::Bold), T["text"], this));
    row->addWidget(_clock_time);

    // Fills the labels at once, since the first timer tick comes 30 seconds later. The shell's
    // clock must therefore be usable when the bar is built.
    update_clock();
    _clock_timer = new QTimer(this);
    _clock_timer->setInterval(30000);
    connect(_clock_timer, &QTimer::timeout, this, &TopBar::update_clock);
    _clock_timer->start();
}

void TopBar::build_period_filter() {
    _period_filter_widget = new QWidget(this);
    _period_filter_widget->setObjectName(QStringLiteral("_period_filter_widget"));
    auto* row = new QHBoxLayout(_period_filter_widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    cmb_from = new QComboBox(_period_filter_widget);
    cmb_to = new QComboBox(_period_filter_widget);
    cmb_from->setObjectName(QStringLiteral("cmb_from"));
    cmb_to->setObjectName(QStringLiteral("cmb_to"));
    auto* all = new QPushButton(QStringLiteral("الكل"), _period_filter_widget);
    auto* this_month = new QPushButton(QStringLiteral("هذا الشهر"), _period_filter_widget);
    row->addWidget(new QLabel(QStringLiteral("من:"), _period_filter_widget));
    row->addWidget(cmb_from);
    row->addWidget(new QLabel(QStringLiteral("إلى:"), _period_filter_widget));
    row->addWidget(cmb_to);
    row->addWidget(all);
    row->addWidget(this_month);

    // The component is looked up at each signal, not when the bar is built, so it may register
    // later; while there is none, a change does nothing here.
    const auto refresh_dashboard = guard(shell_, [this] {
        if (RefreshComponent* hub = shell_.registry().refresh) {
            hub->_refresh_dashboard();
        }
    });
    connect(cmb_from, &QComboBox::currentTextChanged, this, refresh_dashboard);
    connect(cmb_to, &QComboBox::currentTextChanged, this, refresh_dashboard);
    connect(all, &QPushButton::clicked, this, guard(shell_, [this] {
                if (RefreshComponent* hub = shell_.registry().refresh) {
                    hub->_reset_filters();
                }
            }));
    connect(this_month, &QPushButton::clicked, this, guard(shell_, [this] {
                if (RefreshComponent* hub = shell_.registry().refresh) {
                    hub->_filter_this_month();
                }
            }));
}

// Copies both lists with their current indexes, so that set_state can rebuild the same choice in
// another bar. An index of -1 means nothing is selected.
PeriodSelector::State TopBar::state() const {
    const auto items = [](const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    };
    return {items(cmb_from), cmb_from->currentIndex(), items(cmb_to), cmb_to->currentIndex()};
}

void TopBar::set_state(const State& state) {
    const auto fill = [](QComboBox* combo, const QStringList& items, int index) {
        // Clearing and refilling would emit currentTextChanged and refresh the dashboard halfway
        // through. The blocker lasts until this combo is filled, so set_state itself causes no
        // refresh.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(items);
        // An index past the end selects nothing: with 3 items, index 2 is kept and index 3 becomes
        // -1. The explicit -1 matters because a combo selects its first item when it is filled
        // from empty.
        combo->setCurrentIndex(index < items.size() ? index : -1);
    };
    fill(cmb_from, state.from_items, state.from_index);
    fill(cmb_to, state.to_items, state.to_index);
}

// A text missing from its combo leaves that combo as it is. Signals are not blocked here, unlike
// in set_state, so each combo whose text changes triggers a dashboard refresh, up to two for one
// call.
void TopBar::select(const QString& from, const QString& to) {
    const int from_index = cmb_from->findText(from);
    if (from_index >= 0) {
        cmb_from->setCurrentIndex(from_index);
    }
    const int to_index = cmb_to->findText(to);
    if (to_index >= 0) {
        cmb_to->setCurrentIndex(to_index);
    }
}

void TopBar::export_pdf() {
    // The full report carries the dashboard's figures.
    if (!shell_.check_page(QStringLiteral("dash"))) {
        return;
    }
    if (ReportsComponent* reports = shell_.registry().reports) {
        reports->_export_pdf(QString(), false);
    }
}

// A page without a button here leaves every button unmarked. setChecked does not emit clicked, so
// marking a button cannot start another navigation.
void TopBar::_update_topbar_selection(int page_idx) {
    for (const auto& [page, button] : _topbar_btns) {
        button->setChecked(page == page_idx);
    }
    _btn_export_pdf->setVisible(page_idx != P_CASHIER && page_idx != P_EMP && page_idx != P_ITEMS);
}

void TopBar::update_clock() {
    // One reading serves all three labels, so around midnight the time, date and weekday still
    // belong together.
    const QDateTime now = shell_.clock().now();
    _clock_time->setText(clock_time_text(now.time()));
    _clock_date->setText(clock_date_text(now.date()));
    _clock_day->setText(topbar_weekday(now.date()));
    // New texts can have other widths, so the fit is checked again.
    fit_clock();
}

// The base class handles the event first and its answer is returned. A layout request also arrives
// when a child is shown, hidden or wants another size, such as the report button on a page change.
bool TopBar::event(QEvent* event) {
    const bool handled = QFrame::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        fit_clock();
    }
    return handled;
}

// The weekday and its separator give way when the bar is narrower than all of its parts want (the
// window's minimum width with the fonts at hand), so that no page button's text is cut.
void TopBar::fit_clock() {
    // Events can arrive while the constructor is still running. Once the separator exists, the
    // layout and the weekday label exist too.
    if (day_separator_ == nullptr) {
        return;
    }
    int wanted = layout()->sizeHint().width();
    // A layout's size hint leaves out hidden widgets, so the hidden pair's widths and two spacings
    // are added back. With a hint of 900, labels of 50 and 5 and a spacing of 6, the bar wants
    // 967; at width 960 the pair stays hidden. Comparing with 900 would show it, then hide it
    // again, without end.
    if (_clock_day->isHidden()) {
        wanted +=
            _clock_day->sizeHint().width() + day_separator_->sizeHint().width() + 2 * layout()->spacing();
    }
    const bool room = width() >= wanted;
    // True only when visibility must change: room while hidden, or no room while shown. Otherwise
    // nothing is touched, which avoids needless layout requests that would lead back here.
    if (room == _clock_day->isHidden()) {
        _clock_day->setVisible(room);
        day_separator_->setVisible(room);
    }
}

}  // namespace nuvra
