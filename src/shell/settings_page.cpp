/*
 * Builds the settings page: a bar of two buttons over a stack with a settings section and an about
 * section. The constructor makes the bar and the stack first, then fills the sections in the order
 * of the buttons, since an index alone ties a button to its section. The settings section joins
 * cards built here with cards that the shell supplies, and clicks go to the store and backup
 * helpers or to components looked up in the registry. The backup labels are read again at each
 * show, while the other values are read when the page is built.
 */
#include "shell/settings_page.h"

#include <QCheckBox>
#include <QColor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "core/backup.h"
#include "core/config.h"
#include "core/database.h"
#include "core/settings_keys.h"
#include "core/textforms.h"
#include "platform/platform.h"
#include "shell/api/pos.h"
#include "shell/api/reporting.h"
#include "shell/backup_commands.h"
#include "shell/registry.h"
#include "shell/shell.h"
#include "shell/store_identity.h"
#include "ui/card_parts.h"
#include "ui/round_picture.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace nuvra {

namespace {

using card_colour::BLUE;
using card_colour::DARK;
using card_colour::FAINT;
using card_colour::GREY;

// Border width, padding and font match those of the plain look, so a button keeps its size when
// select_section() swaps one for the other.
const QString CHOSEN_SECTION_LOOK = QStringLiteral(
    "QPushButton { background: #2563EB; color: white; border: 1px solid #2563EB; border-radius: 8px;"
    " padding: 7px 18px; font-size: 13px; font-weight: 900; }");
// Only this look has a hover rule; the chosen button does not react to the pointer, as a click on
// it changes nothing.
const QString PLAIN_SECTION_LOOK = QStringLiteral(
    "QPushButton { background: white; color: #64748B; border: 1px solid #E2E8F0; border-radius: 8px;"
    " padding: 7px 18px; font-size: 13px; font-weight: 900; }"
    " QPushButton:hover { color: #2563EB; background: #EFF6FF; }");

// The text family of the page's fields: the theme's family, then Tahoma, then the stand-ins.
QString field_families() {
    QStringList families = {FONT_FAMILY, QStringLiteral("Tahoma")};
    // mid(1) leaves out the first entry of font_families(), so Tahoma comes right after the
    // theme's family and before the rest of that list.
    families += font_families(FONT_FAMILY).mid(1);
    QStringList quoted;
    for (const QString& family : families) {
        // The quotes let a family name with spaces stand as one name in the style sheet. Two
        // families A B and Tahoma become "A B", "Tahoma".
        quoted << QLatin1Char('"') + family + QLatin1Char('"');
    }
    return quoted.join(QStringLiteral(", "));
}

// One sheet set on the page reaches all its descendants. Qt writes the :: of a namespaced class as
// --, and .QWidget with a dot matches plain QWidget objects but not subclasses. The look and box
// selectors match dynamic properties; action_button() and styled_box() are called with the same
// words, so a new word there needs a rule here. %1 is the one placeholder and takes the font
// families.
QString page_style() {
    return QStringLiteral(
               "nuvra--SettingsPage { background: #F8F9FD; }"
               " .QWidget, QStackedWidget, QScrollArea, QCheckBox { background: transparent; }"
               " QLineEdit { background: white; border: 1px solid #E2E8F0; border-radius: 8px; padding: 6px "
               "12px;"
               " color: #1E3A5F; font-size: 13px; font-family: %1; }"
               " QLineEdit:focus { border: 1px solid #2563EB; }"
               " QPushButton[look=\"blue\"] { background: #2563EB; color: white; border: none; "
               "border-radius: 8px;"
               " font-size: 13px; padding: 6px 18px; }"
               " QPushButton[look=\"blue\"]:hover { background: #1D4ED8; }"
               " QPushButton[look=\"green\"] { background: #059669; color: white; border: none; "
               "border-radius: 8px;"
               " font-size: 13px; padding: 6px 18px; }"
               " QPushButton[look=\"green\"]:hover { background: #047857; }"
               " QPushButton[look=\"plain\"] { background: white; color: #64748B; border: 1px solid #E2E8F0;"
               " border-radius: 8px; font-size: 13px; padding: 6px 18px; }"
               " QPushButton[look=\"plain\"]:hover { color: #2563EB; background: #EFF6FF; border: 1px solid "
               "#DBEAFE; }"
               " QPushButton[look=\"eye\"] { background: #F8F9FD; border: 1px solid #E2E8F0; border-radius: "
               "8px; }"
               " QPushButton[look=\"eye\"]:checked { background: #EFF6FF; border: 1px solid #BFDBFE; }"
               " QFrame[box=\"info\"] { background: #F8F9FD; border: 1px solid #E2E8F0; border-radius: 8px; }"
               " QFrame[box=\"tile\"] { background: #F8F9FD; border: 1px solid #E2E8F0; border-radius: 10px; "
               "}"
               " QFrame[box=\"warn\"] { background: rgba(37,99,235,0.08); border: none; border-radius: 8px; "
               "}")
        .arg(field_families());
}

// An information box of caption and value rows.
// `values`, when given, receives the value labels in the order of the rows.
QFrame* info_box(const std::vector<std::pair<QString, QString>>& rows, int wrapped_row = -1,
                 std::vector<QLabel*>* values = nullptr) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        // Aligned to the top so that the caption stays beside the first line when its value wraps
        // over several.
        grid->addWidget(plain_label(rows[i].first, FSM(), FAINT), i, 0, Qt::AlignTop);
        QLabel* value = plain_label(rows[i].second, FSM(), GREY);
        // The default of -1 equals no row index, so no value wraps. database_card() passes 1 for
        // its file box, which lets the long folder path in the second row break.
        value->setWordWrap(i == wrapped_row);
        grid->addWidget(value, i, 1);
        // The labels still belong to the box. A caller that keeps these pointers may use them only
        // while the box lives.
        if (values != nullptr) {
            values->push_back(value);
        }
    }
    grid->setColumnStretch(1, 1);
    return styled_box("info", QMargins(10, 6, 10, 6), grid);
}

}  // namespace

