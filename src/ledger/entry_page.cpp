/*
 * Shows a month calendar beside a panel in which the figures of the selected day are read and
 * edited. Clicking a day stores its date in _cal_selected and loads its figures through
 * fill_panel, which also remembers them in filled_. That memory is what later tells typed text
 * from loaded text, and it is handed to save_day together with the new figures. Saving reads the
 * fields, writes the day, puts the stored figures back into the panel and runs the shell's
 * _refresh_all. The displayed month (_cal_year, _cal_month) moves independently of the selected
 * day, and _refresh_calendar redraws the grid from the database after each change.
 */
#include "ledger/entry_page.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/database.h"
#include "core/textforms.h"
#include "ledger/calendar.h"
#include "ledger/day_summary_dialog.h"
#include "ledger/logic/calendar_rules.h"
#include "ledger/logic/day_entry.h"
#include "ledger/logic/day_summary.h"
#include "ledger/logic/finance_rules.h"
#include "ledger/logic/period_rules.h"
#include "ledger/panel_title.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

// Gives the text form that _cal_selected, the calendar view and the date parsing in _save_day
// share; a change of format here has to be made there too.
QString iso(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QPushButton* arrow_button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(34, 34);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2563EB; font-size: 20px; font-weight: bold; background: rgba(37,99,235,28);"
        " border: 1px solid rgba(37,99,235,55); border-radius: 8px; }"
        "QPushButton:hover { background: rgba(37,99,235,48); border: 1px solid #2563EB; }"
        "QPushButton:pressed { background: rgba(37,99,235,65); }"));
    return button;
}

QPushButton* panel_button(const QString& text, const QString& tint, const QString& colour, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(120, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; font-size: 12px; font-weight: bold;"
                       " border: none; border-radius: 8px; }")
            .arg(tint, colour));
    return button;
}

}  // namespace

// Sets the displayed month before building any widget, because build_header already puts it into
// the title. The grid is still empty when the constructor ends: the first _refresh_calendar, for
// example from on_shown, fills it.
EntryPage::EntryPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      entry_registration_(shell.registry().entry, this),
      hook_registration_(shell.registry().pages[P_ENTRY], this) {
    setObjectName(QStringLiteral("_pg_entry"));
    setAttribute(Qt::WA_TranslucentBackground);
    const QDate today = shell_.clock().today();
    _cal_year = today.year();
    _cal_month = today.month();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    page->setSpacing(12);
    page->addWidget(build_header());

    auto* main_row = new QHBoxLayout;
    main_row->setSpacing(12);
    main_row->addWidget(build_calendar_card(), 5);
    // A window too short for the day panel (the archive reminder takes its height from the page) scrolls
    // the panel instead of squeezing its fields; the bar shows only then, beside the panel.
    auto* panel_area = new QScrollArea(this);
    panel_area->setObjectName(QStringLiteral("entry_panel_area"));
    panel_area->setFrameShape(QFrame::NoFrame);
    panel_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the panel grow to the height of the area; the stretch at the end of build_day_panel
    // takes the spare height, so the fields stay together at the top.
    panel_area->setWidgetResizable(true);
    // build_day_panel sets entry_panel, so it has to run before the width is read below: 290 for
    // the panel plus 8 gives an area 298 wide.
    panel_area->setWidget(build_day_panel());
    // Room for the style sheet's scroll bar, 6 px wide.
    panel_area->setFixedWidth(entry_panel->width() + 8);
    main_row->addWidget(panel_area);
    page->addLayout(main_row, 1);

    // This combo box is in no layout and stays hidden; it only holds the list of dates and the
    // current choice that refill_date_combo carries over.
    cmb_dates = new QComboBox(this);
    cmb_dates->setObjectName(QStringLiteral("cmb_dates"));
    cmb_dates->hide();
}

