/*
 * Builds the page where the shop's note is edited, extended with tags and stored. The constructor
 * loads the note into the editor once; from then on the editor holds the working text, and
 * _save_notes writes it back whole. The save button and quick_save both go through _save_notes,
 * which hands its outcome back as a value, and the button turns that value into a toast. The tag
 * buttons change the editor alone, so what they insert is stored with the next save.
 */
#include "ledger/notes_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/database.h"
#include "ledger/logic/ledger_store.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

// Built on the first call and then shared by reference. Each text serves three times, as the
// button's caption, as part of its object name and as the word inserted into the note, so changing
// it here changes all three.
const std::vector<NoteTag>& note_tags() {
    static const std::vector<NoteTag> tags = {
        {QStringLiteral("تذكير"), QStringLiteral("#2563EB"), QStringLiteral("#EFF6FF"),
         QStringLiteral("#DBEAFE")},
        {QStringLiteral("تم"), QStringLiteral("#059669"), QStringLiteral("#ECFDF5"),
         QStringLiteral("#C8EDDF")},
        {QStringLiteral("مهم"), QStringLiteral("#DC2626"), QStringLiteral("#FEF2F2"),
         QStringLiteral("#FECACA")},
        {QStringLiteral("اتصال"), QStringLiteral("#2563EB"), QStringLiteral("#EFF6FF"),
         QStringLiteral("#DBEAFE")},
        {QStringLiteral("فكرة"), QStringLiteral("#059669"), QStringLiteral("#ECFDF5"),
         QStringLiteral("#C8EDDF")},
        {QStringLiteral("صيانة"), QStringLiteral("#2563EB"), QStringLiteral("#EFF6FF"),
         QStringLiteral("#DBEAFE")},
    };
    return tags;
}

// Both registrations are set up before the body runs, while txt_notes is still null. Nothing in
// the body may therefore lead to a save before the editor is created.
NotesPage::NotesPage(Shell& shell, QWidget* parent)
    : QWidget(parent),
      shell_(shell),
      notes_registration_(shell.registry().notes, this),
      hook_registration_(shell.registry().pages[P_NOTES], this) {
    setObjectName(QStringLiteral("NotesPage"));
    // A subclass of QWidget does not paint a style sheet background without this attribute. The
    // rule below selects by object name, so the children do not take over the page's background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#NotesPage { background: #F8F9FD; }"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(30, 16, 30, 20);
    page->setSpacing(14);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("NotesHeader"));
    header->setFixedHeight(58);
    // Alpha runs to 255 here: 38 tints the fill at about 15 %, and 75 the border at about 29 %.
    header->setStyleSheet(
        QStringLiteral("QFrame#NotesHeader { background: rgba(37,99,235,38);"
                       " border: 1px solid rgba(37,99,235,75); border-radius: 15px; }"));
    auto* header_row = new QHBoxLayout(header);
    header_row->setContentsMargins(18, 8, 18, 8);
    header_row->setSpacing(12);
    header_row->addWidget(plain_label(QStringLiteral("مساحة الملاحظات"),
                                      theme_font(FONT_FAMILY, 18, QFont::Bold), T["text"], header));
    header_row->addStretch();
    auto* save = new QPushButton(QStringLiteral("حفظ"), header);
    save->setObjectName(QStringLiteral("btn_save_notes"));
    save->setFixedSize(90, 34);
    save->setCursor(Qt::PointingHandCursor);
    save->setFont(theme_font(FONT_FAMILY, 11, QFont::Bold));
    save->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #2563EB; border: none; border-radius: 9px; }"
                       "QPushButton:hover { background: #1D4ED8; }"));
    // A result of another kind than these two shows no toast. An error stays for 4 seconds, a
    // success for 3.
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] {
                const SaveResult result = _save_notes();
                if (result.kind == SaveResult::Kind::Saved) {
                    shell_.show_notif(result.text, QStringLiteral("success"), QString(), 3000);
                } else if (result.kind == SaveResult::Kind::Failed) {
                    shell_.show_notif(result.text, QStringLiteral("error"), QString(), 4000);
                }
            }));
    header_row->addWidget(save);
    page->addWidget(header);

    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("NotesCard"));
    card->setStyleSheet(QStringLiteral(
        "QFrame#NotesCard { background: white; border: 1px solid #E2E8F0; border-radius: 18px; }"));
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(20, 16, 20, 16);
    box->setSpacing(10);

    txt_notes = new QPlainTextEdit(card);
    txt_notes->setObjectName(QStringLiteral("txt_notes"));
    txt_notes->setFont(theme_font(FONT_FAMILY, 12));
    txt_notes->setPlaceholderText(QStringLiteral("اكتب ملاحظاتك هنا..."));
    txt_notes->setStyleSheet(QStringLiteral(
        "QPlainTextEdit#txt_notes { background: #FAFBFD; border: 1px solid #E2E8F0; border-radius: 12px;"
        " color: #1E3A5F; selection-background-color: #DBEAFE; padding: 8px; }"
        "QPlainTextEdit#txt_notes:focus { background: white; border: 1.5px solid #2563EB; }"));
    lines_from_the_right(txt_notes);
    // setPlainText also clears the undo history, so undo cannot take the user back past the loaded
    // note to an empty editor.
    txt_notes->setPlainText(get_notes(shell_.db()));
    // The stretch gives the editor the card's spare height, as the card itself takes the page's
    // below the fixed header.
    box->addWidget(txt_notes, 1);

    box->addWidget(plain_label(QStringLiteral("إضافة سريعة"), theme_font(FONT_FAMILY, 11, QFont::Bold),
                               QStringLiteral("#1E3A5F"), card));
    auto* tags = new QHBoxLayout;
    tags->setSpacing(8);
    for (const NoteTag& tag : note_tags()) {
        auto* button = new QPushButton(tag.text, card);
        button->setObjectName(QStringLiteral("note_tag_") + tag.text);
        button->setFixedHeight(32);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(theme_font(FONT_FAMILY, 10, QFont::Bold));
        // Each place marker is replaced wherever it occurs, so the border colour also becomes the
        // background under the pointer, and the text colour the border there. The first tag goes
        // from #EFF6FF to #DBEAFE when hovered.
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                " padding: 0 12px; }"
                "QPushButton:hover { background: %3; border: 1px solid %1; }")
                .arg(tag.colour, tag.background, tag.border));
        // The click handler outlives this pass of the loop, so it holds its own copy of the text.
        const QString text = tag.text;
        connect(button, &QPushButton::clicked, this, guard(shell_, [this, text] { insert_tag(text); }));
        tags->addWidget(button);
    }
    tags->addStretch();
    box->addLayout(tags);
    page->addWidget(card, 1);
}

// A standard exception becomes a failed result carrying its text, so the button and the quick save
// can treat a failure alike. Anything else thrown passes through to the caller.
SaveResult NotesPage::_save_notes() {
    try {
        save_notes(shell_.db(), txt_notes->toPlainText());
    } catch (const std::exception& failure) {
        return SaveResult::failed(failure_text(failure));
    }
    return SaveResult::saved(QStringLiteral("تم حفظ الملاحظات"));
}

// Selected text is replaced by the insertion. The line break is always put in, so in an empty
// editor the tag lands on the second line.
void NotesPage::insert_tag(const QString& tag) {
    txt_notes->insertPlainText(QStringLiteral("\n") + tag + QStringLiteral(": "));
}

// The page belongs to the parent given, which deletes it along with its other children.
QWidget* _pg_notes(Shell& shell, QWidget* parent) {
    return new NotesPage(shell, parent);
}

}  // namespace nuvra
