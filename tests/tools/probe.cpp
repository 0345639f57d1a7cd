// The real window driven by a script, for looking at pages and reading their texts:
//
//   nuvra_probe DB --now YYYY-MM-DDTHH:MM:SS --user NAME [--script FILE] [--size WxH] [--timeout S]
//               [--print-dir DIR]
//
// The window is built from program_components() on the database file DB, with a clock that stands at
// --now until a `clock` line moves it, the fake platform of the tests (nothing is printed, played or
// opened) and NAME signed in without the sign-in dialog. With --print-dir every job that the program's
// print controller hands to the printer is written into DIR as `<seq>_<document name>.bin` (seq from 1,
// in the order the jobs arrive). The program folder is DB's folder. Script
// lines, one command each ('#' starts a comment):
//
//   wait MS                       let the program run for MS milliseconds
//   clock ISO                     set the clock
//   nav N                         navigate to stack slot N
//   key SEQ                       a key sequence (for example Ctrl+S, F5, Return) to the focused widget
//   click NAME|TEXT               a widget of the open dialog, else of the window, by object name or text
//   set NAME TEXT                 a field, combo box, text editor, spin box or check box (true/false)
//   cell NAME ROW COL [TEXT]      print a table cell, or type TEXT into it
//   dump [NAME...]                visible texts of the window (or the named widgets), one per line
//   shot FILE                     a PNG of the open dialog, else of the window
//   rect NAME|TEXT                the widget's rectangle in window coordinates and the part of it that
//                                 its ancestors leave visible: NAME<TAB>rect<TAB>x,y WxH<TAB>visible x,y WxH
//   drag NAME|TEXT DX DY          a finger drag from the widget's centre: press, moves over 300 ms,
//                                 release; the next line runs once a scrolling it started has settled
//                                 (the offscreen platform's screen is 800×600: a drag or a tap
//                                 further right or lower goes astray there; run under xvfb-run)
//   modal dump|shot FILE|set NAME TEXT|click NAME|TEXT   the same on the open modal dialog only
//
// A command runs from the event loop, also while a modal dialog opened by an earlier command (or by the
// window's construction) is waiting for an answer. Exit status 0 after the last line; 2 for a bad
// command line or script line, a widget not found, or the time-out. It ends without closing the window,
// so the close sequence does not run.

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScroller>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/program_components.h"
#include "core/config.h"
#include "core/database.h"
#include "core/errorlog.h"
#include "fake_platform.h"
#include "fixtures.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "ui/notif.h"
#include "ui/theme.h"
#include "ui/widgets.h"

using namespace nuvra;

namespace {

QTextStream out(stdout);

[[noreturn]] void fail(const QString& message) {
    out.flush();
    std::fprintf(stderr, "nuvra_probe: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(2);
}

QString one_line(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString name_of(const QObject* object) {
    return object->objectName().isEmpty() ? QStringLiteral("-") : object->objectName();
}

// Visible and not covered by another widget (the launch screen covers the pages and the top bar).
bool shown(QWidget* widget) {
    if (!widget->isVisible() || widget->visibleRegion().isEmpty()) {
        return false;
    }
    QWidget* top = widget->window();
    QWidget* hit = top->childAt(widget->mapTo(top, widget->rect().center()));
    return hit == nullptr || hit == widget || widget->isAncestorOf(hit) || hit->isAncestorOf(widget);
}

QString table_text(const QTableWidget* table) {
    QStringList header;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    QStringList rows = {header.join(QStringLiteral(" | "))};
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem* item = table->item(r, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return rows.join(QStringLiteral(" || "));
}

// The text a user reads on a widget of a kind the dump shows; no value for other kinds.
std::optional<std::pair<QString, QString>> reading(QWidget* widget) {
    if (auto* kpi = qobject_cast<KPI*>(widget)) {
        const auto text = [kpi](const char* part) {
            auto* label = kpi->findChild<QLabel*>(QString::fromLatin1(part));
            return label ? label->text() : QString();
        };
        return std::pair{QStringLiteral("kpi"), text("kpi_title") + QStringLiteral(" = ") +
                                                    text("kpi_value") + QStringLiteral(" / ") +
                                                    text("kpi_note")};
    }
    if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        return std::pair{QStringLiteral("table"), table_text(table)};
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items << combo->itemText(i);
        }
        return std::pair{QStringLiteral("combo"), combo->currentText() + QStringLiteral(" [") +
                                                      items.join(QStringLiteral(", ")) + QLatin1Char(']')};
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return std::pair{QStringLiteral("field"), field->text()};
    }
    if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) {
        return std::pair{QStringLiteral("text"), editor->toPlainText()};
    }
    if (auto* editor = qobject_cast<QTextEdit*>(widget)) {
        return std::pair{QStringLiteral("text"), editor->toPlainText()};
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        return std::pair{QStringLiteral("spin"), spin->text()};
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        return std::pair{
            QStringLiteral("check"),
            check->text() + (check->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]"))};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return std::pair{QStringLiteral("button"),
                         button->text() + (button->isEnabled() ? QString() : QStringLiteral(" (disabled)"))};
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) {
            return std::nullopt;
        }
        return std::pair{QStringLiteral("label"), label->text()};
    }
    return std::nullopt;
}

