#pragma once

#include <QWidget>
#include <vector>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;
class QTimer;

namespace nuvra {

class Shell;

// The side of a card's round tile: its full side when the card has room, else what the card's height
// leaves after its other parts, never below MIN_TILE_SIDE.
int launch_tile_side(int room, int full_side);
inline constexpr int MIN_TILE_SIDE = 40;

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

    // The parts of a card that give way when the card is short, so that nothing overlaps.
    struct CardParts {
        QWidget* card = nullptr;
        QFrame* tile = nullptr;
        QWidget* glyph = nullptr;
        QLabel* title = nullptr;
        QLabel* description = nullptr;
        QPushButton* arrow = nullptr;
        QSpacerItem* gap = nullptr;    // featured: between title and description
        QSpacerItem* blank = nullptr;  // featured: the tile's counterpart at the right
        int full_side = 0;
        bool featured = false;
    };
    void fit_card(const CardParts& parts);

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
    std::vector<CardParts> cards_;
};

}  // namespace nuvra
