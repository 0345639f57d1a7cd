/*
 * Opens the notes page in the main window and compares its editor with what the notes table holds.
 * open_notes() brings up the page and stored_notes() reads the table directly, so a test can tell
 * typed text from saved text. A test that needs an existing note calls save_notes() before
 * open_notes(), so that the page finds it when it opens. The tag buttons edit the text without
 * storing it.
 */
#include <QPlainTextEdit>
#include <QTest>

#include "ledger/ledger_components.h"
#include "ledger/logic/ledger_store.h"
#include "ledger/notes_page.h"
#include "text_lines.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// The page belongs to the fixture's window and is valid as long as that window lives. The result
// is null if a widget of another type sits at P_NOTES.
NotesPage* open_notes(WindowFixture& fixture) {
    ComponentSet set;
    add_ledger_components(set);
    MainWindow& window = fixture.open(std::move(set));
    window.hide_launch_screen();
    window._nav(P_NOTES);
    return qobject_cast<NotesPage*>(window.stack()->widget(P_NOTES));
}

// A table without rows gives an empty list, while a saved empty note gives a list with one empty
// text. The tests rely on that difference.
QStringList stored_notes(WindowFixture& fixture) {
    QStringList notes;
    for (const Row& row : fixture.db()->query(QStringLiteral("SELECT content FROM notes ORDER BY id"))) {
        notes << row.text(QStringLiteral("content"));
    }
    return notes;
}

}  // namespace

class TestNotesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void save_creates_then_updates() {
        WindowFixture fixture;
        NotesPage* page = open_notes(fixture);
        QCOMPARE(page->txt_notes->toPlainText(), QString());
        QCOMPARE(page->txt_notes->placeholderText(), QStringLiteral("اكتب ملاحظاتك هنا..."));
        QCOMPARE(stored_notes(fixture), QStringList());

        page->txt_notes->setPlainText(QStringLiteral("طلب حليب يوم الخميس"));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btn_save_notes")), Qt::LeftButton);
        QCOMPARE(toast_text(*fixture.window), QStringLiteral("تم حفظ الملاحظات"));
        QCOMPARE(stored_notes(fixture), QStringList{"طلب حليب يوم الخميس"});

        page->txt_notes->clear();
        // The key goes to the window and not to the editor, so Ctrl+S has to work wherever the
        // focus is within the page.
        QTest::keyClick(fixture.window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*fixture.window), QStringLiteral("تم حفظ الملاحظات"));
        // Still one row: the second save updates the note in place, and clearing the text empties
        // the row instead of deleting it.
        QCOMPARE(stored_notes(fixture), QStringList{""});
    }

    // The note reads right to left: each line stands against the editor's right edge, those that begin
    // with a figure or a Latin word too.
    void the_note_reads_from_the_right() {
        WindowFixture fixture;
        save_notes(*fixture.db(),
                   QStringLiteral("طلب حليب يوم الخميس\n12 كيس سكر من المورد\nWi-Fi: كلمة السر "
                                  "في الدرج\nتذكير: دفع الإيجار"));
        NotesPage* page = open_notes(fixture);
        // The lines have a reliable position to measure once the window is on screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        // Collects the misplaced lines, so that a failure names them instead of just reporting
        // that there are some.
        const QStringList off = lines_off_the_right(page->txt_notes);
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
    }

    void markup_is_kept_literally() {
        WindowFixture fixture;
        const QString note = QStringLiteral("<b>سكر</b> & <i>بن</i>\n<table><tr><td>x</td></tr></table>");
        save_notes(*fixture.db(), note);
        NotesPage* page = open_notes(fixture);
        QCOMPARE(page->txt_notes->toPlainText(), note);
        // The entity has to stay five characters long. If the text passed through HTML on its way,
        // it would turn into a lone ampersand and the tags above would be lost.
        page->txt_notes->appendPlainText(QStringLiteral("&amp;"));
        QVERIFY(page->_save_notes().kind == SaveResult::Kind::Saved);
        QCOMPARE(stored_notes(fixture), QStringList{note + QStringLiteral("\n&amp;")});
    }

    void a_tag_starts_a_new_line_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("after");
        // The line break comes even when there is nothing before it, so the text then begins with
        // an empty line.
        QTest::newRow("an empty editor") << ""
                                         << "تذكير"
                                         << "\nتذكير: ";
        QTest::newRow("at the end of a note") << "موعد الصيانة"
                                              << "صيانة"
                                              << "موعد الصيانة\nصيانة: ";
    }
    void a_tag_starts_a_new_line() {
        QFETCH(QString, before);
        QFETCH(QString, tag);
        WindowFixture fixture;
        NotesPage* page = open_notes(fixture);
        page->txt_notes->setPlainText(before);
        // setPlainText() leaves the cursor at the start; it is moved to where a user stops typing,
        // which is the case these rows describe.
        page->txt_notes->moveCursor(QTextCursor::End);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("note_tag_") + tag), Qt::LeftButton);
        QTEST(page->txt_notes->toPlainText(), "after");
        QCOMPARE(stored_notes(fixture), QStringList());  // typing and tags store nothing by themselves
    }

    void the_tags_in_their_colours_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("border");
        // The six tags share three sets of colours: blue for تذكير, اتصال and صيانة, green for تم
        // and فكرة, red for مهم.
        QTest::newRow("تذكير") << "تذكير"
                               << "#2563EB"
                               << "#EFF6FF"
                               << "#DBEAFE";
        QTest::newRow("تم") << "تم"
                            << "#059669"
                            << "#ECFDF5"
                            << "#C8EDDF";
        QTest::newRow("مهم") << "مهم"
                             << "#DC2626"
                             << "#FEF2F2"
                             << "#FECACA";
        QTest::newRow("اتصال") << "اتصال"
                               << "#2563EB"
                               << "#EFF6FF"
                               << "#DBEAFE";
        QTest::newRow("فكرة") << "فكرة"
                              << "#059669"
                              << "#ECFDF5"
                              << "#C8EDDF";
        QTest::newRow("صيانة") << "صيانة"
                               << "#2563EB"
                               << "#EFF6FF"
                               << "#DBEAFE";
    }
    void the_tags_in_their_colours() {
        QFETCH(QString, tag);
        QFETCH(QString, colour);
        QFETCH(QString, background);
        QFETCH(QString, border);
        WindowFixture fixture;
        NotesPage* page = open_notes(fixture);
        auto* button = page->findChild<QPushButton*>(QStringLiteral("note_tag_") + tag);
        QVERIFY(button != nullptr);
        // The style is compared as text, so the order and spacing of the declarations count as
        // well as the colours. A change of layout in the page's style string has to be repeated
        // here.
        const QString style = button->styleSheet();
        QVERIFY(style.contains(QStringLiteral("color: %1; background: %2; border: 1px solid %3;")
                                   .arg(colour, background, border)));
        // Under the pointer the background takes the border colour and the border the text colour.
        QVERIFY(style.contains(
            QStringLiteral(":hover { background: %1; border: 1px solid %2; }").arg(border, colour)));
    }
};

// Supplies a main() with the application object that widgets need.
QTEST_MAIN(TestNotesPage)
#include "test_notes_page.moc"
