// The anchor of bench_start: a bare QDialog on the same Qt, style and fonts as the sign-in window, shown
// the way it is shown (frameless, maximized, right to left), with a regular and a bold line of Arabic
// text. Linked with Qt Widgets alone.
//
//   nuvra_bare_dialog TITLE FONT-FAMILIES

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStyleFactory>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    const QString title = argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("dialog");
    const QString families = argc > 2 ? QString::fromUtf8(argv[2]) : QStringLiteral("sans-serif");
    QDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog.setStyleSheet(
        QStringLiteral("* { font-family: %1; font-size: 14pt; } #bold { font-weight: 700; }").arg(families));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("تسجيل الدخول"), &dialog));
    auto* bold = new QLabel(QStringLiteral("مرحباً بعودتك"), &dialog);
    bold->setObjectName(QStringLiteral("bold"));
    layout->addWidget(bold);
    dialog.showMaximized();
    return QApplication::exec();
}
