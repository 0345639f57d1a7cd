#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "core/database.h"
#include "core/notif.h"
#include "admin_fixture.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "modal.h"
#include "shell/blocked_dialog.h"
#include "shell/launch_screen.h"
#include "shell/login_dialog.h"
#include "shell/main_window.h"
#include "shell/topbar.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

class FakeCashier : public QObject, public CashierComponent {
public:
    using QObject::QObject;
    void _ensure_cashier_page() override { ++ensured; }
    void _open_cashier() override { ++opened; }
    bool page_built() const override { return built; }
    QString cs_fld_sales() const override { return sales; }
    bool has_active_table() const override { return active_table; }
    void _cs_save_table_state() override { ++tables_saved; }
    std::vector<CartLine> cart_lines() const override { return lines; }
    ItemNotes item_notes() const override { return notes; }
    QString order_type() const override { return type; }

    bool built = true;
    QString sales;
    bool active_table = false;
    std::vector<CartLine> lines;
    ItemNotes notes;
    QString type;
    int ensured = 0;
    int opened = 0;
    int tables_saved = 0;
};

class FakeLedger : public QObject,
                   public MidnightComponent,
                   public RefreshComponent,
                   public NotesComponent,
                   public EntryComponent {
public:
    using QObject::QObject;
    void _start_midnight_timer() override {}
    void _check_auto_relay_card() override {}
    void _do_auto_relay(const QString& date) override { relayed << date; }
    void _refresh_all() override { ++refreshes; }
    void _refresh_dashboard() override {}
    void _reset_filters() override {}
    void _filter_this_month() override {}
    QString notes_text() const override { return notes; }
    SaveResult _save_day() override { return next_save; }
    void _refresh_calendar() override { ++calendar_refreshes; }

    QStringList relayed;
    int refreshes = 0;
    int calendar_refreshes = 0;
    QString notes = QStringLiteral("اطلب الحليب");
    SaveResult next_save = SaveResult::saved();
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
        if (child->property("launch_target").isValid() && child->property("launch_target").toInt() == target) {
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
    FakeLedger* ledger = nullptr;

    ComponentSet fakes() {
        ComponentSet set;
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            cashier = new FakeCashier(parent);
            shell.registry().cashier = cashier;
            return cashier;
        });
        set.controllers.push_back([this](Shell& shell, QObject* parent) {
            ledger = new FakeLedger(parent);
            shell.registry().midnight = ledger;
            shell.registry().refresh = ledger;
            shell.registry().notes = ledger;
            shell.registry().entry = ledger;
            return ledger;
        });
        return set;
    }

    std::unique_ptr<MainWindow> open(const QString& user) {
        auto window = std::make_unique<MainWindow>(std::make_unique<DB>(dir->db_path()), user, *platform, *clock, fakes());
        window->resize(1200, 760);
        window->show();
        QTest::qWait(10);
        return window;
    }

private Q_SLOTS:
    void init() {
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

    void cleanup() {
        dir.reset();
    }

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
        window->_nav(P_CASHIER);
        QCOMPARE(window->stack()->currentIndex(), int(P_CASHIER));
        QCOMPARE(cashier->ensured, 1);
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
        QCOMPARE(ledger->calendar_refreshes, 2);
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
        cashier->lines = {{"شاي", 500, 2}};
        on_next_modal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
        window->_lock();
        QVERIFY(!window->db_open());
        DB db(dir->db_path());
        QCOMPARE(db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_cart'")).toString(),
                 QStringLiteral("[[\"شاي\", 500.0, 2]]"));
    }

    void close_sequence_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<double>("recorded_sales");  // negative: no day record
        QTest::addColumn<QString>("answer");         // button pressed, empty when no box is expected
        QTest::addColumn<bool>("relayed");
        QTest::newRow("before six") << QTime(17, 59) << -1.0 << "" << false;
        QTest::newRow("after six, relay") << QTime(18, 30) << -1.0 << "نعم، أرحّل الآن" << true;
        QTest::newRow("after six, close") << QTime(21, 0) << 0.0 << "لا، أغلق" << false;
        QTest::newRow("after six, already in the ledger") << QTime(21, 0) << 15000.0 << "" << false;
    }
    void close_sequence() {
        QFETCH(QTime, time);
        QFETCH(double, recorded_sales);
        QFETCH(QString, answer);
        QFETCH(bool, relayed);
        clock->set(QDateTime(QDate(2026, 3, 16), time));
        if (recorded_sales >= 0) {
            DB(dir->db_path()).upsert_day("2026-03-16", recorded_sales, 0, 0, 0, 0, std::nullopt);
        }
        auto window = open("admin");
        cashier->sales = QStringLiteral("15,000");
        cashier->lines = {{"قهوة", 1500, 1}, {"كيك", 2500, 2}};
        cashier->notes = {{"قهوة", "بدون سكر"}};

        QString box_title;
        on_next_modal(
            [&box_title, answer](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                box_title = modal->windowTitle();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == answer) {
                        button->click();
                    }
                }
            },
            answer.isEmpty() ? 300 : 5000);
        window->close();
        QTest::qWait(answer.isEmpty() ? 350 : 0);
        QCOMPARE(box_title, answer.isEmpty() ? QString() : QStringLiteral("تذكير بالترحيل"));
        QCOMPARE(ledger->relayed, relayed ? QStringList{"2026-03-16"} : QStringList{});
        QVERIFY(!window->db_open());
        DB db(dir->db_path());
        QCOMPARE(db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_order_type'")).toString(),
                 QStringLiteral("صالة"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT value FROM app_state WHERE key = 'unsaved_notes'")).toString(),
                 QStringLiteral("{\"قهوة\": \"بدون سكر\"}"));
    }

    void an_open_table_is_saved_instead_of_the_cart() {
        auto window = open("admin");
        cashier->active_table = true;
        cashier->lines = {{"شاي", 500, 2}};
        window->close();
        QCOMPARE(cashier->tables_saved, 1);
        DB db(dir->db_path());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 0);
    }

    void a_cashier_page_never_built_leaves_nothing_to_save() {
        auto window = open("admin");
        cashier->built = false;
        cashier->lines = {{"شاي", 500, 2}};
        window->close();
        window->close();
        QCOMPARE(DB(dir->db_path()).scalar(QStringLiteral("SELECT COUNT(*) FROM app_state")).toInt(), 0);
    }

    void quick_save_follows_the_rights_and_the_outcome() {
        {
            auto window = open("sara");
            window->stack()->setCurrentIndex(P_NOTES);  // left open by an administrator before a lock
            ModalSeen seen;
            expect_blocked_dialog(seen);
            QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(seen.kind, QStringLiteral("nuvra::BlockedPageDialog"));
            QCOMPARE(window->db().get_notes(), QString());
        }
        auto window = open("admin");
        window->stack()->setCurrentIndex(P_NOTES);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window->db().get_notes(), QStringLiteral("اطلب الحليب"));
        QCOMPARE(toast_text(*window), QStringLiteral("تم حفظ الملاحظات"));

        window->stack()->setCurrentIndex(P_ENTRY);
        window->notif_bar()->hide();
        ledger->next_save = SaveResult::nothing();
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(toast_text(*window), QString());
        ledger->next_save = SaveResult::failed(QStringLiteral("database is locked"));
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
