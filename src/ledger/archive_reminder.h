#pragma once

#include <QFrame>
#include <functional>

class QLabel;

namespace nuvra {

// The reminder bar of a postponed month, across the top of the window's central area (20 px from
// its sides, 60 px from its top, 48 px high); it follows the area's width itself.
class ArchiveReminder : public QFrame {
    Q_OBJECT

public:
    ArchiveReminder(QWidget* central, std::function<void()> archive_now, std::function<void()> dismiss);

    // Names the month, takes its place and shows itself above its siblings.
    void show_for(int year, int month);

    QLabel* _arc_rem_lbl = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
};

}  // namespace nuvra
