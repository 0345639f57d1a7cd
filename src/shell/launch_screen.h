#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace nuvra {

class Shell;

// The home screen over the whole window: the eight area cards, the shop's identity, a date and time
// box, the signed-in user, and the sign-out and settings buttons. Laid out left to right.
class LaunchScreen : public QWidget {
    Q_OBJECT

public:
    // The target of the point-of-sale card, which opens through the cashier instead of a slot.
    static constexpr int POS_TARGET = -1;

    LaunchScreen(Shell& shell, QWidget* parent);

    // Rewrites the shop name, the logo and the user line from the database.
    void _refresh_launch_identity();
    void _update_launch_clock();

    QLabel* launch_clock = nullptr;
    QLabel* launch_store = nullptr;
    QLabel* launch_logo = nullptr;
    QLabel* launch_user_label = nullptr;
    QPushButton* btn_sign_out = nullptr;
    QPushButton* btn_settings = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class CardSize { Featured, Upper, Lower };

    QWidget* build_header();
    QWidget* build_body();
    QWidget* build_bottom_bar();
    QWidget* _make_launch_card(const QString& ico, const QString& name, const QString& desc, int target,
                               const QString& accent = QStringLiteral("#2563EB"), bool featured = false,
                               CardSize size = CardSize::Lower);
    void open_card(int target);
    void open_settings();

    Shell& shell_;
    QTimer* clock_timer_ = nullptr;
};

}  // namespace nuvra
