#include <QDialogButtonBox>
#include <QInputDialog>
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
};

QTEST_MAIN(TestDialogLooks)
#include "test_dialog_looks.moc"
