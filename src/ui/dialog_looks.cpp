#include "ui/dialog_looks.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <algorithm>

#include "ui/theme.h"

namespace nuvra {

namespace {

const char* const LOOKED_AFTER = "_dialog_look";

// The least room left around a dialog for the frame that a window manager puts around it: a title bar
// and thin edges. Before a window's first show its frame is not known yet.
constexpr QMargins ASSUMED_FRAME(8, 40, 8, 8);

// A dialog about to be shown, made to fit the free area of the screen it opens on, frame included:
// smaller where it is too large, not below its minimum size. The dialog then places itself over its
// opener and inside that area (QDialog::showEvent, which runs after this); one that the program has
// placed itself is moved in where it sticks out.
void fit_on_screen(QDialog* dialog) {
    const QWidget* opener = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    const QScreen* screen = opener != nullptr ? opener->screen() : dialog->screen();
    if (screen == nullptr) {
        return;
    }
    const QRect inner = dialog->geometry();
    const QRect outer = dialog->frameGeometry();
    const QMargins frame(std::max(inner.left() - outer.left(), ASSUMED_FRAME.left()),
                         std::max(inner.top() - outer.top(), ASSUMED_FRAME.top()),
                         std::max(outer.right() - inner.right(), ASSUMED_FRAME.right()),
                         std::max(outer.bottom() - inner.bottom(), ASSUMED_FRAME.bottom()));
    const QRect room = screen->availableGeometry().marginsRemoved(frame);
    const QSize size = inner.size().boundedTo(room.size()).expandedTo(dialog->minimumSize());
    if (!dialog->testAttribute(Qt::WA_Moved)) {
        if (size != inner.size()) {
            dialog->resize(size);
        }
        return;
    }
    QRect place(inner.topLeft(), size);
    place.moveRight(std::min(place.right(), room.right()));
    place.moveBottom(std::min(place.bottom(), room.bottom()));
    place.moveLeft(std::max(place.left(), room.left()));
    place.moveTop(std::max(place.top(), room.top()));
    if (place != inner) {
        dialog->setGeometry(place);
    }
}

class DialogLooks final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr && dialog->isWindow()) {
                fit_on_screen(dialog);
            }
        }
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr &&
                (qobject_cast<QInputDialog*>(dialog) || qobject_cast<QFileDialog*>(dialog)) &&
                !dialog->property(LOOKED_AFTER).toBool()) {
                dialog->setProperty(LOOKED_AFTER, true);
                dialog->setStyleSheet(dialog->styleSheet() + buttons());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QString buttons() {
        return QStringLiteral(
                   " QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                   " padding: 6px 16px; min-width: 80px; min-height: 22px; }"
                   " QPushButton:hover { background: %4; border: 1px solid %5; }"
                   " QPushButton:default { background: %5; color: %6; border: 1px solid %5; }"
                   " QPushButton:disabled { color: %7; background: %1; }")
            .arg(T["surface2"], T["text"], T["border2"], T["blue_dim"], T["blue"], T["white"], T["text3"]);
    }
};

class JoinedShortcutLetters final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_UnderlineShortcut) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

}  // namespace

void keep_shortcut_letters_joined() {
    // The class has no Q_OBJECT macro, so qobject_cast cannot identify it.
    if (dynamic_cast<JoinedShortcutLetters*>(QApplication::style()) != nullptr) {
        return;
    }
    // The proxy owns its base style and setStyle() deletes the application's old one, so the base
    // is a new style of the same name.
    QApplication::setStyle(new JoinedShortcutLetters(QStyleFactory::create(QApplication::style()->name())));
}

void install_dialog_looks() {
    static DialogLooks* looks = nullptr;
    // A call made before the application exists leaves the pointer null, and a later call can
    // still install the filter.
    if (looks == nullptr && qApp != nullptr) {
        looks = new DialogLooks(qApp);
        qApp->installEventFilter(looks);
    }
}

}  // namespace nuvra