// ---- texts

QString db_file_text(const QString& db_path) {
    // For D:/shop/data.db this gives data.db; the folder is shown separately by db_folder_text().
    return QFileInfo(db_path).fileName();
}

QString db_folder_text(const QString& db_path) {
    // Takes whichever separator comes last, as a path may mix both kinds. lastIndexOf() gives -1
    // for a missing one, so the larger value is right in each case: C:\shop/data.db has them at 2
    // and 7, is cut at 7 and gives C:\shop.
    const qsizetype cut =
        std::max(db_path.lastIndexOf(QLatin1Char('/')), db_path.lastIndexOf(QLatin1Char('\\')));
    // A bare file name has no folder part, so a fixed text is shown in place of an empty value.
    if (cut < 0) {
        return QStringLiteral("نفس مجلد البرنامج");
    }
    // For /data.db the cut is at 0, and left(0) would be empty; keeping one character shows the
    // root folder as /.
    return cut == 0 ? db_path.left(1) : db_path.left(cut);
}

QString last_backup_text(const std::optional<QDateTime>& newest) {
    // An empty optional means that there is no backup to date, and the label then says so in
    // words.
    return newest ? newest->toString(QStringLiteral("yyyy-MM-dd  HH:mm")) : QStringLiteral("لا توجد نسخ بعد");
}

QString backup_count_text(int kept) {
    // Shows how much of the limit is used: with 3 kept copies the text is 3, a slash and the value
    // of MAX_BACKUPS.
    return QStringLiteral("%1/%2").arg(kept).arg(BackupManager::MAX_BACKUPS);
}

// ---- page

void SettingsPage::show_backups() {
    // The labels exist only once database_card() has run. It sets both together, so this one test
    // covers backup_kept_ as well.
    if (backup_last_ == nullptr) {
        return;
    }
    const BackupManager& backups = shell_.backup_manager();
    backup_last_->setText(last_backup_text(backups.last_backup_date()));
    backup_kept_->setText(backup_count_text(static_cast<int>(backups.list_backups().size())));
}

void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Backups can be made or removed while the page is out of sight, so the date and the count are
    // read again whenever it is shown.
    guarded(shell_, [this] { show_backups(); });
}

