/*
 * Shows one day's invoices as cards, each with a reprint button and a return button, under a count
 * and above a total. Opening first brings the cashier's list to today, and the dialog then works
 * on its own copy of it. A card and its entry share one index, which the button handlers carry. A
 * return goes to the database first, and after that the copy, the cashier's list, the card and the
 * totals are brought in line, with the cashier's day report refreshed last. A reprint only reads
 * the entry and hands a request to the printing component.
 */
#include "pos/history/history_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "core/clock.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "pos/cashier/cashier_page.h"
#include "pos/logic/history_rules.h"
#include "pos/logic/return_service.h"
#include "shell/api/pos.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

const QString RETURNED_BORDER = QStringLiteral("rgba(239,68,68,110)");

// Plain text keeps Qt from reading markup in item or seller text, so a name holding "<b>" appears
// as typed. The style argument is a run of CSS declarations without a selector, since it lands
// inside the QLabel rule.
QLabel* text_label(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel { background: transparent; border: none; %1 }").arg(style));
    return label;
}

// A small printer: the paper coming out of the top, the body and its tray.
QPixmap printer_icon(const QString& colour, int size) {
    // Drawn at twice the asked size and tagged with that ratio, so the painter still works in
    // logical units: size 22 gives a 44 by 44 pixel bitmap whose coordinates run from 0 to 22.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromString(colour)};
    // Line width follows the icon size, about 1.8 units at size 22.
    pen.setWidthF(size / 12.0);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const double s = size;
    painter.drawRect(QRectF(s * 0.30, s * 0.14, s * 0.40, s * 0.22));
    painter.drawRoundedRect(QRectF(s * 0.14, s * 0.36, s * 0.72, s * 0.32), s * 0.06, s * 0.06);
    // White fill from here on, so the tray covers the body's lower edge where the two overlap
    // (0.56 to 0.68 of the height).
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(s * 0.30, s * 0.56, s * 0.40, s * 0.28));
    painter.drawLine(QPointF(s * 0.38, s * 0.66), QPointF(s * 0.62, s * 0.66));
    painter.drawLine(QPointF(s * 0.38, s * 0.75), QPointF(s * 0.56, s * 0.75));
    painter.setBrush(QColor::fromString(colour));
    painter.drawEllipse(QPointF(s * 0.74, s * 0.46), s * 0.02, s * 0.02);
    return pixmap;
}

// Placeholders in order: background, hover background, disabled background, disabled text. The
// disabled pair is what the cashier sees between pressing the button and the end of the return.
const QString RETURN_BUTTON_STYLE = QStringLiteral(
    "QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: 8px; padding: 0 12px; "
    "font-size: 13px; font-weight: bold; min-height: 34px; }"
    "QPushButton:hover { background: %2; }"
    "QPushButton:disabled { background: %3; color: %4; }");
// The disabled state is named next to the normal one because the badge sits on a button that
// paint_card disables.
const QString BADGE_STYLE = QStringLiteral(
    "QPushButton, QPushButton:disabled { background: rgba(239,68,68,30); color: %1; "
    "border: 1px solid rgba(239,68,68,110); border-radius: 8px; padding: 0 10px; font-size: 12px; "
    "font-weight: bold; min-height: 34px; }");

}  // namespace

void bring_invoices_to(Shell& shell, CashierPage& page, const QString& date) {
    // Nothing is read when the list already carries this date, so invoices held for the day stay
    // as they are.
    if (page._cs_invoices_date != date) {
        // The date is set after the read: if the read throws, the old date stays and the next
        // opening tries again.
        page._cs_invoices = invoices_of_day(shell.db(), date);
        page._cs_invoices_date = date;
    }
}

void open_invoice_history(Shell& shell, CashierPage& page) {
    // Declared outside the try so that the dialog outlives it, and owned here, so it is destroyed
    // when this function returns although the page is its Qt parent.
    std::unique_ptr<InvoiceHistoryDialog> dialog;
    try {
        // The day is taken once and given to both the list and the dialog, so the two agree even
        // if midnight passes in between.
        const QString today = sale_date_text(shell.clock().now());
        bring_invoices_to(shell, page, today);
        dialog = std::make_unique<InvoiceHistoryDialog>(shell, page, today);
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("error"), failure);
        shell.show_notif(failure_text(failure), QStringLiteral("danger"));
        return;
    }
    // Outside the try, whose catch covers only reading the list and building the dialog. Blocks
    // until the dialog closes.
    dialog->exec();
}

