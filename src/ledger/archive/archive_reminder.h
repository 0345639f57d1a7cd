#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace nuvra {

// The reminder bar of a postponed month, 48 px high. Built without a parent, it is the window's
// banner (Shell::place_banner), which lays it across the top of the central area and keeps the strip
// under the top bar free while it shows.
class ArchiveReminder : public QFrame {
    Q_OBJECT

public:
    static constexpr int HEIGHT = 48;

    ArchiveReminder(std::function<void()> archive_now, std::function<void()> dismiss);

    // Names the month and shows itself above its siblings.
    void show_for(int year, int month);

    QLabel* _arc_rem_lbl = nullptr;
};

}  // namespace nuvra