QWidget* EntryPage::build_header() {
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("EntryHeader"));
    header->setFixedHeight(58);
    header->setStyleSheet(
        QStringLiteral("QFrame#EntryHeader { background: rgba(37,99,235,38);"
                       " border: 1px solid rgba(37,99,235,75); border-radius: 15px; }"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(18, 8, 18, 8);
    row->setSpacing(12);
    row->addWidget(plain_label(QStringLiteral("إدخال البيانات"), theme_font(FONT_FAMILY, 18, QFont::Bold),
                               T["text"], header));
    row->addStretch();

    QPushButton* prev = arrow_button(QStringLiteral("‹"), QStringLiteral("cal_prev"), header);
    connect(prev, &QPushButton::clicked, this, guard(shell_, [this] { _cal_prev(); }));
    row->addWidget(prev);
    cal_title = plain_label(month_title(_cal_year, _cal_month), theme_font(FONT_FAMILY, 13, QFont::Bold),
                            T["text"], header);
    cal_title->setObjectName(QStringLiteral("cal_title"));
    // A fixed width keeps the arrows in place when month titles of different lengths follow each
    // other.
    cal_title->setFixedWidth(150);
    cal_title->setAlignment(Qt::AlignCenter);
    row->addWidget(cal_title);
    QPushButton* next = arrow_button(QStringLiteral("›"), QStringLiteral("cal_next"), header);
    connect(next, &QPushButton::clicked, this, guard(shell_, [this] { _cal_next(); }));
    row->addWidget(next);
    return header;
}

QWidget* EntryPage::build_calendar_card() {
    auto* card = new Card(this, 10);
    card->setObjectName(QStringLiteral("EntryCalCard"));
    card->setStyleSheet(QStringLiteral(
        "nuvra--Card#EntryCalCard { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #FFFFFF,"
        " stop:0.5 #F5F8FF, stop:1 #EBF1FF); border: 1px solid #C5D5EF; border-radius: 18px; }"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QVBoxLayout* box = card->layout();
    box->setSpacing(6);
    box->addWidget(_entry_panel_title(QStringLiteral("التقويم الشهري"), QStringLiteral("#3B82F6"), card));

    // The 4 px spacing equals that of the day grid below, and the labels share the width equally.
    // They run from Saturday to Friday, so the week starts on Saturday here.
    auto* weekdays = new QHBoxLayout;
    weekdays->setSpacing(4);
    for (const char* name : {"السبت", "الأحد", "الإثنين", "الثلاثاء", "الأربعاء", "الخميس", "الجمعة"}) {
        QLabel* label = plain_label(QString::fromUtf8(name), theme_font(FONT_FAMILY, 9, QFont::Bold),
                                    QStringLiteral("#3B5998"), card);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedHeight(26);
        label->setStyleSheet(QStringLiteral("color: #3B5998; background: #E8EFFA; border-radius: 6px;"));
        weekdays->addWidget(label, 1);
    }
    box->addLayout(weekdays);

    cal_grid_w = new QWidget(card);
    cal_grid_w->setObjectName(QStringLiteral("cal_grid_w"));
    cal_grid_w->setAttribute(Qt::WA_TranslucentBackground);
    cal_grid_l = new QGridLayout(cal_grid_w);
    cal_grid_l->setSpacing(4);
    cal_grid_l->setContentsMargins(0, 2, 0, 0);
    // Resize and show events of the grid widget now pass through eventFilter, which uses
    // cal_grid_l; the layout therefore has to exist before this call.
    cal_grid_w->installEventFilter(this);
    box->addWidget(cal_grid_w, 1);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addStretch();
    // The captions mean no data, below break-even, above break-even, and excellent at twice or
    // more. The colours are literals of this legend and are not passed to draw_month, so a change
    // here does not recolour the grid.
    const std::pair<const char*, const char*> entries[] = {
        {"لا بيانات", "#94A3B8"},
        {"دون التعادل", "#93B4F5"},
        {"فوق التعادل", "#2563EB"},
        {"ممتاز ×2+", "#1D4ED8"},
    };
    for (const auto& [text, colour] : entries) {
        auto* dot = new QFrame(card);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(
            QStringLiteral("background: %1; border: none; border-radius: 5px;").arg(QLatin1String(colour)));
        legend->addWidget(dot);
        legend->addWidget(plain_label(QString::fromUtf8(text), FSM(), T["text3"], card));
    }
    legend->addStretch();
    box->addLayout(legend);
    return card;
}

QWidget* EntryPage::build_day_panel() {
    auto* card = new Card(this, 18);
    entry_panel = card;
    card->setObjectName(QStringLiteral("EntryInputCard"));
    card->setStyleSheet(QStringLiteral(
        "nuvra--Card#EntryInputCard { background: qlineargradient(x1:0, y1:1, x2:1, y2:0, stop:0 #FFFFFF,"
        " stop:0.48 #E6F7F2, stop:1 #C8EDDF); border: 1px solid #6DC8B8; border-radius: 18px; }"
        "QLineEdit { background: rgba(255,255,255,225); border: 1px solid #8DCFC4; border-radius: 10px;"
        " color: #202735; padding: 4px 8px; }"
        "QLineEdit:focus { background: #FFFFFF; border: 1.5px solid #0E9272; }"));
    card->setFixedWidth(290);
    QVBoxLayout* box = card->layout();
    box->setSpacing(10);

    lbl_sel_day =
        plain_label(QStringLiteral(" اختر يوماً من التقويم"), FH1(), QStringLiteral("#047857"), card);
    lbl_sel_day->setObjectName(QStringLiteral("lbl_sel_day"));
    lbl_sel_day->setAlignment(Qt::AlignCenter);
    lbl_sel_day->setWordWrap(true);
    box->addWidget(lbl_sel_day);
    box->addWidget(new GDiv(card));

    // Pairs each caption with the member that receives its field, so one loop can build every
    // field and assign it through the member pointer.
    const std::pair<const char*, QLineEdit * EntryPage::*> fields[] = {
        {"المبيعات", &EntryPage::txt_s},           {"المشتريات", &EntryPage::txt_p},
        {"السحوبات", &EntryPage::txt_w},           {"رأس المال المضاف", &EntryPage::txt_a},
        {"المصاريف المتغيرة", &EntryPage::txt_vc},
    };
    // Runs parallel to the table above and is read by index: the third pass, index 2, names the
    // field "txt_w" and stores it in txt_w. A field added to one list needs its entry at the same
    // position in the other, or names shift or are read past the end.
    const char* names[] = {"txt_s", "txt_p", "txt_w", "txt_a", "txt_vc"};
    int index = 0;
    for (const auto& [caption, member] : fields) {
        auto* pair = new QVBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(plain_label(QString::fromUtf8(caption), FSM(), T["text2"], card));
        auto* field = new QLineEdit(QStringLiteral("0"), card);
        field->setObjectName(QString::fromUtf8(names[index++]));
        field->setPlaceholderText(QStringLiteral("0"));
        pair->addWidget(field);
        box->addLayout(pair);
        this->*member = field;
    }

    box->addSpacing(4);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* save = panel_button(QStringLiteral("حفظ اليوم"), QStringLiteral("rgba(5,150,105,50)"),
                                     QStringLiteral("#047857"), card);
    save->setObjectName(QStringLiteral("btn_save_day"));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_day_and_refresh(); }));
    buttons->addWidget(save);
    QPushButton* summary = panel_button(QStringLiteral("ملخص اليوم"), QStringLiteral("rgba(37,99,235,38)"),
                                        QStringLiteral("#1D4ED8"), card);
    summary->setObjectName(QStringLiteral("btn_day_summary"));
    connect(summary, &QPushButton::clicked, this, guard(shell_, [this] { _print_day_summary(); }));
    buttons->addWidget(summary);
    box->addLayout(buttons);
    box->addSpacing(4);
    box->addWidget(new GDiv(card));
    QLabel* hint = plain_label(QStringLiteral("Ctrl+S: حفظ · F5: تحديث"), FSM(), T["text3"], card);
    hint->setAlignment(Qt::AlignCenter);
    box->addWidget(hint);
    box->addStretch();
    return card;
}

