#pragma once

// Answers for the save dialogs of the exports.

#include <QFileDialog>
#include <QLineEdit>

#include "export_files.h"
#include "window_fixture.h"

namespace nuvra::testing {

// What a save dialog offered.
struct SaveDialogSeen {
    QString title;
    QString proposed;
    QStringList filters;
};

// Chooses `path` in the save dialog, noting what it offered.
inline ModalPilot::Answer save_as(const QString& path, SaveDialogSeen* seen = nullptr) {
    return [path, seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name != nullptr);
        if (seen != nullptr) {
            seen->title = dialog->windowTitle();
            seen->filters = dialog->nameFilters();
            seen->proposed = name->text();
        }
        // Typed as a user types it: the whole path into the name field.
        name->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // the file dialog's own accept, which checks the name
    };
}

inline ModalPilot::Answer cancel_dialog() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        QVERIFY(dialog != nullptr);
        dialog->reject();
    };
}

}  // namespace nuvra::testing
