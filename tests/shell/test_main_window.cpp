/*
 * Opens the real MainWindow on a temporary database and drives it with key presses, clicks and
 * direct calls, checking navigation, rights, locking, closing, refreshing and the database check.
 * The cashier, midnight and refresh controllers and two pages are replaced by fakes that count
 * what the window asks of them. Each test calls open(), which runs the factories from fakes(), and
 * these leave pointers to the new fakes in the test object's fields. Modal dialogs block the call
 * that raises them, so their answers are handed to a ModalPilot before the click or key that
 * brings them up.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "admin/admin_components.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/api/ledger.h"
#include "shell/blocked_dialog.h"
#include "shell/integrity_check.h"
#include "shell/launch_screen.h"
#include "shell/main_window.h"
#include "shell/topbar.h"
#include "stand_ins.h"
#include "ui/notif.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A page whose hook counts its showings and answers Ctrl+S with the outcome it is given.
class FakePage : public QWidget, public PageHook {
public:
    // Registering in the registry slot of its own page index is what lets the window reach this
    // page, both when it is shown and when Ctrl+S is pressed on it.
    FakePage(Shell& shell, int slot, QWidget* parent)
        : QWidget(parent), field(new QLineEdit(this)), hook_(shell.registry().pages[slot], this) {}
    void on_shown() override { ++shown; }
    bool has_quick_save() const override { return true; }
    SaveResult quick_save() override {
        ++saves;
        return next_save;
    }

    QLineEdit* field;
    int shown = 0;
    int saves = 0;
    // Read at the moment of saving, so a test can change the outcome between two presses of Ctrl+S
    // on the same page.
    SaveResult next_save = SaveResult::saved(QStringLiteral("تم حفظ الملاحظات"));

private:
    // Declared last, so it is destroyed first: the registry slot is emptied before the other
    // members go.
    Registration<PageHook> hook_;
};

// A modal dialog's class name and its title line.
struct ModalSeen {
    // The name includes the namespace, as in "nuvra::BlockedPageDialog".
    QString kind;
    // Stays empty for a dialog that has no label named "blocked_title".
    QString text;
};

// Notes the dialog in `seen` and accepts it.
ModalPilot::Answer note_and_accept(ModalSeen& seen) {
    // The answer keeps a reference to `seen`, so that variable has to outlive the moment the
    // dialog appears.
    return [&seen](QWidget* modal) {
        seen.kind = QString::fromLatin1(modal->metaObject()->className());
        if (auto* title = modal->findChild<QLabel*>(QStringLiteral("blocked_title"))) {
            seen.text = title->text();
        }
        // Accepting ends the dialog's modal loop, which lets the key press or click that raised it
        // return to the test. The modal has to be a QDialog.
        qobject_cast<QDialog*>(modal)->accept();
    };
}

// Finds a card by its "launch_target" property, searching nested children too, and returns nullptr
// when no card has that target.
QWidget* launch_card(LaunchScreen* launch, int target) {
    for (QWidget* child : launch->findChildren<QWidget*>()) {
        // A missing property converts to 0, so without isValid() an ordinary child widget would
        // pass for the card with target 0.
        if (child->property("launch_target").isValid() &&
            child->property("launch_target").toInt() == target) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

// The fixture is rebuilt for each test. The raw pointers are only borrowed: they are set when a
// window is opened and must not be used after that window has gone.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    FakeCashier* cashier = nullptr;
    // Counts runs of the cashier page's factory, which shows whether the page was built once on
    // its first visit.
    int cashier_pages_built = 0;
    RecordingMidnight* midnight = nullptr;
    RecordingRefresh* refresh = nullptr;
    FakePage* entry = nullptr;
    FakePage* notes = nullptr;

    // Starts from the real admin components and puts fakes on top. The factories capture this test
    // object and overwrite its fields, so after a second window is opened the fields point to the
    // fakes of the newer one.
    ComponentSet fakes() {
        ComponentSet set;
        add_admin_components(set);
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        // Registered as a first-visit page rather than in `pages`, so this factory is tied to the
        // first navigation to P_CASHIER.
        set.first_visit_pages[P_CASHIER] = [this](Shell& /*shell*/, QWidget* parent) {
            ++cashier_pages_built;
            return new QWidget(parent);
        };
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            midnight = new RecordingMidnight(shell, parent);
            return midnight;
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            refresh = new RecordingRefresh(shell, parent);
            return refresh;
        });
        set.pages[P_ENTRY] = [this](Shell& shell, QWidget* parent) {
            entry = new FakePage(shell, P_ENTRY, parent);
            return entry;
        };
        set.pages[P_NOTES] = [this](Shell& shell, QWidget* parent) {
            notes = new FakePage(shell, P_NOTES, parent);
            return notes;
        };
        return set;
    }

    // A little above the window's minimum of 1100 by 680, so the minimum does not change it.
    static constexpr QSize window_size{1200, 760};

    // Returns a borrowed pointer, as the fixture owns the window. The user name need not exist in
    // the users table, which the "ghost" test makes use of.
    MainWindow* open(const QString& user) { return &fixture->open(fakes(), user, window_size); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no test sees another's
    // database. The clock starts at 10:00 on 16 March 2026. Admin gets no page list, while sara's
    // list holds only "pos", and this is what restricts her.
    void init() {
        cashier_pages_built = 0;
        fixture = std::make_unique<WindowFixture>(
            QDateTime(QDate(2026, 3, 16), QTime(10, 0)),
            std::vector<FixtureUser>{
                {QStringLiteral("admin"), QStringLiteral("1234"), QStringLiteral("admin"), {}},
                {QStringLiteral("sara"), QStringLiteral("5678"), QStringLiteral("cashier"),
                 QStringLiteral("pos")}});
        // This connection is used for preparation only and is closed before a test opens its
        // window.
        auto db = fixture->db();
        // The names the launch screen greets them by.
        db->exec(QStringLiteral("UPDATE users SET display_name = 'المدير' WHERE username = 'admin'"));
        db->exec(QStringLiteral("UPDATE users SET display_name = 'سارة' WHERE username = 'sara'"));
        db->exec(QStringLiteral("CREATE TABLE app_state (key TEXT PRIMARY KEY, value TEXT DEFAULT '')"));
        db->close();
    }

    // Qt Test runs this even after a failed check, so a window left open by a failing test does
    // not reach the next one.
    void cleanup() { fixture.reset(); }

    // The launch screen has to fill the central widget at the opening size and again after a
    // resize.
    void window_size_and_launch_cover() {
        auto window = open("admin");
        QCOMPARE(window->windowTitle(), QStringLiteral("نظام نوفرا الإداري"));
        QCOMPARE(window->minimumSize(), QSize(1100, 680));
        LaunchScreen* launch = window->launch_screen();
        QVERIFY(launch->isVisible());
        QCOMPARE(launch->geometry(), window->centralWidget()->rect());
        window->resize(1500, 950);
        // Gives the event loop time to deliver the resize before the geometry is compared.
        QTest::qWait(10);
        QCOMPARE(launch->geometry(), window->centralWidget()->rect());
        // With one widget for each page index, a page constant can be used directly as a stack
        // index, even for a page that is built on its first visit.
        QCOMPARE(window->stack()->count(), PAGE_COUNT);
    }

    // Tries the ways to a forbidden page one after another: shortcut, top bar button, PDF export,
    // launch card and settings button. Each must raise the same dialog and leave the window where
    // it was.
    void restricted_cashier_is_blocked_everywhere() {
        auto window = open("sara");
        window->hide_launch_screen();
        window->_nav(P_CASHIER);
        QCOMPARE(window->stack()->currentIndex(), int(P_CASHIER));
        QCOMPARE(cashier_pages_built, 1);
        TopBar* bar = window->top_bar();
        // Looks a top bar button up by its page index. The cast in the last return gives both
        // returns the same type, which the lambda's deduced return type needs.
        const auto button_of = [bar](int page) {
            for (const auto& [index, button] : bar->_topbar_btns) {
                if (index == page) {
                    return button;
                }
            }
            return static_cast<QPushButton*>(nullptr);
        };

        ModalSeen seen;
        // The first answer is queued here and later ones through expect(). Each must be in place
        // before the input that raises its dialog, because the dialog opens and closes inside that
        // call.
        ModalPilot pilot({note_and_accept(seen)});
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QCOMPARE(seen.text, QStringLiteral("هذا القسم خارج نطاق صلاحياتك"));
        QCOMPARE(window->stack()->currentIndex(), int(P_CASHIER));

        // Cleared before each attempt, so a dialog that fails to appear leaves `kind` empty
        // instead of passing on the previous result.
        seen = {};
        pilot.expect(note_and_accept(seen));
        QTest::mouseClick(button_of(P_DASH), Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        // A click changes a checkable button by itself, so a refusal has to leave the mark on the
        // page that is still shown.
        QVERIFY(!button_of(P_DASH)->isChecked());
        QVERIFY(button_of(P_CASHIER)->isChecked());

        seen = {};
        pilot.expect(note_and_accept(seen));
        QTest::mouseClick(bar->_btn_export_pdf, Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));

        window->show_launch_screen();
        LaunchScreen* launch = window->launch_screen();
        seen = {};
        pilot.expect(note_and_accept(seen));
        QTest::mousePress(launch_card(launch, P_DASH), Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        // A refused card must not uncover the window behind the launch screen.
        QVERIFY(launch->isVisible());

        seen = {};
        pilot.expect(note_and_accept(seen));
        QTest::mouseClick(launch->btn_settings, Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QVERIFY(launch->isVisible());

        // The point-of-sale card is allowed and goes through the cashier.
        QTest::mousePress(launch_card(launch, LaunchScreen::POS_TARGET), Qt::LeftButton);
        // No answer was queued for this press, since an allowed card raises no dialog. The count
        // shows that the request reached the cashier component.
        QCOMPARE(cashier->opened, 1);
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    // Tries Tab, typing and a direct click while the launch screen covers the window, then repeats
    // the click and typing after it is hidden.
    void nothing_under_the_launch_screen_takes_focus_or_keys() {
        // A cashier allowed the point of sale only, in front of the page an administrator left open.
        auto window = open("sara");
        // Sets the stack directly instead of calling _nav(), which would refuse this page to sara.
        window->stack()->setCurrentIndex(P_NOTES);
        // Forty presses walk the focus chain. Each key goes to the widget that has the focus at
        // that moment, or to the window when none has it, as it would for a user.
        for (int press = 0; press < 40; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus == nullptr ||
                         (!window->stack()->isAncestorOf(focus) && !window->top_bar()->isAncestorOf(focus)),
                     qPrintable(focus->metaObject()->className()));
        }
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                         QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QString());
        // Even input sent straight to the covered field must have no effect. The same click and
        // keys work once the launch screen is hidden, so the cover is what stopped them.
        QTest::mouseClick(notes->field, Qt::LeftButton);
        QTest::keyClicks(notes->field, QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QString());
        window->hide_launch_screen();
        QTest::mouseClick(notes->field, Qt::LeftButton);
        QTest::keyClicks(notes->field, QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QStringLiteral("abc"));
    }

    // The first row equals the window's minimum size, where the cards have the least room.
    void nothing_overlaps_on_the_launch_screen_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the window's minimum") << QSize(1100, 680);
        QTest::newRow("a small laptop") << QSize(1366, 728);
        QTest::newRow("a full-HD screen") << QSize(1920, 1080);
    }
    // In each card, a direct child must lie inside the card's rectangle, and no two visible
    // children may intersect.
    void nothing_overlaps_on_the_launch_screen() {
        QFETCH(QSize, size);
        auto window = open("admin");
        window->resize(size);
        // The launch screen follows the window through events, so the size is awaited. The
        // processEvents() call after it lets pending layout work inside the cards finish before
        // positions are read.
        QTRY_COMPARE(window->launch_screen()->size(), window->centralWidget()->size());
        QApplication::processEvents();
        int cards = 0;
        for (QWidget* card : window->launch_screen()->findChildren<QWidget*>()) {
            if (!card->property("launch_target").isValid()) {
                continue;
            }
            ++cards;
            // Only direct children are taken because geometry() is relative to the parent. Deeper
            // widgets use other coordinates and could not be compared with these.
            const QList<QWidget*> parts = card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* part : parts) {
                QVERIFY2(card->rect().contains(part->geometry()), qPrintable(part->objectName()));
                for (QWidget* other : parts) {
                    // Hidden parts keep a geometry although nothing is drawn there, so they may
                    // share space with others.
                    if (other != part && part->isVisible() && other->isVisible()) {
                        const auto* text = qobject_cast<QLabel*>(part);
                        QVERIFY2(!part->geometry().intersects(other->geometry()),
                                 qPrintable((text ? text->text() : part->objectName()) +
                                            QStringLiteral(" overlaps ") + other->objectName()));
                    }
                }
            }
        }
        // Without this count the test would also pass if no card were found and the loop checked
        // nothing.
        QCOMPARE(cards, 8);
    }

    // Checks the dialog once it is on screen, when its layout has settled and the button has its
    // final place.
    void the_blocked_dialog_holds_its_button() {
        BlockedPageDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.width(), 340);
        QVERIFY(dialog.height() >= 190);
        auto* ok = dialog.findChild<QPushButton*>();
        QVERIFY(dialog.rect().contains(ok->geometry()));
        QCOMPARE(ok->height(), 38);
        // Keeps a gap under the button. In a dialog 190 high, bottom() must be below 170, so a
        // button 38 high can start no lower than 132.
        QVERIFY(ok->geometry().bottom() < dialog.height() - 20);
    }

    // A signed-in name that is missing from the users table gets no pages, whereas an admin gets
    // each key in the list.
    void a_user_without_a_row_is_blocked() {
        auto window = open("ghost");
        QVERIFY(!window->page_allowed("pos"));
        QVERIFY(!window->page_allowed("dash"));
        // Opened beside the ghost's window rather than through the fixture, which would replace
        // that window. This one belongs to the local variable and closes at the end of the test.
        auto admin = open_window(fixture->dir, fixture->platform, fixture->clock, QStringLiteral("admin"),
                                 fakes(), window_size);
        for (const QString key : {"pos", "dash", "entry", "items", "inv", "notes", "emp", "ai", "settings"}) {
            QVERIFY(admin->page_allowed(key));
        }
    }

    // Follows the effects of _nav(): the page hook, the top bar's controls and the index that is
    // finally shown.
    void navigation_hooks() {
        auto window = open("admin");
        // isHidden() reads the widget's own flag, so the answer does not depend on whether its
        // parents are visible.
        QVERIFY(!window->top_bar()->_period_filter_widget->isHidden());
        window->_nav(P_ENTRY);
        window->_nav(P_ENTRY);
        // The hook runs for each navigation, even when the page is already the current one.
        QCOMPARE(entry->shown, 2);
        QCOMPARE(notes->shown, 0);
        QVERIFY(window->top_bar()->_period_filter_widget->isHidden());
        window->_nav(P_ABOUT);
        // The about index has no view of its own here: navigating to it lands on the settings
        // page.
        QCOMPARE(window->stack()->currentIndex(), int(P_SETTINGS));
        window->_nav(P_EMP);
        QVERIFY(!window->top_bar()->_btn_export_pdf->isVisible());
        // Shortcuts switch the page under the launch screen without hiding it.
        window->show_launch_screen();
        QTest::keyClick(window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(window->stack()->currentIndex(), int(P_DASH));
        QVERIFY(window->launch_screen()->isVisible());
    }

    // Signs out as admin and back in as sara within the same window, without closing the database.
    void lock_and_sign_in_again() {
        auto window = open("admin");
        LaunchScreen* first = window->launch_screen();
        // Fills in the sign-in dialog as a user would. The user is found by the item's data, the
        // login name, so the text shown in the list does not matter.
        ModalPilot pilot({[](QWidget* modal) {
            auto* picker = modal->findChild<QComboBox*>(QStringLiteral("cmb_user"));
            picker->setCurrentIndex(picker->findData(QStringLiteral("sara")));
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("txt_pwd")), QStringLiteral("5678"));
            QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("txt_pwd")), Qt::Key_Return);
        }});
        QTest::mouseClick(first->btn_sign_out, Qt::LeftButton);
        QCOMPARE(window->current_user(), QStringLiteral("sara"));
        // Signing in replaces the launch screen with a new object. The old pointer is only
        // compared, never followed, as its object may already be deleted.
        QTRY_VERIFY(window->launch_screen() != first);
        QVERIFY(window->launch_screen()->isVisible());
        // The greeting starts with the display name that init() gave sara, not with her login
        // name.
        QVERIFY(window->launch_screen()->launch_user_label->text().startsWith(QStringLiteral("سارة")));
        QVERIFY(window->db_open());
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
    }

    // Rejecting the sign-in dialog must not leave the window in use: it runs the same steps as
    // closing, with one round of reminders, one saving of orders and then a closed database.
    void cancelling_the_lock_closes_like_the_window() {
        auto window = open("admin");
        ModalPilot pilot({[](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); }});
        window->_lock();
        QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QCOMPARE(midnight->reminders_at_close, 1);
        QCOMPARE(cashier->orders_saved, 1);
        QVERIFY(!window->db_open());
    }

    // A second close() must not repeat the reminders or save the orders again, since the database
    // is already closed by then.
    void closing_runs_the_close_sequence_once() {
        auto window = open("admin");
        window->close();
        window->close();
        QCOMPARE(midnight->reminders_at_close, 1);
        QCOMPARE(cashier->orders_saved, 1);
        QVERIFY(!window->db_open());
    }

    // Once the database is released, the closing steps that involve it are skipped, so both counts
    // stay at 0.
    void a_closed_database_is_left_alone_at_close() {
        auto window = open("admin");
        window->release_database();
        window->close();
        QCOMPARE(midnight->reminders_at_close, 0);
        QCOMPARE(cashier->orders_saved, 0);
    }

    // Deleting a component must empty its registry slot, so that callers find nullptr instead of a
    // dangling pointer.
    void registrations_end_with_their_components() {
        auto window = open("admin");
        QVERIFY(window->registry().cashier == cashier);
        QVERIFY(window->registry().pages[P_ENTRY] == entry);
        // The test's own fields still hold the old addresses after these deletes and must not be
        // followed any more.
        delete cashier;
        delete entry;
        QVERIFY(window->registry().cashier == nullptr);
        QVERIFY(window->registry().pages[P_ENTRY] == nullptr);
        // Navigation has to cope with the empty hook slot and still switch to the index.
        window->_nav(P_ENTRY);
        QCOMPARE(window->stack()->currentIndex(), int(P_ENTRY));
    }

    // Rights are checked before the page is asked to save. After that the outcome decides the
    // toast: its own text when saved, none when there was nothing to save, and the error text when
    // it failed.
    void quick_save_follows_the_rights_and_the_outcome() {
        {
            auto window = open("sara");
            window->stack()->setCurrentIndex(P_NOTES);  // left open by an administrator before a lock
            ModalSeen seen;
            ModalPilot pilot({note_and_accept(seen)});
            QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
            QCOMPARE(notes->saves, 0);
            QVERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
            // Ends sara's window before the admin's is opened on the same database.
            fixture->window.reset();
        }
        auto window = open("admin");
        window->stack()->setCurrentIndex(P_NOTES);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(notes->saves, 1);
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ الملاحظات"));

        window->stack()->setCurrentIndex(P_ENTRY);
        // Hides the previous toast so that old text cannot be taken for a new message.
        window->notif_bar()->hide();
        entry->next_save = SaveResult::nothing();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QString());
        entry->next_save = SaveResult::failed(QStringLiteral("database is locked"));
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QStringLiteral("database is locked"));

        // The dashboard is not one of the fake pages. Ctrl+S there must pass without any message.
        window->stack()->setCurrentIndex(P_DASH);
        window->notif_bar()->hide();
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QString());
    }

    void f5_refreshes_everything() {
        auto window = open("admin");
        // Opening the window may already have run a refresh, so the test counts from here instead
        // of from 0.
        const int before = refresh->runs;
        QTest::keyClick(window, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(refresh->runs, before + 1);
        QCOMPARE(toast_text(*window), QStringLiteral("تم تحديث جميع البيانات"));

        // A refresh that met a failure keeps the failure's toast.
        window->notif_bar()->hide();
        refresh->succeeds = false;
        QTest::keyClick(window, Qt::Key_F5);
        QCOMPARE(refresh->runs, before + 2);
        // With the old toast hidden, an empty text shows that the success message was held back.
        QCOMPARE(toast_text(*window), QString());
    }

    // Damages the database file before the window opens, then expects the background check to show
    // a message box and write to the error log.
    void a_damaged_file_is_reported_after_the_window_shows() {
        {
            DB db(fixture->dir.db_path());
            db.exec(QStringLiteral("CREATE TABLE journal_lines(text TEXT)"));
            Transaction transaction(db);
            // 2000 rows of 200 characters make at least 400,000 bytes, well over the 245,760 (60 *
            // 4096) required below. The block closes the connection before the file is changed
            // directly.
            for (int i = 0; i < 2000; ++i) {
                db.exec(QStringLiteral("INSERT INTO journal_lines VALUES(?)"),
                        {QString(200, QLatin1Char('x'))});
            }
            transaction.commit();
        }
        {
            // A page in the middle of the file, far from the users, overwritten as a failing disk would.
            QFile file(fixture->dir.db_path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 60 * 4096);
            // Starts at byte 204,800 and overwrites 4096 bytes, ending at 208,896. That lies
            // inside the size just checked, so the file is altered but not made longer.
            file.seek(50 * 4096);
            file.write(QByteArray(4096, '\x55'));
        }
        const QString log_path = fixture->dir.file(QStringLiteral("check.log"));
        // Opened before the window, so that an error found by the check has a log to go to.
        error_log::open(log_path);
        QString box_text;
        ModalPilot pilot({[&box_text](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("database_error_box"));
            box_text = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
        }});
        auto window = open("admin");
        // The check finishes some time after the window opens, so its result is awaited and not
        // read at once.
        QTRY_VERIFY(window->integrity_check()->done());
        QVERIFY(window->integrity_check()->verdict() != QStringLiteral("ok"));
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY(box_text.startsWith(QStringLiteral("تعذر فتح قاعدة البيانات:\n")));
        // Closed before it is read back, so that the file on disk is complete.
        error_log::close();
        QFile log(log_path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("ERROR Database check failed: ")));
    }

    // Places an unfinished backup and an unrelated file in the backup folder. Only the first may
    // be gone after a start, so the clean-up has to go by name and not empty the folder.
    void a_copy_cut_short_leaves_nothing_behind_at_the_next_start() {
        QDir(fixture->dir.path()).mkpath(QStringLiteral("backups"));
        const QString stale = fixture->dir.file(QStringLiteral(
            "backups/.nuvra_admin_backup_20260315_100000.db.0123456789abcdef0123456789abcdef.tmp"));
        const QString kept = fixture->dir.file(QStringLiteral("backups/notes.txt"));
        for (const QString& path : {stale, kept}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        // The returned window is not needed: the clean-up has been done by the time open()
        // returns.
        open("admin");
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(kept));
    }

    // The counterpart of the damaged file: an intact database must end with the verdict "ok".
    void a_sound_file_passes_the_check_quietly() {
        auto window = open("admin");
        QTRY_VERIFY(window->integrity_check()->done());
        QCOMPARE(window->integrity_check()->verdict(), QStringLiteral("ok"));
    }

    // Between release and reopening, asking for the database must throw and not hand out a closed
    // connection.
    void a_released_database_is_refused() {
        auto window = open("admin");
        window->release_database();
        QVERIFY(!window->db_open());
        QVERIFY_THROWS_EXCEPTION(DbError, window->db());
        window->reopen_database();
        // The two users from init() are found again, so the reopened connection reads the same
        // file.
        QCOMPARE(window->db().user_count(), 2);
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