SettingsPage::SettingsPage(Shell& shell, QWidget* parent) : QWidget(parent), shell_(shell) {
    setObjectName(QStringLiteral("settings_page"));
    // A QWidget subclass does not paint a style sheet background on its own; without this
    // attribute the page colour in page_style() would have no effect.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(page_style());
    // The click handlers of the cards reach both helpers through this page when they run, so the
    // helpers must live as long as the page does.
    store_identity_ = std::make_unique<StoreIdentity>(shell_, store_fields_);
    backup_commands_ = std::make_unique<BackupCommands>(shell_);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(16, 12, 16, 12);
    frame->setSpacing(10);
    frame->addWidget(build_section_bar());
    // Must exist before section_page() is called, as that function adds each new section to it.
    _settings_section_stack = new QStackedWidget(this);
    _settings_section_stack->setObjectName(QStringLiteral("_settings_section_stack"));
    frame->addWidget(_settings_section_stack, 1);

    // The order of these two calls fixes the section numbers: settings become 0 and about becomes
    // 1, the same order as the titles in build_section_bar().
    build_settings_section(section_page());
    build_about_section(section_page());
    // Also gives the buttons their first look; until this call they have neither the chosen nor
    // the plain style.
    select_section(0);
}

// Defined here, where StoreIdentity and BackupCommands are complete types, because a unique_ptr
// needs the full type to delete what it holds.
SettingsPage::~SettingsPage() = default;

QWidget* SettingsPage::build_section_bar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Together with the stretch after the loop, this keeps the buttons in the middle of the bar at
    // any width.
    row->addStretch();
    const QStringList titles = {QStringLiteral("الإعدادات"), QStringLiteral("حول البرنامج")};
    for (int index = 0; index < 2; ++index) {
        auto* button = new QPushButton(titles.at(index));
        button->setObjectName(QStringLiteral("btn_section_%1").arg(index));
        button->setMinimumHeight(36);
        button->setAutoDefault(false);
        button->setCursor(Qt::PointingHandCursor);
        // index is captured by value, so each button keeps its own number after the loop has
        // ended.
        connect(button, &QPushButton::clicked, this, [this, index] { select_section(index); });
        row->addWidget(button);
        _settings_section_buttons[index] = button;
    }
    row->addStretch();
    return bar;
}

// Adds an empty scrolling section to the stack and returns its column for the caller to fill. Each
// call takes the next stack index. The widgets are made without a parent and get one from
// setWidget() and addWidget().
QVBoxLayout* SettingsPage::section_page() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content follows the width of the view, so with the horizontal bar off, texts wrap to fit
    // and only the height scrolls.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 18);
    column->setSpacing(8);
    // The column is already set on the content here; QScrollArea expects the layout before
    // setWidget(), while widgets may still be added to the column later.
    scroll->setWidget(content);
    _settings_section_stack->addWidget(scroll);
    return column;
}

// Expects 0 or 1. Both buttons are styled again each time, so the earlier choice need not be
// remembered.
void SettingsPage::select_section(int index) {
    _settings_section_stack->setCurrentIndex(index);
    for (int i = 0; i < 2; ++i) {
        _settings_section_buttons[i]->setStyleSheet(i == index ? CHOSEN_SECTION_LOOK : PLAIN_SECTION_LOOK);
    }
}

// The two cards of a row have the same stretch and share the width. Under the window's
// right-to-left direction the first card of each row stands on the right.
void SettingsPage::build_settings_section(QVBoxLayout* column) {
    QHBoxLayout* first = row_layout(8);
    first->addWidget(store_card(), 1);
    first->addWidget(contributed_card(SettingsCard::Finance, QStringLiteral("الإعدادات المالية")), 1);
    column->addLayout(first);
    QHBoxLayout* second = row_layout(8);
    second->addWidget(contributed_card(SettingsCard::Advisor, QStringLiteral("مستشار الذكاء الاصطناعي")), 1);
    second->addWidget(database_card(), 1);
    column->addLayout(second);
    // Takes up the spare height, so the cards stay at the top and are not pulled apart in a tall
    // window.
    column->addStretch();
}

// The shell answers null when no factory is registered for the card. An empty card with the given
// title then fills the place, so the neighbouring card keeps its half of the row. The title is
// used in that case only.
QWidget* SettingsPage::contributed_card(SettingsCard which, const QString& title) {
    if (QWidget* card = shell_.build_settings_card(which, nullptr)) {
        return card;
    }
    return settings_card(title, 8);
}

