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

#include "core/database.h"
#include "core/errorlog.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/api/ledger.h"
#include "shell/blocked_dialog.h"
#include "shell/integrity_check.h"
#include "shell/launch_screen.h"
#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/topbar.h"
#include "ui/notif.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

class FakeLedger : public QObject, public MidnightComponent, public RefreshComponent {
public:
    explicit FakeLedger(Shell& shell, QObject* parent)
        : QObject(parent),
          midnight_(shell.registry().midnight, this),
          refresh_(shell.registry().refresh, this) {}
    void _start_midnight_timer() override {}
    void _check_auto_relay_card() override {}
    void _do_auto_relay(const QString& date) override { relayed << date; }
    void _relay_reminder_at_close() override { steps << QStringLiteral("relay reminder"); }
    bool _refresh_all() override {
        ++refreshes;
        return refresh_succeeds;
    }
    void _pop_combos() override {}
    std::vector<DayRecord> _get_filtered() override { return {}; }
    void _refresh_dashboard() override {}
    void _reset_filters() override {}
    void _filter_this_month() override {}

    QStringList relayed;
    QStringList steps;
    int refreshes = 0;
    bool refresh_succeeds = true;

private:
    Registration<MidnightComponent> midnight_;
    Registration<RefreshComponent> refresh_;
};

// A page whose hook counts its showings and answers Ctrl+S with the outcome it is given.
class FakePage : public QWidget, public PageHook {
public:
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
    SaveResult next_save = SaveResult::saved(QStringLiteral("تم حفظ الملاحظات"));

private:
    Registration<PageHook> hook_;
};

// Whatever modal dialog shows next, its class name, rejected or accepted by `answer`.
struct ModalSeen {
    QString kind;
    QString text;
};

void expect_blocked_dialog(ModalSeen& seen) {
    on_next_modal([&seen](QWidget* modal) {
        seen.kind = QString::fromLatin1(modal->metaObject()->className());
        if (auto* title = modal->findChild<QLabel*>(QStringLiteral("blocked_title"))) {
            seen.text = title->text();
        }
        qobject_cast<QDialog*>(modal)->accept();
    });
}

QWidget* launch_card(LaunchScreen* launch, int target) {
    for (QWidget* child : launch->findChildren<QWidget*>()) {
        if (child->property("launch_target").isValid() &&
            child->property("launch_target").toInt() == target) {
            return child;
        }
    }
    return nullptr;
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TempProgramDir> dir;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<FakeClock> clock;
    FakeCashier* cashier = nullptr;
    int cashier_pages_built = 0;
    FakeLedger* ledger = nullptr;
    FakePage* entry = nullptr;
    FakePage* notes = nullptr;

    ComponentSet fakes() {
        ComponentSet set;
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(shell, parent);
            return cashier;
        });
        set.first_visit_pages[P_CASHIER] = [this](Shell& /*shell*/, QWidget* parent) {
            ++cashier_pages_built;
            return new QWidget(parent);
        };
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            ledger = new FakeLedger(shell, parent);
            return ledger;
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

    std::unique_ptr<MainWindow> open(const QString& user) {
        auto window = std::make_unique<MainWindow>(std::make_unique<DB>(dir->db_path()), user, *platform,
                                                   *clock, fakes());
        window->resize(1200, 760);
        window->show();
        QTest::qWait(10);
        return window;
    }