// Collects everything the grid needs afresh, so it can be called after any change. The figures
// belong to the displayed month, while the break-even value is computed for today, even when
// another month is on view.
void EntryPage::_refresh_calendar() {
    cal_title->setText(month_title(_cal_year, _cal_month));
    DB& db = shell_.db();
    const QDate today = shell_.clock().today();
    CalendarView view;
    view.year = _cal_year;
    view.month = _cal_month;
    view.today = iso(today);
    view.selected = _cal_selected.value_or(QString());
    view.bep = _bep_daily(db, today);
    view.figures = month_figures(db, _cal_year, _cal_month);
    // The inner lambda captures the date by value, so the text outlives whatever the redraw at the
    // end of _cal_select_day does to the clicked cell.
    draw_month(cal_grid_l, cal_grid_w, view,
               [this](const QString& date) { guarded(shell_, [this, date] { _cal_select_day(date); }); });
}

// Refits the rows whenever the grid widget gets a new size or appears. The event is then passed to
// the base class rather than consumed, so the widget still handles it itself.
bool EntryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cal_grid_w && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        fit_rows(cal_grid_l, cal_grid_w);
    }
    return QWidget::eventFilter(watched, event);
}

// Replaces the list while trying to keep the user's choice. The current text has to be read before
// clear() empties it, and signals stay blocked until the function returns, so listeners see none
// of the intermediate selections.
void EntryPage::refill_date_combo(const QStringList& dates) {
    const QSignalBlocker quiet(cmb_dates);
    const QString remembered = cmb_dates->currentText();
    cmb_dates->clear();
    cmb_dates->addItems(dates);
    cmb_dates->setCurrentIndex(refill_keep(dates, remembered));
}

