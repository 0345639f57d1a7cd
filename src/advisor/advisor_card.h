#pragma once

#include <QPixmap>
#include <array>

#include "ui/widgets.h"

class QCheckBox;
class QColor;
class QFrame;
class QLineEdit;
class QPushButton;

namespace nuvra {

class Shell;

// The open eye (drawn blue) or the closed eye (drawn grey) of the key fields' toggles.
QPixmap _make_eye_icon(bool opened, int size, const QColor& color);

// The settings page's advisor card: the switch, the three provider keys with their eye toggles, the
// data switch with its notice, and the save button.
class AdvisorCard : public Card {
    Q_OBJECT

public:
    AdvisorCard(Shell& shell, QWidget* parent);

    void _save_ai();

public Q_SLOTS:
    void _toggle_eye1(bool on);
    void _toggle_eye2(bool on);
    void _toggle_eye3(bool on);

private:
    QPushButton* eye_button(void (AdvisorCard::*toggle)(bool));
    void show_key(int index, bool on);

    Shell& shell_;
    QCheckBox* chk_ai = nullptr;
    QCheckBox* chk_aidata = nullptr;
    QLineEdit* txt_aikey = nullptr;
    QLineEdit* txt_groqkey = nullptr;
    QLineEdit* txt_openaikey = nullptr;
    QFrame* ai_warn = nullptr;
    std::array<QLineEdit*, 3> key_fields_{};
    std::array<QPushButton*, 3> eye_buttons_{};
};

// Builds the advisor card for the settings page.
QWidget* _advisor_card(Shell& shell, QWidget* parent);

}  // namespace nuvra