private Q_SLOTS:
    void init() {
        cashier_pages_built = 0;
        dir = std::make_unique<TempProgramDir>();
        platform = std::make_unique<FakePlatform>();
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 3, 16), QTime(10, 0)));
        auto db = dir->open_db();
        db->upsert_user("admin", "المدير", std::nullopt, sha256("1234"), "admin");
        db->upsert_user("sara", "سارة", std::nullopt, sha256("5678"), "cashier");
        db->exec(QStringLiteral("UPDATE users SET allowed_pages = 'pos' WHERE username = 'sara'"));
        db->exec(QStringLiteral("CREATE TABLE app_state (key TEXT PRIMARY KEY, value TEXT DEFAULT '')"));
        db->close();
    }

    void cleanup() { dir.reset(); }

    void window_size_and_launch_cover() {
        auto window = open("admin");
        QCOMPARE(window->windowTitle(), QStringLiteral("نظام نوفرا الإداري"));
        QCOMPARE(window->minimumSize(), QSize(1100, 680));
        LaunchScreen* launch = window->launch_screen();
        QVERIFY(launch->isVisible());
        QCOMPARE(launch->geometry(), window->centralWidget()->rect());
        window->resize(1500, 950);
        QTest::qWait(10);
        QCOMPARE(launch->geometry(), window->centralWidget()->rect());
        QCOMPARE(window->stack()->count(), PAGE_COUNT);
    }

    void restricted_cashier_is_blocked_everywhere() {
        auto window = open("sara");
        window->hide_launch_screen();
        window->_nav(P_CASHIER);
        QCOMPARE(window->stack()->currentIndex(), int(P_CASHIER));
        QCOMPARE(cashier_pages_built, 1);
        TopBar* bar = window->top_bar();
        const auto button_of = [bar](int page) {
            for (const auto& [index, button] : bar->_topbar_btns) {
                if (index == page) {
                    return button;
                }
            }
            return static_cast<QPushButton*>(nullptr);
        };

        ModalSeen seen;
        expect_blocked_dialog(seen);
        QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QCOMPARE(seen.text, QStringLiteral("هذا القسم خارج نطاق صلاحياتك"));
        QCOMPARE(window->stack()->currentIndex(), int(P_CASHIER));

        seen = {};
        expect_blocked_dialog(seen);
        QTest::mouseClick(button_of(P_DASH), Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QVERIFY(!button_of(P_DASH)->isChecked());
        QVERIFY(button_of(P_CASHIER)->isChecked());

        seen = {};
        expect_blocked_dialog(seen);
        QTest::mouseClick(bar->_btn_export_pdf, Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));

        window->show_launch_screen();
        LaunchScreen* launch = window->launch_screen();
        seen = {};
        expect_blocked_dialog(seen);
        QTest::mousePress(launch_card(launch, P_DASH), Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QVERIFY(launch->isVisible());

        seen = {};
        expect_blocked_dialog(seen);
        QTest::mouseClick(launch->btn_settings, Qt::LeftButton);
        QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
        QVERIFY(launch->isVisible());

        // The point-of-sale card is allowed and goes through the cashier.
        QTest::mousePress(launch_card(launch, LaunchScreen::POS_TARGET), Qt::LeftButton);
        QCOMPARE(cashier->opened, 1);
    }

    void nothing_under_the_launch_screen_takes_focus_or_keys() {
        // A cashier allowed the point of sale only, in front of the page an administrator left open.
        auto window = open("sara");
        window->stack()->setCurrentIndex(P_NOTES);
        for (int press = 0; press < 40; ++press) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                            Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus == nullptr ||
                         (!window->stack()->isAncestorOf(focus) && !window->top_bar()->isAncestorOf(focus)),
                     qPrintable(focus->metaObject()->className()));
        }
        QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                         QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QString());
        QTest::mouseClick(notes->field, Qt::LeftButton);
        QTest::keyClicks(notes->field, QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QString());
        window->hide_launch_screen();
        QTest::mouseClick(notes->field, Qt::LeftButton);
        QTest::keyClicks(notes->field, QStringLiteral("abc"));
        QCOMPARE(notes->field->text(), QStringLiteral("abc"));
    }

    void nothing_overlaps_on_the_launch_screen_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the window's minimum") << QSize(1100, 680);
        QTest::newRow("a small laptop") << QSize(1366, 728);
        QTest::newRow("a full-HD screen") << QSize(1920, 1080);
    }
    void nothing_overlaps_on_the_launch_screen() {
        QFETCH(QSize, size);
        auto window = open("admin");
        window->resize(size);
        QTRY_COMPARE(window->launch_screen()->size(), window->centralWidget()->size());
        QApplication::processEvents();
        int cards = 0;
        for (QWidget* card : window->launch_screen()->findChildren<QWidget*>()) {
            if (!card->property("launch_target").isValid()) {
                continue;
            }
            ++cards;
            const QList<QWidget*> parts = card->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QWidget* part : parts) {
                QVERIFY2(card->rect().contains(part->geometry()), qPrintable(part->objectName()));
                for (QWidget* other : parts) {
                    if (other != part && part->isVisible() && other->isVisible()) {
                        const auto* text = qobject_cast<QLabel*>(part);
                        QVERIFY2(!part->geometry().intersects(other->geometry()),
                                 qPrintable((text ? text->text() : part->objectName()) +
                                            QStringLiteral(" overlaps ") + other->objectName()));
                    }
                }
            }
        }
        QCOMPARE(cards, 8);
    }

    void the_blocked_dialog_holds_its_button() {
        BlockedPageDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.width(), 340);
        QVERIFY(dialog.height() >= 190);
        auto* ok = dialog.findChild<QPushButton*>();
        QVERIFY(dialog.rect().contains(ok->geometry()));
        QCOMPARE(ok->height(), 38);
        QVERIFY(ok->geometry().bottom() < dialog.height() - 20);
    }

    void a_user_without_a_row_is_blocked() {
        auto window = open("ghost");
        QVERIFY(!window->page_allowed("pos"));
        QVERIFY(!window->page_allowed("dash"));
        auto admin = open("admin");
        for (const QString key : {"pos", "dash", "entry", "items", "inv", "notes", "emp", "ai", "settings"}) {
            QVERIFY(admin->page_allowed(key));
        }
    }

    void navigation_hooks() {
        auto window = open("admin");
        QVERIFY(!window->top_bar()->_period_filter_widget->isHidden());
        window->_nav(P_ENTRY);
        window->_nav(P_ENTRY);
        QCOMPARE(entry->shown, 2);
        QCOMPARE(notes->shown, 0);
        QVERIFY(window->top_bar()->_period_filter_widget->isHidden());
        window->_nav(P_ABOUT);
        QCOMPARE(window->stack()->currentIndex(), int(P_SETTINGS));
        window->_nav(P_EMP);
        QVERIFY(!window->top_bar()->_btn_export_pdf->isVisible());
        // Shortcuts switch the page under the launch screen without hiding it.
        window->show_launch_screen();
        QTest::keyClick(window.get(), Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(window->stack()->currentIndex(), int(P_DASH));
        QVERIFY(window->launch_screen()->isVisible());
    }

    void lock_and_sign_in_again() {
        auto window = open("admin");
        LaunchScreen* first = window->launch_screen();
        on_next_modal([](QWidget* modal) {
            auto* picker = modal->findChild<QComboBox*>(QStringLiteral("cmb_user"));
            picker->setCurrentIndex(picker->findData(QStringLiteral("sara")));
            QTest::keyClicks(modal->findChild<QLineEdit*>(QStringLiteral("txt_pwd")), QStringLiteral("5678"));
            QTest::keyClick(modal->findChild<QLineEdit*>(QStringLiteral("txt_pwd")), Qt::Key_Return);
        });
        QTest::mouseClick(first->btn_sign_out, Qt::LeftButton);
        QCOMPARE(window->current_user(), QStringLiteral("sara"));
        QTRY_VERIFY(window->launch_screen() != first);
        QVERIFY(window->launch_screen()->isVisible());
        QVERIFY(window->launch_screen()->launch_user_label->text().startsWith(QStringLiteral("سارة")));
        QVERIFY(window->db_open());
    }

    void cancelling_the_lock_closes_like_the_window() {
        auto window = open("admin");
        on_next_modal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        window->_lock();
        QCOMPARE(ledger->steps, QStringList{"relay reminder"});
        QCOMPARE(cashier->orders_saved, 1);
        QVERIFY(!window->db_open());
    }

    void closing_runs_the_close_sequence_once() {
        auto window = open("admin");
        window->close();
        window->close();
        QCOMPARE(ledger->steps, QStringList{"relay reminder"});
        QCOMPARE(cashier->orders_saved, 1);
        QVERIFY(!window->db_open());
    }

    void a_closed_database_is_left_alone_at_close() {
        auto window = open("admin");
        window->release_database();
        window->close();
        QVERIFY(ledger->steps.isEmpty());
        QCOMPARE(cashier->orders_saved, 0);
    }

    void registrations_end_with_their_components() {
        auto window = open("admin");
        QVERIFY(window->registry().cashier == cashier);
        QVERIFY(window->registry().pages[P_ENTRY] == entry);
        delete cashier;
        delete entry;
        QVERIFY(window->registry().cashier == nullptr);
        QVERIFY(window->registry().pages[P_ENTRY] == nullptr);
        window->_nav(P_ENTRY);
        QCOMPARE(window->stack()->currentIndex(), int(P_ENTRY));
    }

    void quick_save_follows_the_rights_and_the_outcome() {
        {
            auto window = open("sara");
            window->stack()->setCurrentIndex(P_NOTES);  // left open by an administrator before a lock
            ModalSeen seen;
            expect_blocked_dialog(seen);
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
            QCOMPARE(notes->saves, 0);
        }
        auto window = open("admin");
        window->stack()->setCurrentIndex(P_NOTES);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(notes->saves, 1);
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ الملاحظات"));

        window->stack()->setCurrentIndex(P_ENTRY);
        window->notif_bar()->hide();
        entry->next_save = SaveResult::nothing();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QString());
        entry->next_save = SaveResult::failed(QStringLiteral("database is locked"));
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QStringLiteral("database is locked"));

        window->stack()->setCurrentIndex(P_DASH);
        window->notif_bar()->hide();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QString());
    }

    void f5_refreshes_everything() {
        auto window = open("admin");
        const int before = ledger->refreshes;
        QTest::keyClick(window.get(), Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(ledger->refreshes, before + 1);
        QCOMPARE(toast_text(*window), QStringLiteral("تم تحديث جميع البيانات"));

        // A refresh that met a failure keeps the failure's toast.
        window->notif_bar()->hide();
        ledger->refresh_succeeds = false;
        QTest::keyClick(window.get(), Qt::Key_F5);
        QCOMPARE(ledger->refreshes, before + 2);
        QCOMPARE(toast_text(*window), QString());
    }

    void a_damaged_file_is_reported_after_the_window_shows() {
        {
            DB db(dir->db_path());
            db.exec(QStringLiteral("CREATE TABLE journal_lines(text TEXT)"));
            Transaction transaction(db);
            for (int i = 0; i < 2000; ++i) {
                db.exec(QStringLiteral("INSERT INTO journal_lines VALUES(?)"),
                        {QString(200, QLatin1Char('x'))});
            }
            transaction.commit();
        }
        {
            // A page in the middle of the file, far from the users, overwritten as a failing disk would.
            QFile file(dir->db_path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 60 * 4096);
            file.seek(50 * 4096);
            file.write(QByteArray(4096, '\x55'));
        }
        const QString log_path = dir->file(QStringLiteral("check.log"));
        error_log::open(log_path);
        QString box_text;
        ModalScript script({[&box_text](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("database_error_box"));
            box_text = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
        }});
        auto window = open("admin");
        QTRY_VERIFY(window->integrity_check()->done());
        QVERIFY(window->integrity_check()->verdict() != QStringLiteral("ok"));
        QTRY_COMPARE(script.left(), 0);
        QVERIFY(box_text.startsWith(QStringLiteral("تعذر فتح قاعدة البيانات:\n")));
        error_log::close();
        QFile log(log_path);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("ERROR Database check failed: ")));
    }

    void a_copy_cut_short_leaves_nothing_behind_at_the_next_start() {
        QDir(dir->path()).mkpath(QStringLiteral("backups"));
        const QString stale = dir->file(QStringLiteral(
            "backups/.nuvra_admin_backup_20260315_100000.db.0123456789abcdef0123456789abcdef.tmp"));
        const QString kept = dir->file(QStringLiteral("backups/notes.txt"));
        for (const QString& path : {stale, kept}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        auto window = open("admin");
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(QFileInfo::exists(kept));
    }

    void a_sound_file_passes_the_check_quietly() {
        auto window = open("admin");
        QTRY_VERIFY(window->integrity_check()->done());
        QCOMPARE(window->integrity_check()->verdict(), QStringLiteral("ok"));
    }

    void a_released_database_is_refused() {
        auto window = open("admin");
        window->release_database();
        QVERIFY(!window->db_open());
        QVERIFY_THROWS_EXCEPTION(DbError, window->db());
        window->reopen_database();
        QCOMPARE(window->db().user_count(), 2);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
