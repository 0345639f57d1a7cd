#include "shell/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/charts.h"
#include "core/clock.h"
#include "core/config.h"
#include "core/errorlog.h"
#include "core/notif.h"
#include "core/settings_keys.h"
#include "core/stylesheet.h"
#include "core/textforms.h"
#include "core/theme.h"
#include "platform/platform.h"
#include "shell/ai_keys.h"
#include "shell/blocked_dialog.h"
#include "shell/launch_screen.h"
#include "shell/login_dialog.h"
#include "shell/shell_rules.h"
#include "shell/topbar.h"

namespace nuvra {

MainWindow::MainWindow(std::unique_ptr<DB> db, const QString& username, platform::Platform& platform,
                       const Clock& clock, ComponentSet components)
    : db_(std::move(db)), current_user_(username), platform_(platform), clock_(clock) {
    _load_cfg();
    _backup_mgr = std::make_unique<BackupManager>(db_->path(), clock_);
    setWindowTitle(APP_NAME);
    setMinimumSize(1100, 680);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(GSS());
    fields_._last_date = clock_.today();
    registry_.launch = this;
    for (const ControllerFactory& make_controller : components.controllers) {
        make_controller(*this, this);
    }
    _build_ui(components);
    _enable_touch_scroll_all(this);
    _fix_combobox_popups(this);
    _apply_dark_titlebar(false);
    _refresh_all();
    if (registry_.archive != nullptr) {
        registry_.archive->_check_auto_archive();
    }
    if (registry_.midnight != nullptr) {
        registry_.midnight->_start_midnight_timer();
    }
    QTimer::singleShot(800, this, [this] {
        if (db_open() && registry_.midnight != nullptr) {
            try {
                registry_.midnight->_check_auto_relay_card();
            } catch (const std::exception& failure) {
                show_notif(QString::fromUtf8(failure.what()), QStringLiteral("error"));
            }
        }
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::_load_cfg() {
    DB& store = db();
    const auto number = [&store](const char* key) {
        return read_number(store.get(QString::fromUtf8(key), QStringLiteral("0"))).value_or(0.0);
    };
    fields_.margin_factor = number(settings_key::margin_factor);
    fields_.prev_inv = number(settings_key::prev_inventory);
    fields_.days_in_month = clock_.today().daysInMonth();
    fields_.ai_enabled = store.get(QString::fromUtf8(settings_key::ai_enabled), QStringLiteral("false")) ==
                         QStringLiteral("true");
    fields_.ai_data =
        store.get(QString::fromUtf8(settings_key::ai_data), QStringLiteral("false")) == QStringLiteral("true");
    fields_.ai_key = _load_ai_key(store, platform_.secrets(), QString::fromUtf8(settings_key::ai_key));
}

void MainWindow::_build_ui(const ComponentSet& components) {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topbar_ = new TopBar(*this, central);
    connect(topbar_, &TopBar::home_requested, this, &MainWindow::show_launch_screen);
    column->addWidget(topbar_);

    stack_ = new QStackedWidget(central);
    stack_->setObjectName(QStringLiteral("stack"));
    stack_->setStyleSheet(QStringLiteral("QStackedWidget#stack { background: transparent; }"));
    for (int idx = 0; idx < PAGE_COUNT; ++idx) {
        const auto factory = components.pages.find(idx);
        QWidget* page = factory != components.pages.end() ? factory->second(*this, stack_) : new QWidget(stack_);
        stack_->addWidget(page);
    }
    column->addWidget(stack_, 1);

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

QComboBox* MainWindow::cmb_from() {
    return topbar_->cmb_from;
}

QComboBox* MainWindow::cmb_to() {
    return topbar_->cmb_to;
}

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
    try {
        if (idx == P_CASHIER && registry_.cashier != nullptr) {
            registry_.cashier->_ensure_cashier_page();
        }
        stack_->setCurrentIndex(idx);
        topbar_->_update_topbar_selection(idx);
        topbar_->_period_filter_widget->hide();
        if (idx == P_AI && registry_.advisor != nullptr) {
            registry_.advisor->_ai_state();
        }
        if (idx == P_ABOUT) {
            stack_->setCurrentIndex(P_SETTINGS);
            return;
        }
        if (idx == P_ENTRY && registry_.entry != nullptr) {
            registry_.entry->_refresh_calendar();
        }
        if (idx == P_EMP && registry_.employees != nullptr) {
            registry_.employees->_refresh_emp();
        }
    } catch (const std::exception& failure) {
        show_notif(QString::fromUtf8(failure.what()), QStringLiteral("error"));
    }
}

void MainWindow::_refresh_all() {
    if (registry_.refresh == nullptr) {
        return;
    }
    try {
        registry_.refresh->_refresh_all();
    } catch (const std::exception& failure) {
        show_notif(QString::fromUtf8(failure.what()), QStringLiteral("error"));
    }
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

void MainWindow::show_launch_screen() {
    _refresh_launch_identity();
    stretch_launch_screen();
    _launch_overlay->show();
    _launch_overlay->raise();
}

void MainWindow::_lock() {
    hide();
    LoginDialog dialog(db_->path(), this);
    if (dialog.exec() != QDialog::Accepted) {
        shutdown();
        QApplication::quit();
        return;
    }
    current_user_ = dialog.logged_user.value_or(QString());
    _launch_overlay->hide();
    _launch_overlay->deleteLater();
    _launch_overlay = new LaunchScreen(*this, centralWidget());
    _enable_touch_scroll_all(_launch_overlay);
    stretch_launch_screen();
    _launch_overlay->show();
    _launch_overlay->raise();
    showMaximized();
}

void MainWindow::_quick_save() {
    const int idx = stack_->currentIndex();
    if (idx != P_ENTRY && idx != P_INV && idx != P_NOTES && idx != P_EMP) {
        return;
    }
    // The page may lie under the launch screen, left there by a user with more rights.
    if (!check_page(page_key(idx))) {
        return;
    }
    SaveResult result;
    QString done;
    try {
        switch (idx) {
            case P_ENTRY:
                if (registry_.entry == nullptr) {
                    return;
                }
                result = registry_.entry->_save_day();
                done = QStringLiteral("تم حفظ قيود اليوم");
                break;
            case P_INV:
                if (registry_.stock == nullptr) {
                    return;
                }
                result = registry_.stock->_save_inv();
                done = QStringLiteral("تم حفظ بيانات المخزون");
                break;
            case P_NOTES:
                if (registry_.notes == nullptr) {
                    return;
                }
                db().save_notes(registry_.notes->notes_text());
                result = SaveResult::saved();
                done = QStringLiteral("تم حفظ الملاحظات");
                break;
            default:
                if (registry_.employees == nullptr) {
                    return;
                }
                result = registry_.employees->_add_emp();
                done = QStringLiteral("تم حفظ بيانات التكاليف");
                break;
        }
    } catch (const std::exception& failure) {
        result = SaveResult::failed(QString::fromUtf8(failure.what()));
    }
    if (result.kind == SaveResult::Kind::Saved) {
        show_notif(done, QStringLiteral("success"));
    } else if (result.kind == SaveResult::Kind::Failed) {
        show_notif(result.error, QStringLiteral("error"));
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        _refresh_all();
        show_notif(QStringLiteral("تم تحديث جميع البيانات"), QStringLiteral("success"));
        event->accept();
        return;
    }
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        switch (event->key()) {
            case Qt::Key_1: _nav(P_DASH); event->accept(); return;
            case Qt::Key_2: _nav(P_ENTRY); event->accept(); return;
            case Qt::Key_3: _nav(P_INV); event->accept(); return;
            case Qt::Key_8: _nav(P_NOTES); event->accept(); return;
            case Qt::Key_9: _nav(P_AI); event->accept(); return;
            case Qt::Key_S: _quick_save(); event->accept(); return;
            default: break;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (launch_on_first_show_) {
        launch_on_first_show_ = false;
        stretch_launch_screen();
        _launch_overlay->show();
        _launch_overlay->raise();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (notif_bar_ == nullptr) {
        return;
    }
    notif_bar_->reposition();
    notif_bar_->raise();
    if (_launch_overlay->isVisible()) {
        stretch_launch_screen();
    }
    if (registry_.archive != nullptr) {
        QWidget* card = registry_.archive->reminder_card();
        if (card != nullptr && card->isVisible()) {
            card->resize(centralWidget()->width() - 40, 48);
        }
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

void MainWindow::reopen_database() {
    const QString path = db_->path();
    db_ = std::make_unique<DB>(path);
}

void MainWindow::offer_relay_reminder() {
    CashierComponent* cashier = registry_.cashier;
    if (cashier == nullptr || !cashier->page_built()) {
        return;
    }
    const QString today = clock_.today().toString(QStringLiteral("yyyy-MM-dd"));
    std::optional<double> recorded;
    try {
        const std::optional<Row> row =
            db().query_one(QStringLiteral("SELECT sales FROM daily_records WHERE date = ?"), {today});
        if (row) {
            recorded = row->real(QStringLiteral("sales"));
        }
    } catch (const std::exception&) {
        return;
    }
    const double sales = cashier_sales_from_field(cashier->cs_fld_sales());
    if (!needs_relay_reminder(sales, recorded, clock_.now().time())) {
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("تذكير بالترحيل"),
                    QStringLiteral("لم تقم بترحيل بيانات اليوم بعد!\nهل تريد الترحيل قبل الإغلاق؟"), QMessageBox::NoButton,
                    this);
    box.setObjectName(QStringLiteral("relay_reminder"));
    box.setLayoutDirection(Qt::RightToLeft);
    box.setStyleSheet(QStringLiteral("QMessageBox { background: %1; } QLabel { color: %2; }"
                                     " QPushButton { min-width: 80px; min-height: 30px; }")
                          .arg(T["surface"], T["text"]));
    QPushButton* relay = box.addButton(QStringLiteral("نعم، أرحّل الآن"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("لا، أغلق"), QMessageBox::NoRole);
    box.setDefaultButton(relay);
    box.exec();
    if (box.clickedButton() == relay && registry_.midnight != nullptr) {
        try {
            registry_.midnight->_do_auto_relay(today);
        } catch (const std::exception& failure) {
            error_log::error(QStringLiteral("Relay error: %1").arg(QString::fromUtf8(failure.what())));
        }
    }
}

void MainWindow::save_open_order() {
    CashierComponent* cashier = registry_.cashier;
    if (cashier == nullptr || !cashier->page_built()) {
        return;
    }
    try {
        if (cashier->has_active_table()) {
            cashier->_cs_save_table_state();
            return;
        }
        const std::vector<CartLine> lines = cashier->cart_lines();
        if (lines.empty()) {
            return;
        }
        const QString order_type = cashier->order_type();
        save_unfinished_cart(db(), lines, cashier->item_notes(),
                             order_type.isEmpty() ? QStringLiteral("صالة") : order_type);
    } catch (const std::exception&) {
        // The close is never refused; an unsaved cart is the lesser loss here.
    }
}

void MainWindow::shutdown() {
    if (shut_down_) {
        return;
    }
    shut_down_ = true;
    if (!db_open()) {
        return;
    }
    offer_relay_reminder();
    save_open_order();
    try {
        db_->close();
    } catch (const std::exception& failure) {
        error_log::error(QStringLiteral("Database close failed"), failure);
    }
}

}  // namespace nuvra
