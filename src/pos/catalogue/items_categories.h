#pragma once

#include <QDialog>
#include <QLabel>
#include <QString>
#include <functional>
#include <vector>

class QLineEdit;
class QPushButton;
class QScrollArea;

namespace nuvra {

class Shell;

// A plain-text label that reports a press.
class PressLabel : public QLabel {
    Q_OBJECT

public:
    explicit PressLabel(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// The categories dialog: every category in display order with its number, item count and the arrows
// that move it. Pressing a name closes the dialog and names that category.
class CategoriesDialog : public QDialog {
    Q_OBJECT

public:
    // `move` moves a category one place (-1 up, +1 down).
    CategoriesDialog(Shell& shell, std::function<bool(const QString&, int)> move, QWidget* parent);

    // Rebuilds the list from the database; the old rows go once the event that asked for it is done.
    void rebuild();

    // The category whose name was pressed and its shown colour; empty when none was.
    QString pressed_name;
    QString pressed_color;

private:
    QWidget* category_row(const QString& name, const QString& colour, int position, int count, bool last);

    Shell& shell_;
    std::function<bool(const QString&, int)> move_;
    QScrollArea* scroll_ = nullptr;
};

// The edit pop-up of one category: its name and one of the palette colours.
class CategoryEditPopup : public QDialog {
    Q_OBJECT

public:
    CategoryEditPopup(const QString& name, const QString& color, QWidget* parent);

    QString selected_color() const { return selected_color_; }
    void select_color(const QString& color);

    QLineEdit* name_field = nullptr;
    QPushButton* save_button = nullptr;
    // Set by "حذف القسم", which closes the pop-up.
    bool delete_requested = false;

private:
    QString selected_color_;
    std::vector<QPushButton*> swatches_;
};

// The prompt for the first administrator's password before a category and its items are deleted.
// It is window-modal; "حذف" or Enter in the field checks the password as typed.
class CategoryDeletePrompt : public QDialog {
    Q_OBJECT

public:
    CategoryDeletePrompt(Shell& shell, const QString& name, QWidget* parent);
    bool confirmed() const { return confirmed_; }

private:
    void check();

    Shell& shell_;
    QLineEdit* password_ = nullptr;
    QLabel* error_ = nullptr;
    bool confirmed_ = false;
};

}  // namespace nuvra
