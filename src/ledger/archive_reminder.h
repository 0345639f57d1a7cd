#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace nuvra {

// The reminder bar of a postponed month, across the top of the window's central area (20 px from
// its sides, 60 px from its top, 48 px high); it follows the area's width itself. While it shows, the
// area's layout keeps a room of its height under the area's first part (the top bar), so that the
// page below starts under the bar and the bar covers none of its controls.
class ArchiveReminder : public QFrame {
    Q_OBJECT

public:
    static constexpr int TOP = 60;
    static constexpr int HEIGHT = 48;

    ArchiveReminder(QWidget* central, std::function<void()> archive_now, std::function<void()> dismiss);

    // Names the month, takes its place and shows itself above its siblings.
    void show_for(int year, int month);

    void setVisible(bool visible) override;

    QLabel* _arc_rem_lbl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void fit_room();

    // The room in the central area's layout; none when the area has no box layout.
    QWidget* room_ = nullptr;
};

}  // namespace nuvra