void dump_widget(QWidget* widget) {
    if (const auto read = reading(widget)) {
        out << name_of(widget) << '\t' << read->first << '\t' << one_line(read->second) << '\n';
    }
}

void dump_all(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // A tile's own labels are read with the tile.
        if (!shown(widget) || qobject_cast<KPI*>(widget->parentWidget()) ||
            (widget->parentWidget() && qobject_cast<KPI*>(widget->parentWidget()->parentWidget()))) {
            continue;
        }
        dump_widget(widget);
    }
}

// Writes every job into a folder, numbered in the order the jobs arrive (from print threads too).
class FilePrinter final : public platform::RawPrinter {
public:
    explicit FilePrinter(QString dir) : dir_(std::move(dir)) {}
    QString default_printer() override { return QStringLiteral("Probe"); }
    QStringList printers() override { return {QStringLiteral("Probe")}; }
    void print_raw(const QString& /*printer*/, const QString& document, const QByteArray& bytes) override {
        std::lock_guard lock(mutex_);
        QFile file(QDir(dir_).filePath(QStringLiteral("%1_%2.bin").arg(++count_).arg(document)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
        }
    }

private:
    std::mutex mutex_;
    QString dir_;
    int count_ = 0;
};

// The fake platform, with its printer replaced by a FilePrinter when a folder is given.
class ProbePlatform final : public platform::Platform {
public:
    explicit ProbePlatform(const QString& print_dir) {
        if (!print_dir.isEmpty()) {
            files_ = std::make_unique<FilePrinter>(print_dir);
        }
    }
    platform::RawPrinter& printer() override {
        return files_ ? static_cast<platform::RawPrinter&>(*files_) : fake_.printer();
    }
    platform::SoundPlayer& sound() override { return fake_.sound(); }
    platform::Desktop& desktop() override { return fake_.desktop(); }
    platform::Process& process() override { return fake_.process(); }
    platform::TitleBar& title_bar() override { return fake_.title_bar(); }
    platform::SecretStore& secrets() override { return fake_.secrets(); }

private:
    testing::FakePlatform fake_;
    std::unique_ptr<FilePrinter> files_;
};

QString rect_text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The widget's rectangle in its window's coordinates, and the part of it that every ancestor's own
// rectangle leaves.
std::pair<QRect, QRect> window_rect(QWidget* widget) {
    QWidget* top = widget->window();
    const QRect whole(widget->mapTo(top, QPoint(0, 0)), widget->size());
    QRect visible = whole;
    for (QWidget* ancestor = widget->parentWidget(); ancestor != nullptr;
         ancestor = ancestor->parentWidget()) {
        visible &= QRect(ancestor->mapTo(top, QPoint(0, 0)), ancestor->size());
        if (ancestor == top) {
            break;
        }
    }
    return {whole, visible.isValid() ? visible : QRect(whole.topLeft(), QSize(0, 0))};
}

// The scroller that a drag pressed on `widget` would move, if any.
QScroller* scroller_under(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (QScroller::hasScroller(at)) {
            return QScroller::scroller(at);
        }
    }
    return nullptr;
}

