#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "shell/api/ledger.h"
#include "shell/registry.h"

class QPlainTextEdit;

namespace nuvra {

class Shell;

// The quick tags of the notes page: the text, then its colours (text, background, border).
struct NoteTag {
    QString text;
    QString colour;
    QString background;
    QString border;
};
const std::vector<NoteTag>& note_tags();

// The notes page (slot P_NOTES): the shop's one plain-text note, its save and six quick tags.
class NotesPage : public QWidget, public NotesComponent, public PageHook {
    Q_OBJECT

public:
    NotesPage(Shell& shell, QWidget* parent);

    // Stores the editor's plain text: saved, or failed with the error.
    SaveResult _save_notes() override;

    // PageHook: Ctrl+S saves the note.
    bool has_quick_save() const override { return true; }
    SaveResult quick_save() override { return _save_notes(); }

    // Starts a new line with the tag, a colon and a blank at the editor's cursor.
    void insert_tag(const QString& tag);

    QPlainTextEdit* txt_notes = nullptr;

private:
    Shell& shell_;
    Registration<NotesComponent> notes_registration_;
    Registration<PageHook> hook_registration_;
};

// Builds the notes page for its slot.
QWidget* _pg_notes(Shell& shell, QWidget* parent);

}  // namespace nuvra