// Both arguments are read before std::tie assigns the results, so year and month change as one
// pair. The selected day and the panel are left alone, and the selection may then lie outside the
// displayed month.
void EntryPage::_cal_prev() {
    std::tie(_cal_year, _cal_month) = previous_month(_cal_year, _cal_month);
    _refresh_calendar();
}

void EntryPage::_cal_next() {
    std::tie(_cal_year, _cal_month) = next_month(_cal_year, _cal_month);
    _refresh_calendar();
}

// Reloads the selected day when the page is shown again, since its figures may have changed
// elsewhere, but keeps text the user has typed and not saved. Without a selection only the
// calendar is redrawn.
void EntryPage::on_shown() {
    if (_cal_selected) {
        fill_panel(read_day_panel(shell_.db(), *_cal_selected), true);
    }
    _refresh_calendar();
}

// Puts the panel's figures into the fields. With keep_typed, a field is overwritten only if it
// still shows the text of the figure loaded last. Say sales were loaded as 500 and the database
// now holds 650: an untouched field changes to 650, but one where the user typed 700 keeps 700.
// The comparison is on text, so the same number written differently counts as typed.
void EntryPage::fill_panel(const DayPanel& panel, bool keep_typed) {
    const std::pair<QLineEdit*, double DayFigures::*> fields[] = {
        {txt_s, &DayFigures::sales},       {txt_p, &DayFigures::purchases},
        {txt_w, &DayFigures::withdrawals}, {txt_a, &DayFigures::added_capital},
        {txt_vc, &DayFigures::variable},
    };
    for (const auto& [field, figure] : fields) {
        if (!keep_typed || field->text() == figure_field_text(filled_.figures.*figure)) {
            field->setText(figure_field_text(panel.figures.*figure));
        }
    }
    // Has to follow the loop, which compares against the previous figures. Fields that kept typed
    // text are now measured against the new figures as well.
    filled_ = panel;
}