class Probe : public QObject {
public:
    Probe(QStringList lines, testing::FakeClock& clock) : lines_(std::move(lines)), clock_(clock) {}

    void start() {
        QTimer::singleShot(0, this, [this] { step(); });
    }
    void set_window(MainWindow* window) { window_ = window; }

private:
    // Schedules the next line before running this one, so that a line that opens a modal dialog does
    // not stop the script: the next line runs inside the dialog's own event loop.
    void step() {
        while (next_ < lines_.size()) {
            const QString line = lines_.at(next_++).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString command = words.takeFirst();
            if (command == QStringLiteral("drag")) {
                // The drag schedules the next line itself, once its moves are over.
                if (words.size() < 3) {
                    fail(QStringLiteral("drag needs NAME DX DY in: ") + line);
                }
                const int dy = number(words.takeLast(), line);
                const int dx = number(words.takeLast(), line);
                drag(find(scope(line), words.join(QLatin1Char(' ')), line), dx, dy);
                return;
            }
            const int delay = command == QStringLiteral("wait") ? number(words.value(0), line) : 0;
            QTimer::singleShot(delay, this, [this] { step(); });
            run(command, words, line);
            return;
        }
        // Ends at once: a close would run the close sequence, whose questions nobody answers here.
        out.flush();
        std::fflush(stdout);
        std::_Exit(0);
    }