// entries_ is a copy of the cashier's list, so a return has to mark both. Everything below relies
// on entries_ keeping its size and order, because the cards refer to it by index.
InvoiceHistoryDialog::InvoiceHistoryDialog(Shell& shell, CashierPage& page, const QString& date)
    : QDialog(&page), shell_(shell), page_(page), date_(date), entries_(page._cs_invoices) {
    setObjectName(QStringLiteral("invoice_history"));
    setWindowTitle(QStringLiteral("سجل الفواتير"));
    setMinimumSize(540, 420);
    resize(620, 560);
    setStyleSheet(GSS());
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* header = new QHBoxLayout();
    header->addWidget(
        text_label(QStringLiteral("سجل فواتير الجلسة"),
                   QStringLiteral("color: %1; font-size: 18px; font-weight: bold;").arg(T["text"]), this));
    count_ = text_label(QString(), QStringLiteral("color: %1; font-size: 14px;").arg(T["text3"]), this);
    count_->setObjectName(QStringLiteral("history_count"));
    header->addWidget(count_);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(new GDiv(this));

    auto* area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("history_list"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("history_cards"));
    list->setStyleSheet(QStringLiteral("QWidget#history_cards { background: transparent; }"));
    auto* cards = new QVBoxLayout(list);
    cards->setContentsMargins(2, 2, 2, 2);
    cards->setSpacing(8);
    if (entries_.empty()) {
        QLabel* empty = text_label(QStringLiteral("لا توجد فواتير مسجلة في هذه الجلسة"),
                                   QStringLiteral("color: %1; font-size: 15px;").arg(T["text3"]), list);
        empty->setObjectName(QStringLiteral("history_empty"));
        empty->setAlignment(Qt::AlignCenter);
        cards->addWidget(empty, 1);
    } else {
        // Cards are built in index order, and build_card appends to cards_, which is what makes
        // cards_[k] belong to entries_[k].
        for (int k = 0; k < static_cast<int>(entries_.size()); ++k) {
            cards->addWidget(build_card(k, list));
        }
        // Takes up the spare height, so a few cards stay at the top instead of spreading out.
        cards->addStretch();
    }
    area->setWidget(list);
    column->addWidget(area, 1);

    column->addWidget(new GDiv(this));
    auto* footer = new QHBoxLayout();
    footer->addWidget(
        text_label(QStringLiteral("إجمالي الجلسة:"),
                   QStringLiteral("color: %1; font-size: 15px; font-weight: bold;").arg(T["text2"]), this));
    total_ = text_label(
        QString(), QStringLiteral("color: %1; font-size: 17px; font-weight: bold;").arg(T["gold"]), this);
    total_->setObjectName(QStringLiteral("history_total"));
    footer->addWidget(total_);
    footer->addStretch();
    auto* close = new Btn(QStringLiteral(" إغلاق"), QStringLiteral("ghost"), this);
    close->setObjectName(QStringLiteral("history_close"));
    close->setAutoDefault(false);
    close->setMinimumWidth(110);
    // Added after the button's own sheet, so the ghost look stays and only the size, padding and
    // font change.
    close->setStyleSheet(
        close->styleSheet() +
        QStringLiteral("QPushButton { min-height: 36px; padding: 0 18px; font-size: 14px; }"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    column->addLayout(footer);

    // Fills the count and total labels, both created empty above.
    _update_total();
}

QWidget* InvoiceHistoryDialog::build_card(int index, QWidget* parent) {
    const InvoiceEntry& entry = entries_[static_cast<size_t>(index)];
    Card card;
    card.frame = new QFrame(parent);
    card.frame->setObjectName(QStringLiteral("history_card"));
    auto* row = new QHBoxLayout(card.frame);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);

    QLabel* number = text_label(
        history_number_text(index + 1),
        QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(T["gold"]), card.frame);
    number->setObjectName(QStringLiteral("history_number"));
    row->addWidget(number);

    QString seller;
    // The seller is an extra on the card: if the lookup fails, the card shows the time alone and
    // the list still opens.
    try {
        seller = seller_of(shell_.db(), entry.id);
    } catch (const std::exception&) {
        seller.clear();
    }
    auto* info = new QVBoxLayout();
    info->setSpacing(2);
    QLabel* when = text_label(seller.isEmpty() ? entry.time : entry.time + QStringLiteral("  •  ") + seller,
                              QStringLiteral("color: %1; font-size: 13px;").arg(T["text3"]), card.frame);
    when->setObjectName(QStringLiteral("history_time"));
    info->addWidget(when);
    QLabel* items = text_label(entry.items_txt, QStringLiteral("color: %1; font-size: 14px;").arg(T["text2"]),
                               card.frame);
    items->setObjectName(QStringLiteral("history_items"));
    items->setWordWrap(true);
    info->addWidget(items);
    row->addLayout(info, 1);

    // Created without text or style, like the return button below; paint_card fills in both, here
    // and again after a return.
    card.amount = text_label(QString(), QString(), card.frame);
    card.amount->setObjectName(QStringLiteral("history_amount"));
    card.amount->setAlignment(Qt::AlignCenter);
    card.amount->setMinimumWidth(96);
    row->addWidget(card.amount);

    card.print = new QPushButton(card.frame);
    card.print->setObjectName(QStringLiteral("history_print"));
    card.print->setAutoDefault(false);
    card.print->setCursor(Qt::PointingHandCursor);
    card.print->setFixedSize(36, 36);
    card.print->setIcon(QIcon(printer_icon(T["text2"], 22)));
    card.print->setIconSize(QSize(22, 22));
    card.print->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: 1px solid %2; "
                                             "border-radius: 8px; padding: 0; min-height: 34px; }"
                                             "QPushButton:hover { background: %3; }"
                                             "QPushButton:disabled { background: %4; border-color: %4; }")
                                  .arg(T["surface2"], T["border"], T["blue_dim"], T["bg2"]));
    // An entry with no lines to reprint gets a disabled button. This is decided once, when the
    // card is built.
    card.print->setEnabled(!reprint_lines(entry).empty());
    connect(card.print, &QPushButton::clicked, this, guard(shell_, [this, index] { _make_reprint(index); }));
    row->addWidget(card.print);

    card.action = new QPushButton(card.frame);
    card.action->setObjectName(QStringLiteral("history_return"));
    // Without this a button in a QDialog can become the default one, and Enter could start a
    // return.
    card.action->setAutoDefault(false);
    card.action->setFixedHeight(36);
    card.action->setMinimumWidth(96);
    connect(card.action, &QPushButton::clicked, this, guard(shell_, [this, index] { _make_return(index); }));
    row->addWidget(card.action);

    paint_card(card, entry);
    cards_.push_back(card);
    return card.frame;
}

