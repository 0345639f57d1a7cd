/*
 * Keeps the monthly goal in the settings and draws how far a total of sales has come towards it.
 * Typing only previews a goal in the large label and the smart button only fills the field;
 * _save_goal is the one step that stores. Every full redraw goes through _update_goal_bar, which
 * reads the stored goal again, takes width, texts and colours from goal_progress and remembers its
 * two numbers in drawn_. The event filter uses that pair to fit the fill to a resized track.
 */
#include "ledger/goal_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/clock.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "ledger/logic/goal_rules.h"
#include "shell/shell.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString DARK_BLUE = QStringLiteral("#1E3A5F");
// Track and fill colours until a redraw brings its own; the fill colour is also the first colour
// of the percentage.
const QString FIRST_TRACK = QStringLiteral("#EFF6FF");
const QString FIRST_FILL = QStringLiteral("#3B82F6");

}  // namespace

GoalCard::GoalCard(Shell& shell, QWidget* parent) : QFrame(parent), shell_(shell) {
    setObjectName(QStringLiteral("goal_card"));
    setStyleSheet(
        QStringLiteral("QFrame#goal_card { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 "
                       "#FFFFFF, stop:1 #EFF6FF);"
                       " border: 1px solid rgba(37,99,235,40); border-radius: 14px; }"));
    // When no goal can be had from the setting, the label and the field are built from 0.
    const double goal = stored_goal(shell_.db().get(settings_key::monthly_goal)).value_or(0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(plain_label(QStringLiteral("الهدف الشهري"), theme_font(FONT_FAMILY, 13, QFont::Bold),
                                DARK_BLUE, this));
    lbl_goal_val =
        plain_label(goal_value_at_build(goal), theme_font(FONT_FAMILY_NUM, 17, QFont::Bold), T["blue"], this);
    lbl_goal_val->setObjectName(QStringLiteral("lbl_goal_val"));
    head->addWidget(lbl_goal_val);
    head->addStretch();

    auto* smart = new QPushButton(QStringLiteral("حساب ذكي"), this);
    smart->setObjectName(QStringLiteral("btn_goal_smart"));
    smart->setFixedHeight(32);
    smart->setCursor(Qt::PointingHandCursor);
    smart->setStyleSheet(QStringLiteral(
        "QPushButton { background: #DBEAFE; color: #2563EB; font-size: 12px; font-weight: bold;"
        " border: 1px solid #BFDBFE; border-radius: 8px; padding: 0 14px; }"
        "QPushButton:hover { background: #BFDBFE; }"));
    connect(smart, &QPushButton::clicked, this, guard(shell_, [this] { _calc_smart_goal(); }));
    head->addWidget(smart);

    txt_goal = new QLineEdit(whole_digits(goal), this);
    txt_goal->setObjectName(QStringLiteral("txt_goal"));
    txt_goal->setFixedSize(120, 32);
    txt_goal->setAlignment(Qt::AlignCenter);
    txt_goal->setPlaceholderText(QStringLiteral("يدوي"));
    // textEdited fires for the user's typing but not for setText, so a proposal put in the field
    // by _calc_smart_goal leaves the large label alone until it is saved. When goal_typing_text
    // returns nothing, the label keeps its last text.
    connect(txt_goal, &QLineEdit::textEdited, this, [this](const QString& typed) {
        guarded(shell_, [&] {
            if (const std::optional<QString> shown = goal_typing_text(typed)) {
                lbl_goal_val->setText(*shown);
            }
        });
    });
    head->addWidget(txt_goal);

    auto* save = new QPushButton(QStringLiteral("حفظ"), this);
    save->setObjectName(QStringLiteral("btn_goal_save"));
    save->setFixedHeight(32);
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(QStringLiteral(
        "QPushButton { background: #2563EB; color: #FFFFFF; font-size: 12px; font-weight: bold;"
        " border: none; border-radius: 8px; padding: 0 18px; }"
        "QPushButton:hover { background: #1D4ED8; }"));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { _save_goal(); }));
    head->addWidget(save);
    column->addLayout(head);

    lbl_goal_info = plain_label(QString(), theme_font(FONT_FAMILY, 9), T["blue"], this);
    lbl_goal_info->setObjectName(QStringLiteral("lbl_goal_info"));
    column->addWidget(lbl_goal_info);

    auto* progress = new QHBoxLayout;
    progress->setSpacing(10);
    lbl_goal_pct =
        plain_label(QStringLiteral("0%"), theme_font(FONT_FAMILY_NUM, 13, QFont::Bold), FIRST_FILL, this);
    lbl_goal_pct->setObjectName(QStringLiteral("lbl_goal_pct"));
    // A fixed width keeps the bar from shifting when the text grows, for example from 0% to 100%.
    lbl_goal_pct->setFixedWidth(52);
    lbl_goal_pct->setAlignment(Qt::AlignCenter);
    progress->addWidget(lbl_goal_pct);

    goal_bar = new QFrame(this);
    goal_bar->setObjectName(QStringLiteral("goal_bar"));
    goal_bar->setFixedHeight(14);
    auto* track = new QHBoxLayout(goal_bar);
    track->setContentsMargins(0, 0, 0, 0);
    track->setSpacing(0);
    goal_bar_fill = new QFrame(goal_bar);
    goal_bar_fill->setObjectName(QStringLiteral("goal_bar_fill"));
    goal_bar_fill->setFixedSize(0, 14);
    track->addWidget(goal_bar_fill);
    // The stretch takes the rest of the track, so the fill stays at the leading edge and its fixed
    // width alone expresses the progress.
    track->addStretch();
    paint_bar(FIRST_TRACK, FIRST_FILL);
    // The track gets its real width only when the layout runs, and a new one whenever the window
    // is resized; the filter is how the card learns of it.
    goal_bar->installEventFilter(this);
    progress->addWidget(goal_bar, 1);
    column->addLayout(progress);
}

