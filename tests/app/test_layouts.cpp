/*
 * Opens the program's pages and dialogs on a realistic shop file and fails if the layout audit
 * reports a fault. The file is made once in initTestCase, and open() copies it for each main
 * window, so changes made in one test do not reach the next. Page tests run once per window size
 * and end in check_window. Dialog tests use the smallest size and hand check_dialogs an action
 * that opens the dialog. Faults are gathered in lists, so one failure can show several at once.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include "admin/first_run_dialog.h"
#include "admin/login_dialog.h"
#include "app/program_components.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "history.h"
#include "layout_audit.h"
#include "pos/cashier/cashier_widgets.h"
#include "pos/logic/catalogue_store.h"
#include "shell/topbar.h"
#include "window_fixture.h"

using namespace nuvra;
using namespace nuvra::testing;

namespace {

// A year of a café's ledger and a catalogue of twenty items in four categories, made once per run.
class ShopFile {
public:
    // The history is written to the path first; the catalogue is then added to that same file.
    ShopFile() {
        history::Options options;
        options.years = 1;
        // The ledger ends on the day that the clock in Open shows, so the pages open on a month
        // with figures.
        options.end = QDate(2026, 3, 15);
        history::make_history(path(), options);
        DB db(path());
        prepare_catalogue(db);
        const QStringList categories = {QStringLiteral("مشروبات ساخنة"), QStringLiteral("مشروبات باردة"),
                                        QStringLiteral("حلويات"), QStringLiteral("وجبات خفيفة")};
        const QStringList names = {
            QStringLiteral("قهوة عربية"),
            QStringLiteral("إسبريسو"),
            QStringLiteral("كابتشينو"),
            QStringLiteral("شاي بالنعناع"),
            QStringLiteral("لاتيه بالكراميل"),
            QStringLiteral("عصير برتقال طازج"),
            QStringLiteral("ليموناضة بالنعناع"),
            QStringLiteral("آيس لاتيه"),
            QStringLiteral("ميلك شيك فانيلا"),
            QStringLiteral("مياه معدنية"),
            QStringLiteral("كنافة نابلسية"),
            QStringLiteral("بقلاوة بالفستق"),
            QStringLiteral("تشيز كيك"),
            QStringLiteral("كيكة الشوكولاتة"),
            QStringLiteral("أم علي"),
            QStringLiteral("سندويش حلوم"),
            QStringLiteral("كرواسون بالجبن"),
            QStringLiteral("فطيرة زعتر"),
            QStringLiteral("سلطة سيزر"),
            QStringLiteral("بطاطا مقلية"),
        };
        for (const QString& category : categories) {
            add_category(db, category);
        }
        // Each category takes five names in a row, so the order of the names matters. Item 7 goes
        // to category 7 / 5 = 1, with price 3000 + 1750 = 4750 and cost 1000 + 700 = 1700. A
        // twenty-first name would need a fifth category.
        for (int i = 0; i < names.size(); ++i) {
            add_item(db,
                     NewItem{names[i], categories[i / 5], 3000.0 + 250 * i, 1000.0 + 100 * i, 20, {}, {}});
        }
    }
    QString path() const { return dir_.file(QStringLiteral("shop.db")); }

private:
    TempProgramDir dir_;
};

// The dialog tests take SIZES[0] as the tightest case, so the smallest size has to stay first.
const QSize SIZES[] = {QSize(1100, 680), QSize(1366, 728), QSize(1920, 1040)};

// Searches the whole tree below root for an object with both this name and this type. A miss ends
// the program through qFatal, so callers can use the result without a null check.
template <typename T = QWidget>
T* named(QWidget* root, const char* name) {
    T* found = root->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no %s", name);
    }
    return found;
}

// For buttons found by their caption. Hidden ones are passed over, as another page in the window
// may hold the same text, and the first match wins. A miss ends the program, so a changed caption
// has to be changed in the tests too.
QAbstractButton* reading(QWidget* root, const QString& text) {
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().trimmed() == text.trimmed()) {
            return button;
        }
    }
    qFatal("no button reading %s", qPrintable(text));
}

}  // namespace

// Every page and dialog of the program at the sizes of a shop's counter PC, from the window's minimum up:
// nothing a layout places overlaps another part or sticks out of its own, no text is cut, nothing has to
// scroll sideways.
class TestLayouts : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ShopFile> shop_;

    // Members are destroyed in reverse order, so the window, declared last, goes first, while the
    // folder, platform and clock it was opened with still exist.
    struct Open {
        TempProgramDir dir;
        FakePlatform platform;
        FakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(14, 30))};
        std::unique_ptr<MainWindow> window;
    };

    // Gives each caller a window on its own copy of the shop's file. `before` can change that
    // copy, for instance its settings, ahead of the window's start.
    std::unique_ptr<Open> open(QSize size, const std::function<void(DB&)>& before = {}) {
        auto run = std::make_unique<Open>();
        // QFile::copy refuses to overwrite, so a file already at that path has to go first. It
        // does not matter if there was none.
        QFile::remove(run->dir.db_path());
        if (!QFile::copy(shop_->path(), run->dir.db_path())) {
            qFatal("cannot copy the shop's file");
        }
        // An empty function tests as false. The block closes this connection before the window
        // opens the file.
        if (before) {
            DB db(run->dir.db_path());
            before(db);
        }
        run->window = open_window(run->dir, run->platform, run->clock, QStringLiteral("admin"),
                                  program_components(), size);
        run->window->hide_launch_screen();
        return run;
    }

    // The rows shared by the page tests. Qt calls a slot named like the test plus _data before it,
    // and a row's name, such as 1366x728, can be used to run that size alone.
    static void sizes() {
        QTest::addColumn<QSize>("size");
        for (const QSize& size : SIZES) {
            QTest::newRow(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))) << size;
        }
    }

    // The page on show and the top bar above it; `pans` names the areas made to be dragged both ways.
    static void check_window(MainWindow& window, const QStringList& pans = {}) {
        // The audit measures widgets as they stand, so layouts still pending after a page change
        // get time to settle.
        QTest::qWait(300);
        // The exceptions in `pans` hold for the page alone; the top bar is checked without any.
        QStringList faults = layout_faults(window.stack()->currentWidget(), pans);
        faults << layout_faults(window.top_bar());
        // The failure message is cut at a length; the log holds every fault.
        for (const QString& fault : faults) {
            qWarning("%s", qPrintable(fault));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Has to be called from a test whose _data function adds the "size" column, since QFETCH reads
    // it here. Each row opens a new window.
    void check_page(int page, const std::function<void(DB&)>& before = {}) {
        QFETCH(QSize, size);
        auto run = open(size, before);
        run->window->_nav(page);
        check_window(*run->window);
    }

    using Step = std::function<void(QWidget*)>;
    static void nothing(QWidget* /*dialog*/) {}

    // The dialogs that `open_it` leads to, in order, one step each: each is checked, then its step runs
    // (it may open a dialog over it, or close it so that another opens after it), then it is closed when
    // still open. Any other dialog fails the test.
    static void check_dialogs(const std::function<void()>& open_it,
                              const std::vector<Step>& steps = {nothing}) {
        // Shared because every answer is a closure that is stored and run later; all of them add
        // to this one list.
        auto faults = std::make_shared<QStringList>();
        std::vector<ModalPilot::Answer> answers;
        for (const Step& step : steps) {
            // The audit comes before the step, which may close the dialog or cover it. If the step
            // opens another dialog and blocks until that one closes, the next answer runs inside
            // this step and the outer dialog is closed last.
            answers.push_back([faults, step](QWidget* dialog) {
                *faults << layout_faults(dialog);
                step(dialog);
                // A step may have closed the dialog itself, in which case there is nothing left to
                // reject.
                if (dialog->isVisible()) {
                    static_cast<QDialog*>(dialog)->reject();
                }
            });
        }
        // The pilot has to be in place before open_it runs: a modal dialog can block that call
        // until something closes it.
        ModalPilot pilot(std::move(answers));
        open_it();
        // Tried again until Qt's time limit, because a dialog may come up only after open_it has
        // returned. The faults are read after this wait, when the answers have had time to fill
        // the list.
        QTRY_VERIFY2(pilot.problems().isEmpty(), qPrintable(pilot.problems()));
        QVERIFY2(faults->isEmpty(), qPrintable(faults->join(QLatin1Char('\n'))));
    }

    // The closure keeps the pointer, not the text, so the name has to outlive the step; the
    // callers pass string literals.
    static Step press(const char* name) {
        return [name](QWidget* dialog) { named<QAbstractButton>(dialog, name)->click(); };
    }