// Makes the date the selected day and loads it with keep_typed off, so unsaved text in the fields
// is replaced, also when the same day is clicked again. A day without a record still fills the
// panel and additionally brings up a notice.
void EntryPage::_cal_select_day(const QString& date_str) {
    _cal_selected = date_str;
    lbl_sel_day->setText(selected_day_label(date_str));
    const DayPanel panel = read_day_panel(shell_.db(), date_str);
    fill_panel(panel, false);
    if (!panel.has_record) {
        shell_.show_notif(QStringLiteral("يوم جديد — %1 — أدخل البيانات واحفظ").arg(ltr_isolated(date_str)),
                          QStringLiteral("info"), QString(), 3000);
    }
    _refresh_calendar();
}

// Writes the panel to the selected day and reports the outcome instead of showing it, apart from
// the month warning. Without a valid selected date, outside the current month or with fields that
// do not read, nothing is written and the typed text stays.
SaveResult EntryPage::_save_day() {
    if (!_cal_selected || !is_iso_date(*_cal_selected)) {
        return SaveResult::nothing();
    }
    const QString date = *_cal_selected;
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    const QDate today = shell_.clock().today();
    // Compares calendar months, not distance in days: on 1 March, 28 February of the same year is
    // refused while 31 March is accepted. A date that fails to parse has year 0 in Qt and is
    // refused here too.
    if (day.year() != today.year() || day.month() != today.month()) {
        QMessageBox::warning(shell_.window(), QStringLiteral("تنبيه"),
                             QStringLiteral("يمكن تعديل بيانات الشهر الحالي فقط."));
        return SaveResult::nothing();
    }
    const std::optional<DayFigures> figures =
        read_day_fields(txt_s->text(), txt_p->text(), txt_w->text(), txt_a->text(), txt_vc->text());
    if (!figures) {
        return SaveResult::nothing();
    }
    try {
        // Passes the figures loaded last along with the typed ones. The fields are then filled
        // from what save_day returns, not from the input, so filled_ matches the stored day. If
        // save_day throws, fill_panel is not reached: the typed text and filled_ stay as they were
        // and the user can try again.
        const DayFigures saved =
            save_day(shell_.db(), date, filled_, *figures, shell_.fields().margin_factor, today);
        fill_panel({true, saved}, false);
    } catch (const std::exception& failure) {
        return SaveResult::failed(failure_text(failure));
    }
    // Stands outside the try block, so an exception during the refresh is not reported as a failed
    // save; the day is already written by then.
    shell_._refresh_all();
    return SaveResult::saved(QStringLiteral("تم حفظ قيود اليوم"));
}

// Serves the save button. Only a failure is announced here; the text of a successful result is not
// shown, and the calendar is redrawn whatever the outcome.
void EntryPage::_save_day_and_refresh() {
    const SaveResult result = _save_day();
    if (result.kind == SaveResult::Kind::Failed) {
        shell_.show_notif(result.text, QStringLiteral("error"), QString(), 4000);
    }
    _refresh_calendar();
}

void EntryPage::_print_day_summary() {
    // The clock is read once, so the fallback date and the time given to the summary agree even
    // around midnight.
    const QDateTime now = shell_.clock().now();
    // Falls back to today when no day is selected. The summary is read from the database, so
    // figures typed but not yet saved do not appear in it, and days of other months are allowed,
    // unlike in _save_day.
    const QString date = _cal_selected.value_or(iso(now.date()));
    const std::optional<DaySummary> summary =
        read_day_summary(shell_.db(), date, shell_.fields().margin_factor, now);
    if (!summary) {
        return;
    }
    DaySummaryDialog dialog(shell_, date, day_summary_text(*summary), shell_.window());
    // Blocks until the dialog is closed, which is why it can live on the stack.
    dialog.exec();
}

// The caller gets a plain pointer; a non-null parent owns the page and deletes it with itself.
QWidget* _pg_entry(Shell& shell, QWidget* parent) {
    return new EntryPage(shell, parent);
}

}  // namespace nuvra
