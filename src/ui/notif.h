#pragma once

#include <QFrame>

class QGraphicsDropShadowEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QTimer;

namespace nuvra {

// The main window's non-blocking toast: a card that slides down from the top edge of its parent,
// shows a level title and a message for a while, and slides back up. A new toast replaces the one
// on screen in whatever state it is; there is no queue.
class NotifBar : public QFrame {
    Q_OBJECT

public:
    static constexpr int WIDTH = 390;
    static constexpr int HEIGHT = 62;  // with a message of one line; a second line makes it taller
    static constexpr int MESSAGE_HEIGHT = 32;
    static constexpr int REST_Y = 18;
    static constexpr int SLIDE_IN_MS = 260;
    static constexpr int SLIDE_OUT_MS = 180;
    static constexpr int MIN_DWELL_MS = 1800;
    static constexpr int MAX_DWELL_MS = 5500;

    // Created hidden; the parent is the area the card slides over.
    explicit NotifBar(QWidget* parent);

    // Shows `txt` under the title of `level` (info, warning, danger, success, error; any other name
    // shows as info), on two lines at most. `icon` is accepted and not shown: the badge carries the level's
    // symbol. The card stays `duration` ms, clamped to 1800-5500, counted from this call. While a modal
    // dialog is open, the card slides over the top of that dialog rather than under it; when the dialog
    // closes, the card comes back to its own area and rests there for the rest of its time.
    void show_notif(const QString& txt, const QString& level = QStringLiteral("info"),
                    const QString& icon = QString(), int duration = 3500);

    // Re-centres a card that is visible and not sliding in; called on every resize of the window.
    void reposition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The area the next toast slides over: the open modal dialog, else the card's own area.
    QWidget* area_for_next() const;
    void move_to(QWidget* area);
    void slide_out();
    void apply_level(const QString& level);
    void fit_message();
    // Where a slide-in starts and a slide-out ends: above the top edge by the card's height and 8 or 45.
    int slide_in_from_y() const;
    int slide_out_to_y() const;
    // Left edge that centres the card on the window, in the parent's coordinates, kept inside it.
    int centre_x() const;

    QWidget* home_;
    QLabel* symbol_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* close_;
    QGraphicsDropShadowEffect* shadow_;
    QTimer* dwell_;
    QPropertyAnimation* slide_in_;
    QPropertyAnimation* slide_out_;
};

}  // namespace nuvra