private Q_SLOTS:
    void initTestCase() { shop_ = std::make_unique<ShopFile>(); }

    void the_dashboard_data() { sizes(); }
    void the_dashboard() { check_page(P_DASH); }
    void the_day_entry_data() { sizes(); }
    void the_day_entry() { check_page(P_ENTRY); }
    void the_employees_page_data() { sizes(); }
    void the_employees_page() { check_page(P_EMP); }

    // While a postponed month's reminder shows, the pages start below it: the bar covers none of their
    // controls (its "تجاهل" once lay on the entry page's "›"), and they still show their parts whole.
    void the_archive_reminder_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("page");
        for (const QSize& size : SIZES) {
            // Two pages at three sizes make six rows, named like "notes 1366x728". The casts give
            // both pairs the int type of the "page" column.
            for (const auto& [name, page] :
                 {std::pair{"entry", int(P_ENTRY)}, std::pair{"notes", int(P_NOTES)}}) {
                QTest::newRow(qPrintable(
                    QStringLiteral("%1 %2x%3").arg(QLatin1String(name)).arg(size.width()).arg(size.height())))
                    << size << page;
            }
        }
    }
    void the_archive_reminder() {
        QFETCH(QSize, size);
        QFETCH(int, page);
        // The pending month, February 2026, is the one before the clock's March. It is set before
        // the window starts, so the reminder is there from the beginning.
        auto run =
            open(size, [](DB& db) { db.set(settings_key::archive_pending, QStringLiteral("2026-2")); });
        run->window->_nav(page);
        QTest::qWait(300);
        MainWindow* window = run->window.get();
        QWidget* bar = named(window, "_archive_reminder_card");
        QVERIFY(bar->isVisible());
        // A widget's position is relative to its parent, so the bar and each control are mapped to
        // the window before they are compared.
        const QRect covered(bar->mapTo(window, QPoint(0, 0)), bar->size());
        QWidget* shown = window->stack()->currentWidget();
        QStringList faults = layout_faults(shown);
        for (QWidget* part : shown->findChildren<QWidget*>()) {
            // The overlap check is limited to what a user operates; QAbstractScrollArea takes in
            // tables and lists as well. Labels and plain containers are left out.
            const bool control = qobject_cast<QAbstractButton*>(part) || qobject_cast<QLineEdit*>(part) ||
                                 qobject_cast<QComboBox*>(part) || qobject_cast<QAbstractScrollArea*>(part);
            if (control && part->isVisible() &&
                QRect(part->mapTo(window, QPoint(0, 0)), part->size()).intersects(covered)) {
                faults << QStringLiteral("under the reminder: ") + part->objectName() + QLatin1Char(' ') +
                              QString::fromLatin1(part->metaObject()->className());
            }
            // A field lower than it asks for cuts its figure at the top and the bottom.
            auto* field = qobject_cast<QLineEdit*>(part);
            // A field 30 px high whose size hint asks for 36 is reported as "30 px high of 36".
            if (field != nullptr && field->isVisible() && field->height() < field->sizeHint().height()) {
                faults << QStringLiteral("squeezed: %1 %2 px high of %3")
                              .arg(field->objectName())
                              .arg(field->height())
                              .arg(field->sizeHint().height());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void the_settings_page_data() { sizes(); }
    void the_settings_page() { check_page(P_SETTINGS); }
    void the_about_section_data() { sizes(); }
    // The section lies behind a button on the settings page, so a click has to come between the
    // navigation and the check, which check_page has no room for.
    void the_about_section() {
        QFETCH(QSize, size);
        auto run = open(size);
        run->window->_nav(P_SETTINGS);
        named<QAbstractButton>(run->window.get(), "btn_section_1")->click();
        check_window(*run->window);
    }
    void the_items_page_data() { sizes(); }
    void the_items_page() { check_page(P_ITEMS); }
    void the_locked_advisor_data() { sizes(); }
    void the_locked_advisor() { check_page(P_AI); }
    void the_advisor_chat_data() { sizes(); }
    void the_advisor_chat() {
        // The settings go into the copied file before the window starts. The history holds one
        // message of each role, so both kinds are laid out, and the answer mixes Arabic text with
        // digits.
        check_page(P_AI, [](DB& db) {
            db.set(settings_key::ai_enabled, QStringLiteral("true"));
            db.set(settings_key::ai_key, QStringLiteral("AIzaTESTKEY"));
            db.set(settings_key::ai_chat_history,
                   QStringLiteral(
                       R"([{"role":"user","content":"كيف كانت مبيعات هذا الشهر؟"},)"
                       R"({"role":"assistant","content":"بلغت مبيعاتك 130,390,650 د.ع حتى الآن."}])"));
        });
    }

    // The till: the product grid, the twenty hall tables, whose tiles pan both ways, and a cart line
    // with its editors.
    void the_cashier_page_data() { sizes(); }
    void the_cashier_page() {
        QFETCH(QSize, size);
        auto run = open(size);
        run->window->_nav(P_CASHIER);
        // Cards and tables may be filled in after the navigation, so both are waited for; first()
        // needs a list that is not empty.
        QTRY_VERIFY(!run->window->findChildren<ProductCard*>().isEmpty());
        QTRY_COMPARE(run->window->findChildren<TableTile*>().size(), 20);
        // Emits the card's signal directly instead of sending mouse events; the aim is a cart line
        // to audit, not the gesture.
        Q_EMIT run->window->findChildren<ProductCard*>().first()->tapped();
        check_window(*run->window, {QStringLiteral("cs_tables_area")});
    }

    void the_day_summary() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_ENTRY);
        QTest::qWait(200);
        // The day lies in the month the clock shows, so the calendar has a cell for it, and before
        // the ledger's last day, 15 March.
        QTest::mouseClick(named(run->window.get(), "cal_day_2026-03-04"), Qt::LeftButton);
        check_dialogs([&] { named<QAbstractButton>(run->window.get(), "btn_day_summary")->click(); });
    }

    void the_report_period_dialog_data() {
        QTest::addColumn<QString>("key");
        for (const char* key : {"full", "cash", "items", "employees"}) {
            QTest::newRow(key) << QString::fromLatin1(key);
        }
    }
    void the_report_period_dialog() {
        QFETCH(QString, key);
        auto run = open(SIZES[0]);
        run->window->_nav(P_DASH);
        QTest::qWait(200);
        QWidget* card = run->window->findChild<QWidget*>(QStringLiteral("report_card_") + key);
        // Brings the card into view first, as it may lie below the visible part of the page at the
        // smallest size.
        named<QScrollArea>(run->window.get(), "dash_scroll")->ensureWidgetVisible(card);
        // The page scrolls by touch: the press reaches the card once it is known not to start a drag.
        check_dialogs([&] { QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20)); });
        // Ends the press that opened the dialog. It waits until check_dialogs is done, since the
        // dialog is expected while the button is still down.
        QTest::mouseRelease(card, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }

    void the_salary_log() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_EMP);
        QTest::qWait(200);
        auto* table = named<QTableWidget>(run->window.get(), "tbl_emp");
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the table. It picks row 1 before the log button is pressed.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(1, 0)).center());
        check_dialogs([&] { named<QAbstractButton>(run->window.get(), "btn_salary_log")->click(); });
    }

    void the_users_and_roles() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_EMP);
        QWidget* window = run->window.get();
        const auto open_dialog = [window] { named<QAbstractButton>(window, "btn_users_roles")->click(); };
        // Two runs, because each follows one way out of the same dialog: the first step presses a
        // button in it, and the second step stands for the dialog which that button opens.
        check_dialogs(open_dialog, {press("btn_rights"), nothing});
        check_dialogs(open_dialog, {press("btn_new_user"), nothing});
    }

    void the_printer_settings() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_SETTINGS);
        check_dialogs([&] { reading(run->window.get(), QStringLiteral("فتح إعدادات الطابعة"))->click(); });
    }

    void the_categories_and_their_editor() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_ITEMS);
        QTest::qWait(300);
        // A press on a category's name closes the list and opens its editor.
        check_dialogs([&] { reading(run->window.get(), QStringLiteral("عرض الأقسام"))->click(); },
                      {[](QWidget* dialog) {
                           // findChildren returns a list of its own, made before the click. The
                           // category is one of the four that ShopFile adds, and the second step
                           // then covers its editor.
                           for (QLabel* label : dialog->findChildren<QLabel*>()) {
                               if (label->text() == QStringLiteral("حلويات")) {
                                   QTest::mouseClick(label, Qt::LeftButton);
                               }
                           }
                       },
                       nothing});
    }

    void the_item_details() {
        auto run = open(SIZES[0]);
        run->window->_nav(P_ITEMS);
        QTest::qWait(300);
        // Several items may show this button; reading() takes the first visible one, which is
        // enough to audit the dialog.
        check_dialogs([&] { reading(run->window.get(), QStringLiteral("⋯"))->click(); });
    }

    void the_sign_in_and_first_run() {
        QStringList faults;
        {
            // This dialog gets the shared file itself and not a copy, so the test only shows it
            // and changes nothing in it.
            LoginDialog dialog(shop_->path());
            dialog.show();
            // The dialogs are shown without blocking, so the test waits until each is on screen
            // before measuring it.
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            faults << layout_faults(&dialog);
        }
        {
            // The first run gets a new folder and database instead of the shop's file. Both are
            // declared before the dialog and so outlive it.
            TempProgramDir dir;
            auto db = dir.open_db();
            FirstRunDialog dialog(*db);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            faults << layout_faults(&dialog);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestLayouts)
#include "test_layouts.moc"
