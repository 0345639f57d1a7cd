/*
 * Builds the bar that names a month still to be archived, with one button to archive and one to
 * dismiss. It knows nothing of the archive itself: each button hides the bar and then runs the
 * callback given for it. Once hidden, it stays so until show_for is called again.
 */
#include "ledger/archive/archive_reminder.h"

#include <QHBoxLayout>
#include <QLabel>

#include "core/config.h"
#include "ledger/archive/archive_looks.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

ArchiveReminder::ArchiveReminder(std::function<void()> archive_now, std::function<void()> dismiss) {
    setFixedHeight(HEIGHT);
    setObjectName(QStringLiteral("_archive_reminder_card"));
    setStyleSheet(QStringLiteral("QFrame#_archive_reminder_card { background: rgba(217,119,6,0.12);"
                                 " border: 1px solid %1; border-radius: 12px; }")
                      .arg(T["gold"]));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    _arc_rem_lbl = new QLabel(this);
    _arc_rem_lbl->setObjectName(QStringLiteral("_arc_rem_lbl"));
    // The text is set as plain, so nothing in it is read as markup.
    _arc_rem_lbl->setTextFormat(Qt::PlainText);
    _arc_rem_lbl->setFont(theme_font(FONT_FAMILY, 11, QFont::Bold));
    _arc_rem_lbl->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(T["gold"]));
    row->addWidget(_arc_rem_lbl);
    row->addStretch();

    QPushButton* now = fixed_height_button(QStringLiteral("أرشفة الآن"), QStringLiteral("gold"), 32, this);
    now->setObjectName(QStringLiteral("btn_archive_now"));
    now->setFixedWidth(100);
    // Hidden before the callback, because the callback may open a modal dialog and the bar would
    // otherwise stay visible behind it.
    connect(now, &QPushButton::clicked, this, [this, archive_now = std::move(archive_now)] {
        hide();
        archive_now();
    });
    row->addWidget(now);
    QPushButton* ignore = fixed_height_button(QStringLiteral("تجاهل"), QStringLiteral("ghost"), 32, this);
    ignore->setObjectName(QStringLiteral("btn_archive_dismiss"));
    ignore->setFixedWidth(70);
    connect(ignore, &QPushButton::clicked, this, [this, dismiss = std::move(dismiss)] {
        hide();
        dismiss();
    });
    row->addWidget(ignore);

    // An explicit hide keeps the bar from appearing along with its parent once it is placed in the
    // window; only show_for reveals it.
    hide();
}

void ArchiveReminder::show_for(int year, int month) {
    _arc_rem_lbl->setText(
        QStringLiteral("تذكير: شهر %1 %2 لم يُؤرشف بعد").arg(MONTHS_AR.value(month)).arg(year));
    show();
    raise();
}

}  // namespace nuvra
