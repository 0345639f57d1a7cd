#pragma once

#include <QFrame>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

#include "pos/logic/product_grid.h"

class QLabel;

namespace nuvra {

// A product card of the cashier's grid: picture (or the name's first two characters), name and
// price, and the cart quantity as a badge. A tap (a press released within 0.4 s, moved less than
// 15 px each way, any button) emits tapped(); a drag or a long press emits nothing. The card is 160 px
// wide where its cell allows, and narrows down to what its name and price need on one line; a name
// that does not fit on one line goes on to further lines and the card grows taller for them.
class ProductCard : public QFrame {
    Q_OBJECT

public:
    ProductCard(const GridItem& item, const QString& price_colour, QWidget* parent = nullptr);

    const GridItem& item() const { return item_; }
    // Shows the quantity badge; no value removes it.
    void set_badge(std::optional<int> qty);
    std::optional<int> badge() const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GridItem item_;
    QLabel* picture_ = nullptr;
    QLabel* name_ = nullptr;
    QPixmap picture_source_;
    QLabel* badge_ = nullptr;
    std::optional<QPointF> press_at_;
    quint64 press_time_ = 0;
};

// The looks of a hall table's tile.
enum class TileLook { Active, Open, Free };

// A hall table's tile: icon, name and status line. A press of any button emits pressed().
class TableTile : public QFrame {
    Q_OBJECT

public:
    TableTile(qint64 table_id, const QString& name, const QString& status, TileLook look,
              QWidget* parent = nullptr);
    qint64 table_id() const { return table_id_; }

Q_SIGNALS:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint64 table_id_;
};

// A report tile of the bill column: its caption on a soft gradient; the action runs on the press.
class ReportTile : public QFrame {
    Q_OBJECT

public:
    ReportTile(const QString& caption, std::function<void()> action, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> action_;
};

// The status line of a table that has an open order: "لم تُرحّل" when printed, else "مفتوحة".
QString table_status_line(const QString& status);

// Drawn icons: a bin, the hall table, and the note button's plus.
QPixmap bin_icon(const QString& colour, int size);
QPixmap table_icon(const QString& colour);
QPixmap note_icon(bool has_note, int size);

}  // namespace nuvra
