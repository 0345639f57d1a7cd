/*
 * Builds the window from a set of factories and then serves as the shell through which pages and
 * controllers reach the database, the registry, navigation and toasts. Navigation passes a range
 * check and a rights check before a page is built or shown, and the page's registered hook then
 * runs. The launch screen floats over the central area, outside its layout, and the bar and the
 * pages are disabled under it. Closing the window and a lock that ends without a user both lead to
 * shutdown(), which does its work once and finishes pending jobs before it closes the database.
 */
#include "shell/main_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/config.h"
#include "core/errorlog.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "platform/ai_keys.h"
#include "platform/platform.h"
#include "shell/api/ledger.h"
#include "shell/api/pos.h"
#include "shell/blocked_dialog.h"
#include "shell/integrity_check.h"
#include "shell/launch_screen.h"
#include "shell/shell_rules.h"
#include "shell/topbar.h"
#include "ui/dialog_looks.h"
#include "ui/notif.h"
#include "ui/stylesheet.h"
#include "ui/theme.h"
#include "ui/touch.h"

namespace nuvra {

namespace {

// Where the banner lies in the central area: its top edge and its distance from either side.
constexpr int BANNER_TOP = 60;
constexpr int BANNER_SIDE = 20;

}  // namespace

// The steps build on each other: settings are read before any component exists, the launch
// identity listener is registered before the controllers that may call it, and the first refresh
// waits until the pages stand. The parts of components moved into members here must not be read
// from it afterwards; controllers and pages stay in it for the body.
MainWindow::MainWindow(std::unique_ptr<DB> db, const QString& username, platform::Platform& platform,
                       const Clock& clock, ComponentSet components)
    : db_(std::move(db)),
      current_user_(username),
      platform_(platform),
      clock_(clock),
      settings_cards_(std::move(components.settings_cards)),
      first_visit_pages_(std::move(components.first_visit_pages)),
      sign_in_(std::move(components.sign_in)) {
    _load_cfg();
    _backup_mgr = std::make_unique<BackupManager>(db_->path(), clock_);
    // Copies cut short by a crash or a power cut leave their temporary files behind.
    _backup_mgr->remove_stale_files();
    setWindowTitle(APP_NAME);
    setMinimumSize(1100, 680);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(GSS());
    install_dialog_looks();
    fields_._last_date = clock_.today();
    launch_registration_.emplace(registry_.launch, this);
    // The window passes itself as both shell and parent. The returned pointer is dropped, so a
    // controller is found through the registry and deleted as a child of the window.
    for (const ControllerFactory& make_controller : components.controllers) {
        make_controller(*this, this);
    }
    _build_ui(components);
    _enable_touch_scroll_all(this);
    _fix_combobox_popups(this);
    _apply_dark_titlebar(false);
    _refresh_all();
    guarded(*this, [this] {
        if (registry_.archive != nullptr) {
            registry_.archive->_check_auto_archive();
        }
    });
    guarded(*this, [this] {
        if (registry_.midnight != nullptr) {
            registry_.midnight->_start_midnight_timer();
        }
    });
    // The timer is tied to this window and dies with it. The database may have been closed during
    // the 800 ms, so that is asked when the timer fires and not when it is set.
    QTimer::singleShot(800, this, guard(*this, [this] {
                           if (db_open() && registry_.midnight != nullptr) {
                               registry_.midnight->_check_auto_relay_card();
                           }
                       }));
}

MainWindow::~MainWindow() {
    // Pages and controllers unregister themselves as they go, so they go while the registry and the
    // database they reach still stand.
    banner_ = nullptr;
    // takeCentralWidget() hands ownership to the caller, hence the delete. From here
    // centralWidget() is null, and fit_banner() would dereference it if banner_ had not been
    // cleared first.
    delete takeCentralWidget();
    // Left to QObject's own destructor, the children would go after the members, with the registry
    // and the database already destroyed. Deleting one child may delete another on this list; its
    // QPointer then turns null and the later delete does nothing. The window's layout is skipped
    // and stays with QMainWindow.
    std::vector<QPointer<QObject>> owned;
    for (QObject* child : children()) {
        if (qobject_cast<QLayout*>(child) == nullptr) {
            owned.emplace_back(child);
        }
    }
    for (const QPointer<QObject>& child : owned) {
        delete child.data();
    }
}

void MainWindow::_load_cfg() {
    DB& store = db();
    // A missing setting reads as "0", and text that is not a number falls back to 0.0, so a
    // damaged value does not stop the start.
    const auto number = [&store](SettingKey key) {
        return read_number(store.get(key, QStringLiteral("0"))).value_or(0.0);
    };
    fields_.margin_factor = number(settings_key::margin_factor);
    fields_.prev_inv = number(settings_key::prev_inventory);
    // The length of the current month, from 28 to 31; it is taken once here, at the start.
    fields_.days_in_month = clock_.today().daysInMonth();
    // Only the exact text "true" switches this on; a missing value or another spelling such as
    // "True" counts as off.
    fields_.ai_enabled =
        store.get(settings_key::ai_enabled, QStringLiteral("false")) == QStringLiteral("true");
    fields_.ai_data = store.get(settings_key::ai_data, QStringLiteral("false")) == QStringLiteral("true");
    fields_.ai_key = _load_ai_key(store, platform_.secrets(), settings_key::ai_key);
}

void MainWindow::_build_ui(const ComponentSet& components) {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topbar_ = new TopBar(*this, central);
    connect(topbar_, &TopBar::home_requested, this, guard(*this, [this] { show_launch_screen(); }));
    column->addWidget(topbar_);

    stack_ = new QStackedWidget(central);
    stack_->setObjectName(QStringLiteral("stack"));
    stack_->setStyleSheet(QStringLiteral("QStackedWidget#stack { background: transparent; }"));
    // Slots without a factory get a blank widget, so that a page's index in the stack equals its
    // page number. Everything that calls widget(idx) or setCurrentIndex(idx) relies on this.
    for (int idx = 0; idx < PAGE_COUNT; ++idx) {
        const auto factory = components.pages.find(idx);
        QWidget* page =
            factory != components.pages.end() ? factory->second(*this, stack_) : new QWidget(stack_);
        stack_->addWidget(page);
    }
    column->addWidget(stack_, 1);

    // The toast bar and the launch screen are children of the central widget but not in its
    // column, so they lie over the pages. Their place has to be set by hand, as resizeEvent()
    // does.
    notif_bar_ = new NotifBar(central);
    notif_bar_->move(8, 8);
    notif_bar_->raise();

    _launch_overlay = new LaunchScreen(*this, central);
    _launch_overlay->hide();
    launch_on_first_show_ = true;

    stack_->setCurrentIndex(P_DASH);
    setCentralWidget(central);
}

void MainWindow::_apply_dark_titlebar(bool dark) {
    platform_.title_bar().set_dark(this, dark);
}

DB& MainWindow::db() {
    // Throwing here turns use of a closed database into an error that callers can catch, where a
    // plain dereference could hit a null pointer.
    if (!db_open()) {
        throw DbError(QStringLiteral("Cannot operate on a closed database."));
    }
    return *db_;
}

bool MainWindow::db_open() const {
    return db_ && db_->is_open();
}

void MainWindow::show_notif(const QString& txt, const QString& level, const QString& icon, int duration) {
    notif_bar_->show_notif(txt, level, icon, duration);
}

PeriodSelector& MainWindow::period() {
    return *topbar_;
}

QWidget* MainWindow::launch_overlay() const {
    return _launch_overlay;
}

bool MainWindow::launch_screen_shown() const {
    return _launch_overlay != nullptr && _launch_overlay->isVisible();
}

// Takes ownership in either case: the card is deleted at once when the launch screen is not
// showing, so the caller must not touch it afterwards without checking.
void MainWindow::place_on_launch_screen(QWidget* card) {
    if (!launch_screen_shown()) {
        delete card;
        return;
    }
    card->setParent(_launch_overlay);
}

void MainWindow::place_banner(QWidget* banner) {
    QWidget* central = centralWidget();
    // One banner is kept at a time. Passing the same banner again only refits it; a different one
    // sends the earlier banner to deletion once control is back in the event loop.
    if (banner_ != nullptr && banner_ != banner) {
        banner_->deleteLater();
    }
    banner_ = banner;
    banner->setParent(central);
    if (banner_room_ == nullptr) {
        banner_room_ = new QWidget(central);
        banner_room_->setObjectName(QStringLiteral("banner_room"));
        banner_room_->setAttribute(Qt::WA_TransparentForMouseEvents);
        banner_room_->hide();
        // Index 1 lies between the top bar at 0 and the page stack, which moves to 2. The cast
        // holds because _build_ui() gave the central widget a QVBoxLayout.
        static_cast<QBoxLayout*>(central->layout())->insertWidget(1, banner_room_);
        banner_room_->installEventFilter(this);
        central->installEventFilter(this);
    }
    banner->installEventFilter(this);
    // isHidden() tells the banner's own state even while the window is off screen, where
    // isVisible() would be false for a banner that is meant to show.
    banner_room_->setVisible(!banner->isHidden());
    fit_banner();
    fit_banner_room();
}

void MainWindow::fit_banner() {
    if (banner_ != nullptr) {
        const QWidget* central = centralWidget();
        // A central area 1100 wide gives a banner at x 20 that is 1100 - 40 = 1060 wide; the lower
        // bound keeps a very narrow area from giving a negative width.
        banner_->setGeometry(BANNER_SIDE, BANNER_TOP, std::max(0, central->width() - 2 * BANNER_SIDE),
                             banner_->height());
    }
}

// The room reaches from where the layout puts it (under the top bar) to the banner's lower edge.
void MainWindow::fit_banner_room() {
    if (banner_ == nullptr || banner_room_ == nullptr) {
        return;
    }
    // With the room at y 52 and a banner 40 high, the height is 60 + 40 - 52 = 48. A banner that
    // ends above the room gives 0.
    const int height = std::max(0, BANNER_TOP + banner_->height() - banner_room_->y());
    // Setting the height makes the layout run, which can move the room and bring control back here
    // through eventFilter(); leaving an equal height alone ends that circle. The minimum is
    // compared too, since a height that happens to match may not be fixed yet.
    if (banner_room_->height() != height || banner_room_->minimumHeight() != height) {
        banner_room_->setFixedHeight(height);
    }
}

// Watches the banner, the room and the central widget without consuming anything: each event goes
// on to the base class. ShowToParent and HideToParent report the banner's own show and hide, not
// those of the window around it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (banner_ != nullptr && banner_room_ != nullptr && watched == banner_.data() &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        banner_room_->setVisible(event->type() == QEvent::ShowToParent);
        fit_banner();
        fit_banner_room();
    } else if (watched == centralWidget() && event->type() == QEvent::Resize) {
        fit_banner();
    } else if (watched == banner_room_ && event->type() == QEvent::Move) {
        fit_banner_room();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Swaps the blank page of a slot for the real one on the first visit and does nothing on later
// ones, because the factory is erased after use. A factory that throws is not erased, so the next
// visit tries again.
void MainWindow::build_page(int idx) {
    const auto factory = first_visit_pages_.find(idx);
    if (factory == first_visit_pages_.end()) {
        return;
    }
    QWidget* slot = stack_->widget(idx);
    QWidget* page = factory->second(*this, stack_);
    first_visit_pages_.erase(factory);
    // Asked before the removal, since removing the current widget makes the stack pick another.
    // Inserting at the same index afterwards brings the later slots back to their own numbers.
    const bool slot_on_show = stack_->currentWidget() == slot;
    stack_->removeWidget(slot);
    slot->deleteLater();
    stack_->insertWidget(idx, page);
    if (slot_on_show) {
        stack_->setCurrentWidget(page);
    }
}

QWidget* MainWindow::build_settings_card(SettingsCard card, QWidget* parent) {
    const auto factory = settings_cards_.find(card);
    return factory == settings_cards_.end() ? nullptr : factory->second(*this, parent);
}

// Reads the rights anew at each call, so a change counts from the next check. A failure to read
// them, a closed database included, means the page is refused.
bool MainWindow::page_allowed(const QString& key) {
    try {
        return !is_blocked(read_rights(db(), current_user_), key);
    } catch (const std::exception&) {
        return false;
    }
}

bool MainWindow::check_page(const QString& key) {
    if (page_allowed(key)) {
        return true;
    }
    BlockedPageDialog dialog(this);
    dialog.exec();
    return false;
}

void MainWindow::_nav(int idx) {
    if (idx < 0 || idx >= PAGE_COUNT || !check_page(page_key(idx))) {
        return;
    }
    guarded(*this, [this, idx] {
        build_page(idx);
        stack_->setCurrentIndex(idx);
        topbar_->_update_topbar_selection(idx);
        topbar_->_period_filter_widget->hide();
        // Some page numbers are shown in another page's slot. The top bar keeps the number asked
        // for, while the stack goes to the slot that shows it, and the hook is not run.
        if (const int shown = shown_slot(idx); shown != idx) {
            stack_->setCurrentIndex(shown);
            return;
        }
        if (PageHook* hook = registry_.pages[idx]) {
            hook->on_shown();
        }
    });
}

void MainWindow::_refresh_all() {
    refresh_everything();
}

bool MainWindow::refresh_everything() {
    if (registry_.refresh == nullptr) {
        return false;
    }
    bool completed = false;
    // The flag is set only from the hub's own answer, so a run that ends early leaves it false and
    // F5 shows no success toast.
    guarded(*this, [this, &completed] { completed = registry_.refresh->_refresh_all(); });
    return completed;
}

void MainWindow::_refresh_launch_identity() {
    if (_launch_overlay != nullptr) {
        _launch_overlay->_refresh_launch_identity();
    }
}

void MainWindow::stretch_launch_screen() {
    if (QWidget* central = centralWidget()) {
        _launch_overlay->setGeometry(0, 0, central->width(), central->height());
    }
}

void MainWindow::set_covered(bool covered) {
    // Disabled, the bar and the pages take neither focus nor input under the launch screen.
    topbar_->setEnabled(!covered);
    stack_->setEnabled(!covered);
    if (covered) {
        _launch_overlay->setFocus();
    }
}

void MainWindow::show_launch_screen() {
    _refresh_launch_identity();
    stretch_launch_screen();
    _launch_overlay->show();
    _launch_overlay->raise();
    set_covered(true);
}

void MainWindow::hide_launch_screen() {
    _launch_overlay->hide();
    set_covered(false);
}

// Hides the window for the sign-in, then builds a new launch screen after current_user_ has
// changed. deleteLater() keeps the old one alive until its handlers, if one of them led here, have
// returned. The page beneath stays as it was, which is why _quick_save() checks the rights again.
void MainWindow::_lock() {
    hide();
    const std::optional<QString> user = sign_in_(db_->path(), nullptr, this);
    if (!user) {
        shutdown();
        QApplication::quit();
        return;
    }
    current_user_ = *user;
    _launch_overlay->hide();
    _launch_overlay->deleteLater();
    _launch_overlay = new LaunchScreen(*this, centralWidget());
    _enable_touch_scroll_all(_launch_overlay);
    stretch_launch_screen();
    _launch_overlay->show();
    _launch_overlay->raise();
    set_covered(true);
    showMaximized();
}

void MainWindow::_quick_save() {
    const int idx = stack_->currentIndex();
    PageHook* hook = registry_.pages[idx];
    // Tested before the rights, so Ctrl+S on a page that has nothing to save stays silent and does
    // not bring up the blocked dialog.
    if (hook == nullptr || !hook->has_quick_save()) {
        return;
    }
    // The page may lie under the launch screen, left there by a user with more rights.
    if (!check_page(page_key(idx))) {
        return;
    }
    SaveResult result;
    try {
        result = hook->quick_save();
    } catch (const std::exception& failure) {
        result = SaveResult::failed(failure_text(failure));
    }
    if (result.kind == SaveResult::Kind::Saved) {
        show_notif(result.text, QStringLiteral("success"));
    } else if (result.kind == SaveResult::Kind::Failed) {
        show_notif(result.text, QStringLiteral("error"));
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        if (refresh_everything()) {
            show_notif(QStringLiteral("تم تحديث جميع البيانات"), QStringLiteral("success"));
        }
        event->accept();
        return;
    }
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        switch (event->key()) {
            case Qt::Key_1:
                _nav(P_DASH);
                event->accept();
                return;
            case Qt::Key_2:
                _nav(P_ENTRY);
                event->accept();
                return;
            case Qt::Key_3:
                _nav(P_INV);
                event->accept();
                return;
            case Qt::Key_8:
                _nav(P_NOTES);
                event->accept();
                return;
            case Qt::Key_9:
                _nav(P_AI);
                event->accept();
                return;
            case Qt::Key_S:
                _quick_save();
                event->accept();
                return;
            default:
                break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (launch_on_first_show_) {
        // Cleared first, because showEvent() also comes after each lock, and the check and this
        // first cover must not run again then.
        launch_on_first_show_ = false;
        if (db_open()) {
            integrity_check_ = new IntegrityCheck(db_->path(), this);
            integrity_check_->start();
        }
        stretch_launch_screen();
        _launch_overlay->show();
        _launch_overlay->raise();
        set_covered(true);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A resize can arrive while the constructor is still at work, before _build_ui() has made the
    // toast bar and the launch screen.
    if (notif_bar_ == nullptr) {
        return;
    }
    notif_bar_->reposition();
    notif_bar_->raise();
    if (_launch_overlay->isVisible()) {
        stretch_launch_screen();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    shutdown();
    event->accept();
}

void MainWindow::release_database() {
    if (db_ != nullptr) {
        db_->close();
    }
}

// Counterpart of release_database(). The DB object is replaced, so a reference taken from db()
// before this call is no longer valid.
void MainWindow::reopen_database() {
    const QString path = db_->path();
    db_ = std::make_unique<DB>(path);
}

void MainWindow::shutdown() {
    if (shut_down_) {
        return;
    }
    // Set before the work starts, so a close event that arrives during the reminder, or after
    // _lock() has already shut down, does nothing more.
    shut_down_ = true;
    if (!db_open()) {
        return;
    }
    if (registry_.midnight != nullptr) {
        guarded(*this, [this] { registry_.midnight->_relay_reminder_at_close(); });
    }
    // The open order is saved after the reminder and before close(), while the database can still
    // take it.
    if (registry_.cashier != nullptr) {
        registry_.cashier->save_open_order();
    }
    try {
        db_->close();
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Database close failed"), failure);
    }
}

}  // namespace nuvra
