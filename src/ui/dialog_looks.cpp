/*
 * Changes two things for the whole application: an event filter appends button rules to input and
 * file dialogs, and a proxy style answers one style hint itself. Each installer checks whether its
 * work is already done, so repeated calls do not stack.
 */
#include "ui/dialog_looks.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QProxyStyle>
#include <QStyleFactory>

#include "ui/theme.h"

namespace nuvra {

namespace {

const char* const LOOKED_AFTER = "_dialog_look";

class DialogLooks final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog != nullptr &&
                (qobject_cast<QInputDialog*>(dialog) || qobject_cast<QFileDialog*>(dialog)) &&
                !dialog->property(LOOKED_AFTER).toBool()) {
                // Marked first, so that an event arriving while the new sheet is applied does not
                // append the rules again.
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
