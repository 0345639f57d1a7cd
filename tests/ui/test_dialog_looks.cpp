#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "ui/dialog_looks.h"
#include "ui/stylesheet.h"

using namespace nuvra;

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
};

QTEST_MAIN(TestDialogLooks)
#include "test_dialog_looks.moc"
