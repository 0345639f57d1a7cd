#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "ui/dialog_looks.h"
#include "ui/stylesheet.h"

using namespace nuvra;

namespace {

// The screens of a shop's counter PCs, side by side: 1100 x 680, 1366 x 768 and 1920 x 1080.
const char* const SCREENS = R"({"screens": [
    {"name": "small", "x": 0, "y": 0, "width": 1100, "height": 680},
    {"name": "laptop", "x": 1100, "y": 0, "width": 1366, "height": 768},
    {"name": "desktop", "x": 2466, "y": 0, "width": 1920, "height": 1080}]})";

QScreen* screen_named(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name) {
            return screen;
        }
    }
    qFatal("no screen %s", qPrintable(name));
}

}  // namespace

class TestDialogLooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An input dialog over a window with the program's style sheet, as the restore's list opens.
    void input_dialog_buttons_are_readable() {
        install_dialog_looks();
        QWidget window;
        window.setStyleSheet(GSS());
        window.resize(800, 600);
        window.show();
        QInputDialog dialog(&window);
        dialog.setLabelText(QStringLiteral("النسخ الاحتياطية المتاحة (الأحدث أولاً):"));
        dialog.setComboBoxItems({QStringLiteral("2026-03-16  10:00:00")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* button : buttons) {
            const QImage face = button->grab().toImage();
            // A point of the face away from the text and the border. Near-black faces were the fault;
            // light faces and the blue default button both read well.
            const QColor colour = face.pixelColor(6, face.height() / 2);
            QVERIFY2(colour.lightness() > 100,
                     qPrintable(button->text() + QStringLiteral(": ") + colour.name()));
        }
    }

    // Qt's own dialogs and the program's dialogs, opened from the window, from a dialog of the window
    // (as the report dialogs open their save dialogs and their preview) and from a dialog of that one.
    void every_dialog_has_the_light_face_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("depth");
        for (const char* kind : {"file", "message", "plain"}) {
            for (int depth : {0, 1, 2}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 at depth %2").arg(QLatin1String(kind)).arg(depth)))
                    << QString::fromLatin1(kind) << depth;
            }
        }
    }
    void every_dialog_has_the_light_face() {
        QFETCH(QString, kind);
        QFETCH(int, depth);
        install_dialog_looks();
        QWidget window;
        window.setStyleSheet(GSS());
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Each dialog belongs to its opener, the first to the window.
        QWidget* parent = &window;
        for (int i = 0; i < depth; ++i) {
            // The program's own dialogs carry the style sheet themselves.
            auto* opener = new QDialog(parent);
            opener->setStyleSheet(GSS());
            opener->resize(600, 400);
            opener->show();
            parent = opener;
        }
        QDialog* dialog = nullptr;
        if (kind == QStringLiteral("file")) {
            auto* files = new QFileDialog(parent, QStringLiteral("حفظ التقرير"));
            files->setOption(QFileDialog::DontUseNativeDialog);
            files->setAcceptMode(QFileDialog::AcceptSave);
            dialog = files;
        } else if (kind == QStringLiteral("message")) {
            dialog = new QMessageBox(QMessageBox::Information, QStringLiteral("تم"),
                                     QStringLiteral("تم حفظ التقرير"), QMessageBox::Ok, parent);
        } else {
            dialog = new QDialog(parent);
            dialog->setStyleSheet(GSS());
            dialog->resize(400, 300);
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QImage face = dialog->grab().toImage();
        // A corner inside the dialog's frame, where no part of it lies.
        const QColor colour = face.pixelColor(3, face.height() - 3);
        QVERIFY2(colour.lightness() > 200, qPrintable(colour.name()));
    }

    // A new user's first file dialog (no size saved from an earlier one) and a dialog that asks for
    // more than a small screen has, each opened over a window on each screen.
    void every_dialog_fits_its_screen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("kind");
        for (const char* screen : {"small", "laptop", "desktop"}) {
            for (const char* kind : {"file", "tall"}) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 on %2").arg(QLatin1String(kind), QLatin1String(screen))))
                    << QString::fromLatin1(screen) << QString::fromLatin1(kind);
            }
        }
    }
    void every_dialog_fits_its_screen() {
        QFETCH(QString, screen);
        QFETCH(QString, kind);
        install_dialog_looks();
        QScreen* shown_on = screen_named(screen);
        const QRect room = shown_on->availableGeometry();
        QWidget window;
        window.setScreen(shown_on);
        window.setStyleSheet(GSS());
        window.setGeometry(room.adjusted(0, 30, 0, 0));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QDialog* dialog = nullptr;
        if (kind == QStringLiteral("file")) {
            auto* files = new QFileDialog(&window, QStringLiteral("اختر الشعار"), QString(),
                                          QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
            files->setOption(QFileDialog::DontUseNativeDialog);
            files->setFileMode(QFileDialog::ExistingFile);
            dialog = files;
        } else {
            dialog = new QDialog(&window);
            dialog->setMinimumSize(400, 300);
            dialog->resize(2000, 1200);
        }
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY2(room.contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(dialog->frameGeometry().x())
                                .arg(dialog->frameGeometry().y())
                                .arg(dialog->frameGeometry().width())
                                .arg(dialog->frameGeometry().height())));
    }
};

// The tests run on the offscreen platform with the three screens.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(SCREENS) < 0) {
        qFatal("cannot write the screens");
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    QApplication app(argc, argv);
    TestDialogLooks test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialog_looks.moc"