    static int number(const QString& text, const QString& line) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok) {
            fail(QStringLiteral("not a number in: ") + line);
        }
        return value;
    }

    MainWindow& window(const QString& line) {
        if (window_ == nullptr) {
            fail(QStringLiteral("the window is not built yet for: ") + line);
        }
        return *window_;
    }

    static QWidget* modal() { return QApplication::activeModalWidget(); }

    // The open dialog, else the window.
    QWidget* scope(const QString& line) { return modal() ? modal() : &window(line); }

    static QWidget* find(QWidget* root, const QString& key, const QString& line) {
        if (root->objectName() == key) {
            return root;
        }
        QWidget* by_text = nullptr;
        for (QWidget* widget : root->findChildren<QWidget*>()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (widget->objectName() == key) {
                return widget;
            }
            if (by_text == nullptr) {
                const auto read = reading(widget);
                if (read && (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget)) &&
                    read->second.trimmed() == key.trimmed()) {
                    by_text = widget;
                }
            }
        }
        if (by_text == nullptr) {
            fail(QStringLiteral("no visible widget named or reading \"%1\" for: %2").arg(key, line));
        }
        return by_text;
    }

    static void click(QWidget* widget) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (!button->isEnabled()) {
                fail(QStringLiteral("the button is disabled: ") + button->text());
            }
            button->click();
            return;
        }
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }

    static void set(QWidget* widget, const QString& text, const QString& line) {
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            // As typed (textEdited runs), but any script, not only what a key press can make.
            field->selectAll();
            field->insert(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const int index = combo->findText(text);
            if (index < 0 && !combo->isEditable()) {
                fail(QStringLiteral("the combo box has no item \"%1\" for: %2").arg(text, line));
            }
            if (index >= 0) {
                combo->setCurrentIndex(index);
            } else {
                combo->setCurrentText(text);
            }
        } else if (auto* editor = qobject_cast<QPlainTextEdit*>(widget)) {
            editor->setPlainText(text);
        } else if (auto* editor = qobject_cast<QTextEdit*>(widget)) {
            editor->setPlainText(text);
        } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            spin->setValue(number(text, line));
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            check->setChecked(text == QStringLiteral("true"));
        } else {
            fail(QStringLiteral("cannot set a %1 for: %2")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), line));
        }
    }

    // Press at the centre, twelve moves 25 ms apart to DX, DY, release, all through the window system
    // as the touch screen's left-button events come; then the next line once the scroller under the
    // widget (if any) has come to rest.
    void drag(QWidget* widget, int dx, int dy) {
        QWidget* top = widget->window();
        QWindow* window = top->windowHandle();
        if (window == nullptr) {
            fail(QStringLiteral("the widget's window is not shown"));
        }
        const QPoint from = widget->mapTo(top, widget->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QPointer<QScroller> scroller = scroller_under(widget);
        constexpr int MOVES = 12;
        for (int i = 1; i <= MOVES; ++i) {
            QTimer::singleShot(25 * i, this, [window, from, dx, dy, i] {
                QTest::mouseMove(window, from + QPoint(dx * i / MOVES, dy * i / MOVES));
            });
        }
        QTimer::singleShot(25 * MOVES + 25, this, [this, window, from, dx, dy, scroller] {
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, dy));
            settle(scroller, 0);
        });
    }

    void settle(const QPointer<QScroller>& scroller, int waited) {
        if (scroller && scroller->state() != QScroller::Inactive && waited < 5000) {
            QTimer::singleShot(50, this, [this, scroller, waited] { settle(scroller, waited + 50); });
            return;
        }
        out.flush();
        QTimer::singleShot(0, this, [this] { step(); });
    }

    static void shot(QWidget* widget, const QString& file) {
        if (!widget->grab().save(file)) {
            fail(QStringLiteral("cannot write ") + file);
        }
    }

    void run(const QString& command, QStringList words, const QString& line) {
        const auto rest = [&words](int from) { return words.mid(from).join(QLatin1Char(' ')); };
        if (command == QStringLiteral("wait")) {
            return;
        }
        if (command == QStringLiteral("clock")) {
            const QDateTime time = QDateTime::fromString(words.value(0), Qt::ISODate);
            if (!time.isValid()) {
                fail(QStringLiteral("not a time in: ") + line);
            }
            clock_.set(time);
        } else if (command == QStringLiteral("nav")) {
            window(line)._nav(number(words.value(0), line));
        } else if (command == QStringLiteral("key")) {
            const QKeySequence sequence(words.value(0));
            if (sequence.isEmpty()) {
                fail(QStringLiteral("not a key sequence in: ") + line);
            }
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : scope(line);
            QTest::keySequence(target, sequence);
        } else if (command == QStringLiteral("click")) {
            click(find(scope(line), rest(0), line));
        } else if (command == QStringLiteral("set")) {
            set(find(scope(line), words.value(0), line), rest(1), line);
        } else if (command == QStringLiteral("cell")) {
            auto* table = qobject_cast<QTableWidget*>(find(scope(line), words.value(0), line));
            if (table == nullptr) {
                fail(QStringLiteral("not a table in: ") + line);
            }
            const int row = number(words.value(1), line);
            const int column = number(words.value(2), line);
            if (words.size() > 3) {
                QTableWidgetItem* item = table->item(row, column);
                if (item == nullptr) {
                    item = new QTableWidgetItem;
                    table->setItem(row, column, item);
                }
                item->setText(rest(3));
            } else {
                const QTableWidgetItem* item = table->item(row, column);
                out << name_of(table) << '[' << row << ',' << column << "]\tcell\t"
                    << one_line(item ? item->text() : QString()) << '\n';
            }
        } else if (command == QStringLiteral("dump")) {
            QWidget* root = scope(line);
            if (words.isEmpty()) {
                dump_all(root);
                if (window_ != nullptr && root == window_) {
                    dump_toast();
                }
            } else {
                for (const QString& name : words) {
                    dump_widget(find(root, name, line));
                }
            }
        } else if (command == QStringLiteral("shot")) {
            shot(scope(line), rest(0));
        } else if (command == QStringLiteral("rect")) {
            QWidget* widget = find(scope(line), rest(0), line);
            const auto [whole, visible] = window_rect(widget);
            out << name_of(widget) << "\trect\t" << rect_text(whole) << "\tvisible " << rect_text(visible)
                << '\n';
        } else if (command == QStringLiteral("modal")) {
            QWidget* dialog = modal();
            if (dialog == nullptr) {
                fail(QStringLiteral("no modal dialog is open for: ") + line);
            }
            const QString what = words.value(0);
            if (what == QStringLiteral("dump")) {
                out << name_of(dialog) << "\tdialog\t" << one_line(dialog->windowTitle()) << '\n';
                dump_all(dialog);
            } else if (what == QStringLiteral("shot")) {
                shot(dialog, rest(1));
            } else if (what == QStringLiteral("set")) {
                set(find(dialog, words.value(1), line), rest(2), line);
            } else if (what == QStringLiteral("click")) {
                click(find(dialog, rest(1), line));
            } else {
                fail(QStringLiteral("unknown modal command in: ") + line);
            }
        } else {
            fail(QStringLiteral("unknown command in: ") + line);
        }
        out.flush();
    }

    void dump_toast() {
        NotifBar* toast = window_->notif_bar();
        if (!toast->isVisible()) {
            return;
        }
        const auto text = [toast](const char* part) {
            auto* label = toast->findChild<QLabel*>(QString::fromLatin1(part));
            return label ? label->text() : QString();
        };
        out << "toast\ttoast\t"
            << one_line(text("notif_title") + QStringLiteral(": ") + text("notif_message")) << '\n';
    }

    QStringList lines_;
    qsizetype next_ = 0;
    testing::FakeClock& clock_;
    QPointer<MainWindow> window_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.installEventFilter(new DisableToolTips(&app));
    QApplication::setApplicationName(APP_WORD);
    QApplication::setApplicationVersion(APP_VERSION);
    install_language(app);

    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QStringLiteral("--"))) {
        fail(QStringLiteral(
            "usage: nuvra_probe DB --now ISO --user NAME [--script FILE] [--size WxH] [--timeout S] "
            "[--print-dir DIR]"));
    }
    const QString db_path = QFileInfo(args.takeFirst()).absoluteFilePath();
    QString now_text;
    QString user;
    QString script_path;
    QSize size(1366, 728);
    int timeout_s = 120;
    QString print_dir;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            fail(QStringLiteral("missing value for ") + option);
        }
        const QString value = args.takeFirst();
        if (option == QStringLiteral("--now")) {
            now_text = value;
        } else if (option == QStringLiteral("--user")) {
            user = value;
        } else if (option == QStringLiteral("--script")) {
            script_path = value;
        } else if (option == QStringLiteral("--size")) {
            const QStringList parts = value.split(QLatin1Char('x'));
            size = QSize(parts.value(0).toInt(), parts.value(1).toInt());
        } else if (option == QStringLiteral("--timeout")) {
            timeout_s = value.toInt();
        } else if (option == QStringLiteral("--print-dir")) {
            print_dir = value;
            if (!QDir().mkpath(print_dir)) {
                fail(QStringLiteral("cannot make ") + print_dir);
            }
        } else {
            fail(QStringLiteral("unknown option ") + option);
        }
    }
    const QDateTime now = QDateTime::fromString(now_text, Qt::ISODate);
    if (!now.isValid() || user.isEmpty() || size.isEmpty() || !QFileInfo(db_path).isFile()) {
        fail(QStringLiteral("need an existing DB, --now YYYY-MM-DDTHH:MM:SS and --user NAME"));
    }
    QStringList lines;
    if (!script_path.isEmpty()) {
        QFile script(script_path);
        if (!script.open(QIODevice::ReadOnly | QIODevice::Text)) {
            fail(QStringLiteral("cannot read ") + script_path);
        }
        lines = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
    }

    set_program_dir(QFileInfo(db_path).absolutePath());
    error_log::open(QDir(program_dir()).filePath(ERROR_LOG_FILE));
    testing::FakeClock clock(now);
    ProbePlatform platform(print_dir);
    Probe probe(lines, clock);
    QTimer::singleShot(timeout_s * 1000, [] { fail(QStringLiteral("time-out")); });
    probe.start();

    std::unique_ptr<MainWindow> window;
    try {
        window = std::make_unique<MainWindow>(std::make_unique<DB>(db_path), user, platform, clock,
                                              program_components());
    } catch (const std::exception& failure) {
        fail(QStringLiteral("the window could not be built: ") + QString::fromUtf8(failure.what()));
    }
    probe.set_window(window.get());
    window->resize(size);
    window->show();
    return QApplication::exec();
}