// Sets everything that depends on whether the entry is returned, so it can run again on the same
// card. It disables the button of a returned entry but does not enable the other kind; run_return
// does that itself after a failure.
void InvoiceHistoryDialog::paint_card(const Card& card, const InvoiceEntry& entry) {
    const bool returned = is_returned(entry);
    card.frame->setStyleSheet(
        QStringLiteral("QFrame#history_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(T["surface"], returned ? RETURNED_BORDER : T["border"]));
    // A returned entry holds a negative net, so -150 is shown as 150, and the red colour and the
    // strike-through carry the difference.
    card.amount->setText(money_text(std::abs(entry.net)));
    card.amount->setStyleSheet(
        QStringLiteral("QLabel { background: transparent; border: none; color: %1; font-size: 15px; "
                       "font-weight: bold; %2 }")
            .arg(returned ? T["red_light"] : T["green_light"],
                 returned ? QStringLiteral("text-decoration: line-through;") : QString()));
    if (returned) {
        card.action->setText(QStringLiteral("↩ مُرجَعة"));
        card.action->setEnabled(false);
        card.action->setCursor(Qt::ArrowCursor);
        card.action->setStyleSheet(BADGE_STYLE.arg(T["red"]));
    } else {
        card.action->setText(QStringLiteral("↩ إرجاع"));
        card.action->setCursor(Qt::PointingHandCursor);
        card.action->setStyleSheet(
            RETURN_BUTTON_STYLE.arg(T["red_light"], T["red"], T["surface2"], T["text3"]));
    }
}

void InvoiceHistoryDialog::_update_total() {
    total_->setText(history_total_text(entries_));
    count_->setText(history_count_text(entries_));
}

void InvoiceHistoryDialog::_make_return(int index) {
    const Card& card = cards_.at(static_cast<size_t>(index));
    // Disabled at once, so that a second press cannot queue a second return.
    card.action->setEnabled(false);
    // The dialog is the timer's context, so a return still waiting when the dialog is destroyed
    // does not run.
    QTimer::singleShot(0, this, [this, index] { guarded(shell_, [&] { run_return(index); }); });
}

void InvoiceHistoryDialog::run_return(int index) {
    InvoiceEntry& entry = entries_.at(static_cast<size_t>(index));
    const Card& card = cards_.at(static_cast<size_t>(index));
    // Stops a second return of the same entry before it reaches the database.
    if (is_returned(entry)) {
        return;
    }
    // The database write comes before any change in memory: if it throws, the entry, the lists and
    // the totals keep their values, and the button is enabled for another try.
    try {
        return_invoice(shell_.db(), date_, entry);
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Return transaction failed"), failure);
        shell_.show_notif(QStringLiteral("فشل الإرجاع: ") + QString::fromUtf8(failure.what()),
                          QStringLiteral("error"), QString(), 5000);
        card.action->setEnabled(true);
        return;
    }
    // Taking the absolute value first makes the result negative whatever the sign was: both 150
    // and -150 become -150.
    entry.net = -std::abs(entry.net);
    entry.returned = true;
    // Matched by id and not by position, so it does not depend on the cashier's list having the
    // same order as this copy.
    for (InvoiceEntry& listed : page_._cs_invoices) {
        if (listed.id == entry.id) {
            listed.net = -std::abs(listed.net);
            listed.returned = true;
        }
    }
    paint_card(card, entry);
    _update_total();
    QPointer<CashierPage> page(&page_);
    Shell& shell = shell_;
    // The page is the context here, not the dialog, so the refresh still runs if the dialog closes
    // first. For the same reason the lambda captures the page pointer and the shell, never this.
    QTimer::singleShot(0, &page_, [page, &shell] {
        guarded(shell, [&] {
            // Checked when the timer fires, since the page may be gone or the database closed by
            // then.
            if (page && shell.db_open()) {
                page->_cs_refresh_day_report();
            }
        });
    });
    shell_.show_notif(QStringLiteral("↩ تم إرجاع الفاتورة ") + history_number_text(index + 1),
                      QStringLiteral("success"), QString(), 3000);
}

void InvoiceHistoryDialog::_make_reprint(int index) {
    const InvoiceEntry& entry = entries_.at(static_cast<size_t>(index));
    PrintComponent* printing = shell_.registry().printing;
    // With no printing component the press does nothing: no sound and no message.
    if (printing == nullptr) {
        return;
    }
    ReceiptRequest request;
    request.items = reprint_lines(entry);
    // The receipt gets a positive total even for a returned entry; the returned flag below tells
    // the two apart.
    request.total = std::abs(entry.net);
    request.discount = entry.discount;
    // The number is the entry's place in the list, as on its card: index 0 prints as 1.
    request.inv_num = index + 1;
    request.date_str = date_;
    request.time_str = entry.time;
    request.returned = is_returned(entry);
    // The report comes after the toast below and takes its place.
    request.not_printed = [page = QPointer<CashierPage>(&page_), &shell = shell_,
                           number = history_number_text(index + 1)] {
        // The callback captures nothing of the dialog, so it can run after the dialog has closed,
        // and it stays silent once the page is gone.
        if (page) {
            shell.show_notif(
                QStringLiteral("لم تُطبع الفاتورة ") + number + QStringLiteral(" — تحقق من الطابعة"),
                QStringLiteral("warning"), QString(), 5500);
        }
    };
    printing->_print_receipt(request);
    // The sound is on when the setting was never stored; any stored value other than "true" turns
    // it off.
    if (shell_.db().get(settings_key::print_sound, QStringLiteral("true")) == QStringLiteral("true")) {
        printing->_play_success_beep();
    }
    shell_.show_notif(QStringLiteral(" تمت إعادة طباعة الفاتورة ") + history_number_text(index + 1),
                      QStringLiteral("info"), QString(), 3000);
}

}  // namespace nuvra