// One style sheet on the track colours both frames, since it also applies to the child fill. The
// selectors go by object name, so goal_bar and goal_bar_fill must keep the names given in the
// constructor.
void GoalCard::paint_bar(const QString& track, const QString& fill) {
    goal_bar->setStyleSheet(
        QStringLiteral("QFrame#goal_bar { background: %1; border: none; border-radius: 7px; }"
                       "QFrame#goal_bar_fill { background: %2; border: none; border-radius: 7px; }")
            .arg(track, fill));
}

void GoalCard::_calc_smart_goal() {
    std::optional<GoalProposal> proposal;
    try {
        proposal = read_smart_goal(shell_.db(), shell_.clock().today());
    } catch (const std::exception&) {
        // A failed read is reported on the card's own line and does not reach the guard; the field
        // keeps its text.
        lbl_goal_info->setText(QStringLiteral("خطأ في حساب الهدف"));
        return;
    }
    if (!proposal) {
        lbl_goal_info->setText(QStringLiteral("لا توجد بيانات مبيعات سابقة لحساب الهدف"));
        return;
    }
    txt_goal->setText(whole_digits(proposal->goal));
    lbl_goal_info->setText(goal_info_text(*proposal));
}

void GoalCard::_save_goal() {
    // A text that does not read as a goal ends the save here, with the stored goal, the label and
    // the bar unchanged.
    const std::optional<double> goal = read_goal_text(txt_goal->text());
    if (!goal) {
        return;
    }
    // A failed write goes to the caller's guard, which shows it; no success follows it.
    shell_.db().set(settings_key::monthly_goal, real_text(*goal));
    lbl_goal_val->setText(goal_value_text(*goal));
    const std::optional<PeriodSummary>& summary = shell_.fields()._last_summary;
    // Has to follow the write, because the redraw reads the goal back from the settings. While no
    // period has been summarised, the bar is drawn for sales of 0.
    _update_goal_bar(summary ? summary->sales : 0);
    shell_.show_notif(QStringLiteral("تم حفظ الهدف الشهري: %1").arg(money_text(*goal)),
                      QStringLiteral("success"), QString(), 4000);
}

void GoalCard::_update_goal_bar(double sales) {
    std::optional<double> goal;
    try {
        goal = stored_goal(shell_.db().get(settings_key::monthly_goal));
    } catch (const std::exception&) {
        return;  // the bar stays as it was
    }
    if (!goal) {
        return;
    }
    // The fill is measured in pixels of the track's present width, so the result holds only until
    // the next resize.
    const GoalBar bar = goal_progress(sales, *goal, goal_bar->width());
    goal_bar_fill->setFixedWidth(bar.fill_width);
    lbl_goal_pct->setText(bar.pct_text);
    lbl_goal_info->setText(bar.info);
    // The colours are optional in the result; unless both are given, the bar and the percentage
    // keep the ones they have.
    if (bar.fill_colour && bar.track_colour) {
        paint_bar(*bar.track_colour, *bar.fill_colour);
        lbl_goal_pct->setStyleSheet(
            QStringLiteral("color: %1; background: transparent; border: none;").arg(*bar.fill_colour));
    }
    // Set only after a complete redraw. The early returns above leave the previous pair, which
    // still matches what is on screen.
    drawn_ = std::pair(sales, *goal);
}

// Recomputes the width from the remembered numbers without reading the database: a fill over half
// of a 400-pixel track is 200 wide and needs 300 once the track has 600. Before the first redraw
// there is no pair and the fill stays at zero.
bool GoalCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == goal_bar && event->type() == QEvent::Resize && drawn_) {
        goal_bar_fill->setFixedWidth(
            goal_progress(drawn_->first, drawn_->second, goal_bar->width()).fill_width);
    }
    // The event is passed on and not consumed, so the track still handles its own resize.
    return QFrame::eventFilter(watched, event);
}

}  // namespace nuvra