QWidget* SettingsPage::store_card() {
    // MainWindow::db() throws when the database is closed, so the page can be built only while it
    // is open.
    DB& db = shell_.db();
    Card* card = settings_card(QStringLiteral("بيانات المتجر"), 8);
    QVBoxLayout* box = card->layout();

    QHBoxLayout* logo_row = row_layout(10);
    logo_row->setAlignment(Qt::AlignTop);
    auto* preview = new QLabel;
    preview->setObjectName(QStringLiteral("lbl_logo_prev"));
    preview->setTextFormat(Qt::PlainText);
    preview->setFixedSize(80, 80);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFont(theme_font(FONT_FAMILY, 22, QFont::Bold));
    preview->setStyleSheet(QStringLiteral(
        "border: 2px solid #DBEAFE; border-radius: 12px; background: #F8F9FD; color: #2563EB;"));
    const QString logo_path = db.get(settings_key::logo_path, QString());
    // An empty path, a missing file and a folder all lead to the letter shown in place of a logo.
    if (!logo_path.isEmpty() && QFileInfo(logo_path).isFile()) {
        // The label is 80 wide with a 2 px border on each side, which leaves 80 - 2 * 2 = 76 for
        // the picture. Keeping the proportions, a logo of 200 by 100 becomes 76 by 38. A file that
        // cannot be read as a picture gives a null pixmap; it is not scaled, and the preview stays
        // blank.
        const QPixmap picture = QPixmap::fromImage(read_picture(logo_path));
        preview->setPixmap(picture.isNull()
                               ? QPixmap()
                               : picture.scaled(76, 76, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        preview->setText(QStringLiteral("ن"));
    }
    // Stored in store_fields_, the set that the constructor passes to StoreIdentity, which does
    // the upload and the saving.
    store_fields_.lbl_logo_prev = preview;
    logo_row->addWidget(preview, 0, Qt::AlignTop);
    QPushButton* upload = action_button(QStringLiteral("رفع الشعار"), "plain");
    connect(upload, &QPushButton::clicked, this, guard(shell_, [this] { store_identity_->_upload_logo(); }));
    logo_row->addWidget(upload, 0, Qt::AlignTop);
    logo_row->addStretch();
    box->addLayout(logo_row);

    store_fields_.txt_sname = text_field("txt_sname", QStringLiteral("اسم المتجر أو الشركة..."), 32);
    store_fields_.txt_sname->setText(db.get(settings_key::store_name, QString()));
    // Enter in the name field runs the same save as the button below.
    connect(store_fields_.txt_sname, &QLineEdit::returnPressed, this,
            guard(shell_, [this] { store_identity_->_save_store(); }));
    box->addWidget(store_fields_.txt_sname);
    store_fields_.txt_sphone = text_field("txt_sphone", QStringLiteral("رقم الهاتف..."), 32);
    store_fields_.txt_sphone->setText(db.get(settings_key::store_phone, QString()));
    box->addWidget(store_fields_.txt_sphone);

    QHBoxLayout* save_row = row_layout(6);
    save_row->addStretch();
    QPushButton* save = action_button(QStringLiteral("حفظ"), "blue");
    save->setObjectName(QStringLiteral("btn_save_store"));
    connect(save, &QPushButton::clicked, this, guard(shell_, [this] { store_identity_->_save_store(); }));
    save_row->addWidget(save);
    box->addLayout(save_row);
    return card;
}

QWidget* SettingsPage::database_card() {
    // The path is read once. It stays right after the database is released and reopened, because
    // MainWindow::reopen_database() opens the same path again.
    const QString db_path = shell_.db().path();
    const BackupManager& backups = shell_.backup_manager();
    Card* card = settings_card(QStringLiteral("قاعدة البيانات"), 8);
    QVBoxLayout* box = card->layout();

    QFrame* file_box = info_box({{QStringLiteral("📁 الملف:"), db_file_text(db_path)},
                                 {QStringLiteral("📍 المسار:"), db_folder_text(db_path)}},
                                1);
    file_box->setObjectName(QStringLiteral("db_info_box"));
    box->addWidget(file_box);
    QHBoxLayout* exports = row_layout(6);
    exports->addStretch();
    QPushButton* csv = action_button(QStringLiteral("تصدير CSV"), "plain");
    connect(csv, &QPushButton::clicked, this, guard(shell_, [this] {
                // The component is looked up at each click and may not be built, in which case the
                // click does nothing. Inside the handler, exports is this component and not the
                // row layout of the same name outside.
                if (LedgerExportComponent* exports = shell_.registry().ledger_export) {
                    exports->_export_csv();
                }
            }));
    QPushButton* excel = action_button(QStringLiteral("تصدير Excel"), "plain");
    connect(excel, &QPushButton::clicked, this, guard(shell_, [this] {
                if (LedgerExportComponent* exports = shell_.registry().ledger_export) {
                    exports->_export_excel();
                }
            }));
    exports->addWidget(csv);
    exports->addWidget(excel);
    box->addLayout(exports);

    box->addWidget(new GDiv);
    box->addWidget(new STtl(QStringLiteral("النسخ الاحتياطي"), QString()));
    // Receives the value labels in row order, so at(0) is the date and at(1) the count. Moving the
    // rows below means changing these indices too.
    std::vector<QLabel*> backup_values;
    QFrame* backup_box =
        info_box({{QStringLiteral("📅 آخر نسخة:"), last_backup_text(backups.last_backup_date())},
                  {QStringLiteral("🗂️ المحفوظة:"),
                   backup_count_text(static_cast<int>(backups.list_backups().size()))}},
                 -1, &backup_values);
    backup_box->setObjectName(QStringLiteral("backup_info_box"));
    // Kept for show_backups(), which writes new texts into these labels without building the card
    // again.
    backup_last_ = backup_values.at(0);
    backup_kept_ = backup_values.at(1);
    box->addWidget(backup_box);
    QHBoxLayout* backup_row = row_layout(6);
    backup_row->addStretch();
    QPushButton* backup_now = action_button(QStringLiteral("نسخ احتياطي"), "blue");
    // The labels are refreshed right after the backup, since the page is already visible and no
    // show event will follow. If the backup throws, the refresh is skipped.
    connect(backup_now, &QPushButton::clicked, this, guard(shell_, [this] {
                backup_commands_->_manual_backup();
                show_backups();
            }));
    QPushButton* restore = action_button(QStringLiteral("استعادة"), "plain");
    connect(restore, &QPushButton::clicked, this,
            guard(shell_, [this] { backup_commands_->_restore_backup(); }));
    QPushButton* open_folder = action_button(QStringLiteral("فتح المجلد"), "plain");
    connect(open_folder, &QPushButton::clicked, this,
            guard(shell_, [this] { backup_commands_->_open_backup_dir(); }));
    backup_row->addWidget(backup_now);
    backup_row->addWidget(restore);
    backup_row->addWidget(open_folder);
    box->addLayout(backup_row);

    box->addWidget(new GDiv);
    box->addWidget(new STtl(QStringLiteral("إعدادات الطابعة"), QString()));
    box->addWidget(_sl(QStringLiteral("إعدادات الطباعة — أبعاد الورق وعدد النسخ.")));
    QPushButton* printer = action_button(QStringLiteral("فتح إعدادات الطابعة"), "blue");
    connect(printer, &QPushButton::clicked, this, guard(shell_, [this] {
                // Looked up at click time like the exports above; without a printer settings
                // component the button has no effect.
                if (PrinterSettingsComponent* settings = shell_.registry().printer_settings) {
                    settings->_open_printer_settings();
                }
            }));
    box->addWidget(printer);
    return card;
}

void SettingsPage::build_about_section(QVBoxLayout* column) {
    auto* head = new QWidget;
    // Of the 100 px, the margins take 20 and the two gaps 12, which leaves 68 for the three lines
    // of text. A larger font or another line needs a greater height.
    head->setFixedHeight(100);
    auto* head_column = new QVBoxLayout(head);
    head_column->setContentsMargins(0, 10, 0, 10);
    head_column->setSpacing(6);
    QLabel* name = plain_label(APP_NAME, theme_font(FONT_FAMILY, 26, QFont::Bold), DARK);
    // Both values go into one arg() call, so a percent sign inside the version could not be taken
    // for the second placeholder.
    QLabel* version = plain_label(QStringLiteral("الإصدار  %1  ·  %2").arg(APP_VERSION, APP_YEAR),
                                  theme_font(FONT_FAMILY, 13), BLUE);
    QLabel* tagline = plain_label(QStringLiteral("نظام إدارة المحلات التجارية الصغيرة والمتوسطة"),
                                  theme_font(FONT_FAMILY, 12), GREY);
    for (QLabel* line : {name, version, tagline}) {
        line->setAlignment(Qt::AlignCenter);
        head_column->addWidget(line);
    }
    column->addWidget(head);

    Card* about = settings_card(QStringLiteral("عن النظام"), 14);
    // The label is set to rich text, so both pieces are escaped and only the bold tag written here
    // acts as markup.
    auto* paragraph = new QLabel(
        QStringLiteral("<b style=\"color: #2563EB;\">%1</b>%2")
            .arg(html_escape(APP_NAME),
                 html_escape(QStringLiteral(
                     " هو نظام إداري متكامل مصمم خصيصاً لإدارة المحلات التجارية الصغيرة والمتوسطة بكفاءة عالية"
                     " وسهولة استخدام مثلى. يوفر النظام أدوات شاملة لمتابعة المبيعات والمصاريف يومياً، وإدارة"
                     " المخزون، ومراقبة الأرباح وتحليلها، إضافة إلى مستشار ذكاء اصطناعي متخصص."))));
    paragraph->setObjectName(QStringLiteral("about_text"));
    paragraph->setTextFormat(Qt::RichText);
    paragraph->setWordWrap(true);
    paragraph->setStyleSheet(QStringLiteral("font-size: 14px; color: #1E3A5F; background: transparent;"));
    about->layout()->addWidget(paragraph);
    column->addWidget(about);

    Card* features = settings_card(QStringLiteral("المزايا الرئيسية"), 14);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // Each row holds a glyph, a title and a description. They are plain char strings, so they pass
    // through fromUtf8() below to keep the Arabic text and the symbols intact.
    const char* const tiles[][3] = {
        {"📊", "لوحة تحكم تفاعلية", "متابعة مباشرة لجميع المؤشرات المالية اليومية مع رسوم بيانية"},
        {"🔐", "قاعدة بيانات محلية", "آمنة — جميع بياناتك محفوظة على جهازك دون الحاجة للإنترنت"},
        {"📦", "إدارة دقيقة للمخزون", "تتبع الأصناف والكميات والقيم مع حساب الفارق الشهري"},
        {"🤖", "مستشار ذكاء اصطناعي", "نصائح تسويقية وتجارية مدعومة بأحدث تقنيات الذكاء الاصطناعي"},
        {"🔒", "نظام أمان متكامل", "تسجيل دخول آمن مع دعم إدارة مستخدمين متعددين"},
        {"📈", "تحليلات بصرية", "رسوم بيانية للمبيعات والأرباح والاتجاهات الأسبوعية"},
    };
    // The bound must match the number of rows in tiles; a larger one would read past the end of
    // the array.
    for (int i = 0; i < 6; ++i) {
        auto* tile_row = new QHBoxLayout;
        tile_row->setSpacing(8);
        QLabel* glyph = plain_label(QString::fromUtf8(tiles[i][0]), theme_font(FONT_FAMILY, 20), DARK);
        // A fixed width makes the titles start at the same place in each tile, whatever the width
        // of the glyph.
        glyph->setFixedWidth(32);
        glyph->setAlignment(Qt::AlignCenter);
        tile_row->addWidget(glyph);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(
            plain_label(QString::fromUtf8(tiles[i][1]), theme_font(FONT_FAMILY, 12, QFont::Bold), DARK));
        QLabel* description = plain_label(QString::fromUtf8(tiles[i][2]), FSM(), GREY);
        description->setWordWrap(true);
        words->addWidget(description);
        tile_row->addLayout(words, 1);
        QFrame* tile = styled_box("tile", QMargins(10, 6, 10, 6), tile_row);
        tile->setObjectName(QStringLiteral("feature_tile"));
        // Fills the grid two to a row: tile 3 goes to row 1, column 1, and tile 5 to row 2, column
        // 1.
        grid->addWidget(tile, i / 2, i % 2);
    }
    features->layout()->addLayout(grid);
    column->addWidget(features);
    column->addStretch();
}

// Has the signature of a PageFactory, so it can be entered for a stack slot. The page belongs to
// the parent it is given.
QWidget* _pg_settings(Shell& shell, QWidget* parent) {
    return new SettingsPage(shell, parent);
}

// Gives only an empty, named widget, as the about text itself is built by build_about_section()
// inside the settings page. The shell parameter is there to fit PageFactory.
QWidget* _pg_about(Shell& /*shell*/, QWidget* parent) {
    auto* placeholder = new QWidget(parent);
    placeholder->setObjectName(QStringLiteral("about_placeholder"));
    return placeholder;
}

}  // namespace nuvra
