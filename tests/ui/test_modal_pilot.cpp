/*
 * Runs real QMessageBox dialogs through exec() while a ModalPilot is alive, which has to close
 * each one so that the nested event loop ends. Handlers given to its constructor answer the
 * dialogs in order, and problems() returns what went wrong: a dialog without a handler, or a
 * handler whose dialog never came.
 */
#include <QMessageBox>
#include <QTest>

#include "modal.h"

using namespace nuvra::testing;

// The modal helper of the tests: it must never let a dialog hang a test.
class TestModalPilot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void an_unexpected_dialog_is_refused_and_noted() {
        ModalPilot pilot;
        QMessageBox box(QMessageBox::Warning, QStringLiteral("تنبيه"), QStringLiteral("؟"),
                        QMessageBox::Yes | QMessageBox::No);
        // exec() returns because the pilot, created before it, closes the box.
        box.exec();
        QVERIFY(pilot.problems().contains(QStringLiteral("unexpected QMessageBox \"تنبيه\"")));
    }

    void expected_dialogs_are_answered_in_turn_even_nested() {
        QStringList seen;
        ModalPilot pilot({[&seen](QWidget* modal) {
                              seen << modal->windowTitle();
                              // This dialog opens inside the first handler, so the second handler
                              // has to run before the first one returns.
                              QMessageBox inner(QMessageBox::Information, QStringLiteral("inner"), QString());
                              inner.exec();
                              qobject_cast<QDialog*>(modal)->accept();
                          },
                          [&seen](QWidget* modal) {
                              seen << modal->windowTitle();
                              qobject_cast<QDialog*>(modal)->accept();
                          }});
        QMessageBox outer(QMessageBox::Information, QStringLiteral("outer"), QString());
        outer.exec();
        QCOMPARE(seen, (QStringList{"outer", "inner"}));
        QCOMPARE(pilot.problems(), QString());
    }

    void a_dialog_that_never_came_is_noted() {
        ModalPilot pilot({[](QWidget*) {}});
        QCOMPARE(pilot.problems(), QStringLiteral("1 expected dialog(s) never showed"));
    }
};

QTEST_MAIN(TestModalPilot)
#include "test_modal_pilot.moc"
