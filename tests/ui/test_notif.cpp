/*
 * Drives a NotifBar through its stages (sliding in, resting, sliding out, hidden) and checks its
 * place, shadow, timer and texts on the way. ToastWindow builds the window and the card and
 * reaches the card's animations, timer and labels by object name. A test calls show_notif, jumps
 * the slide to its end with finish, then ends the toast by a click on the close button or by
 * emitting the dwell timer's timeout by hand. No test has to sit through a slide or a dwell, so
 * the state after each step can be checked on the next line.
 */
#include <QApplication>
#include <QDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ui/notif.h"
#include "ui/stylesheet.h"

using namespace nuvra;

namespace {

// A window whose central area (the toast's parent) may sit off the window's left edge.
struct ToastWindow {
    // Owns the whole tree: area is a child of window and bar starts as a child of area, so the raw
    // pointers below are valid only while the window lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* area;
    NotifBar* bar;

    ToastWindow(int window_width, int area_left, int area_width) {
        window->resize(window_width, 600);
        area = new QWidget(window.get());
        area->setGeometry(area_left, 50, area_width, 550);
        bar = new NotifBar(area);
        window->show();
    }
    // The lookups go by object name and are repeated on each call, so the names here must match
    // those the bar gives its children.
    QPropertyAnimation* slide_in() const { return bar->findChild<QPropertyAnimation*>("notif_slide_in"); }
    QPropertyAnimation* slide_out() const { return bar->findChild<QPropertyAnimation*>("notif_slide_out"); }
    QTimer* dwell() const { return bar->findChild<QTimer*>("notif_dwell"); }
    QString text(const char* name) const { return bar->findChild<QLabel*>(name)->text(); }
    bool shadow_on() const { return bar->graphicsEffect()->isEnabled(); }
    // The click is delivered before mouseClick returns, so the slide-out can be checked straight
    // afterwards.
    void close() const { QTest::mouseClick(bar->findChild<QPushButton*>("notif_close"), Qt::LeftButton); }
};

bool running(const QAbstractAnimation* animation) {
    return animation->state() == QAbstractAnimation::Running;
}

// Jumps a running animation to its end, which stops it and emits finished().
void finish(QAbstractAnimation* animation) {
    animation->setCurrentTime(animation->totalDuration());
}

}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data: these fill a table, and
// the slot with the same stem runs once per row. Every test builds its own ToastWindow, so no card
// state passes from one to the next.
class TestNotif : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void slides_in_rests_and_slides_out_data() {
        QTest::addColumn<int>("window_width");
        QTest::addColumn<int>("area_left");
        QTest::addColumn<int>("area_width");
        QTest::addColumn<int>("x");
        // The card is 390 wide, so centring gives (1000 - 390) / 2 = 305.
        QTest::newRow("centred on a wide window") << 1000 << 0 << 1000 << 305;
        // The centre is the window's, not the area's: 305 in the window is 305 - 200 = 105 in an
        // area that starts at 200.
        QTest::newRow("window centre in the area's coordinates") << 1000 << 200 << 800 << 105;
        // Centring would give (300 - 390) / 2 = -45; the left edge stops at 0 and the card
        // overhangs on the right.
        QTest::newRow("window narrower than the card") << 300 << 0 << 300 << 0;
        // Centring on the window gives 305, but the card must end inside the area, so x is held to
        // 400 - 390 = 10.
        QTest::newRow("kept inside a narrow area") << 1000 << 0 << 400 << 10;
    }
    void slides_in_rests_and_slides_out() {
        QFETCH(int, window_width);
        QFETCH(int, area_left);
        QFETCH(int, area_width);
        QFETCH(int, x);
        ToastWindow toast(window_width, area_left, area_width);
        // Qt shows children together with their parent unless they were hidden explicitly, so this
        // holds only if the bar hid itself before the window was shown.
        QVERIFY(!toast.bar->isVisible());

        toast.bar->show_notif(QStringLiteral("تم حفظ اليوم"), QStringLiteral("success"));
        QVERIFY(toast.bar->isVisible());
        QVERIFY(toast.shadow_on());
        QVERIFY(running(toast.slide_in()));
        // The slide starts with the card wholly above the area: its height of 62 plus a gap of 8
        // gives y = -70.
        QCOMPARE(toast.bar->geometry(), QRect(x, -70, 390, 62));

        finish(toast.slide_in());
        QCOMPARE(toast.bar->geometry(), QRect(x, 18, 390, 62));

        toast.close();
        QVERIFY(running(toast.slide_out()));
        // The shadow slides out with the card: switching it off on screen left the card's image behind.
        QVERIFY(toast.shadow_on());
        // Closing by hand also stops the timer; left running, it would time out on a card that is
        // already leaving.
        QVERIFY(!toast.dwell()->isActive());
        finish(toast.slide_out());
        QVERIFY(!toast.bar->isVisible());
        QVERIFY(!toast.shadow_on());
        // The card leaves further up than it came in: its bottom edge ends at -107 + 62 = -45,
        // against -8 at the start of the slide-in.
        QCOMPARE(toast.bar->geometry(), QRect(x, -107, 390, 62));
    }

    // A toast raised while a dialog is open (a reprint, a return) shows over that dialog, centred on it;
    // when the dialog closes, the card comes back to its own area and rests there while its time lasts.
    void a_toast_shows_over_the_open_dialog_data() {
        QTest::addColumn<bool>("closed_while_on_show");
        QTest::newRow("closed while the card shows") << true;
        QTest::newRow("closed after the card left") << false;
    }
    void a_toast_shows_over_the_open_dialog() {
        QFETCH(bool, closed_while_on_show);
        ToastWindow toast(1000, 0, 1000);
        // Declared after toast, so it is destroyed first even when a failed check returns early;
        // the window would otherwise delete its child dialog and the unique_ptr would delete it
        // again.
        auto dialog = std::make_unique<QDialog>(toast.window.get());
        dialog->resize(600, 400);
        dialog->setModal(true);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Precondition of the test: the dialog must really be the active modal widget before the
        // toast is raised.
        QCOMPARE(QApplication::activeModalWidget(), dialog.get());

        toast.bar->show_notif(QStringLiteral("تمت إعادة الطباعة"), QStringLiteral("success"), QString(),
                              4000);
        // The bar now sits inside the dialog as its child, so its coordinates from here on are the
        // dialog's: (600 - 390) / 2 = 105.
        QCOMPARE(toast.bar->window(), dialog.get());
        QVERIFY(toast.bar->isVisible());
        finish(toast.slide_in());
        QCOMPARE(toast.bar->geometry(), QRect(105, 18, 390, 62));
        if (!closed_while_on_show) {
            toast.close();
            finish(toast.slide_out());
        }

        // A widget deletes its children, so the bar must have left the dialog by the time this
        // returns; otherwise toast.bar would dangle in the checks below.
        dialog.reset();
        QCOMPARE(toast.bar->parentWidget(), toast.area);
        QCOMPARE(toast.bar->isVisible(), closed_while_on_show);
        // The dwell goes on through the move back to the area, while a card that had already left
        // is neither shown again nor given new time.
        QCOMPARE(toast.dwell()->isActive(), closed_while_on_show);
        if (closed_while_on_show) {
            // Back in its area the card is centred on the window again, at 305 instead of the
            // dialog's 105, and rests at y = 18 without a new slide.
            QCOMPARE(toast.bar->geometry(), QRect(305, 18, 390, 62));
            // QTimer's timeout is a private signal that outside code cannot emit directly, so it
            // is invoked by name; the connected code runs at once, without the 4 seconds passing.
            QVERIFY(QMetaObject::invokeMethod(toast.dwell(), "timeout"));
            finish(toast.slide_out());
            QVERIFY(!toast.bar->isVisible());
        }
        // The next toast, with no dialog open, slides over the window again.
        toast.bar->show_notif(QStringLiteral("تم الحفظ"));
        QCOMPARE(toast.bar->window(), toast.window.get());
    }

    // A dialog opened from a dialog (the daily report's preview) closes under a toast: the card goes back
    // over the dialog that opened it.
    void a_toast_goes_back_over_the_opening_dialog() {
        ToastWindow toast(1000, 0, 1000);
        // The window owns this dialog until the explicit delete below, so a check that fails
        // earlier leaks nothing.
        auto* report = new QDialog(toast.window.get());
        report->resize(800, 500);
        report->setModal(true);
        report->show();
        // Must go before report, its parent, which would otherwise delete it a second time.
        auto preview = std::make_unique<QDialog>(report);
        preview->resize(500, 400);
        preview->setModal(true);
        preview->show();
        QVERIFY(QTest::qWaitForWindowExposed(preview.get()));
        toast.bar->show_notif(QStringLiteral("تم الترحيل"), QStringLiteral("success"), QString(), 4000);
        QCOMPARE(toast.bar->window(), preview.get());
        finish(toast.slide_in());

        // The card returns one level at a time: from preview to report here, then from report to
        // its own area when report is deleted. It stays visible through both moves.
        preview.reset();
        QCOMPARE(toast.bar->window(), report);
        QVERIFY(toast.bar->isVisible());
        // Centred on the 800 px dialog: (800 - 390) / 2 = 205.
        QCOMPARE(toast.bar->geometry(), QRect(205, 18, 390, 62));
        delete report;
        QCOMPARE(toast.bar->parentWidget(), toast.area);
        QVERIFY(toast.bar->isVisible());
    }

    // The dwell is held between 1800 and 5500 ms, both included: 500, 0 and -100 become 1800, 4000
    // stays, 10000 becomes 5500.
    void dwell_is_clamped_and_counted_from_the_call_data() {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("dwell");
        QTest::newRow("too short") << 500 << 1800;
        QTest::newRow("zero") << 0 << 1800;
        QTest::newRow("negative") << -100 << 1800;
        QTest::newRow("lower bound") << 1800 << 1800;
        QTest::newRow("inside") << 4000 << 4000;
        QTest::newRow("upper bound") << 5500 << 5500;
        QTest::newRow("too long") << 10000 << 5500;
    }
    void dwell_is_clamped_and_counted_from_the_call() {
        QFETCH(int, duration);
        QFETCH(int, dwell);
        ToastWindow toast(1000, 0, 1000);
        toast.bar->show_notif(QStringLiteral("رسالة"), QStringLiteral("info"), QString(), duration);
        QVERIFY(running(toast.slide_in()));
        // Timer and slide-in run together, so the time spent sliding in counts as part of the
        // dwell.
        QVERIFY(toast.dwell()->isActive());
        QVERIFY(toast.dwell()->isSingleShot());
        QCOMPARE(toast.dwell()->interval(), dwell);
    }

    void default_dwell_and_its_end_slides_out() {
        ToastWindow toast(1000, 0, 1000);
        toast.bar->show_notif(QStringLiteral("رسالة"));
        // With no duration given the dwell is 3500 ms, which lies inside the limits and so is not
        // clamped.
        QCOMPARE(toast.dwell()->interval(), 3500);
        finish(toast.slide_in());
        QVERIFY(QMetaObject::invokeMethod(toast.dwell(), "timeout"));
        QVERIFY(running(toast.slide_out()));
        finish(toast.slide_out());
        QVERIFY(!toast.bar->isVisible());
    }

    void a_toast_ending_under_a_hidden_window_stays_gone() {
        ToastWindow toast(1000, 0, 1000);
        toast.bar->show_notif(QStringLiteral("رسالة"));
        finish(toast.slide_in());
        toast.window->hide();  // the lock hides the window while the sign-in runs
        // The timeout comes while nothing is on screen. Qt brings back children that were not
        // hidden explicitly when their window is shown, so the bar must be hidden by now, with no
        // slide-out for the test to finish.
        QVERIFY(QMetaObject::invokeMethod(toast.dwell(), "timeout"));
        toast.window->show();
        QVERIFY(!toast.bar->isVisible());
    }

    void a_new_toast_replaces_the_current_one_data() {
        QTest::addColumn<QString>("phase");
        QTest::newRow("never shown") << "hidden";
        QTest::newRow("sliding in") << "sliding in";
        QTest::newRow("resting") << "resting";
        QTest::newRow("sliding out") << "sliding out";
        QTest::newRow("hidden again") << "hidden again";
    }
    // The steps add up: "sliding out" means shown, slide-in finished and close clicked, and
    // "hidden again" also finishes the slide-out. Whatever the phase, the checks after the second
    // toast are the same.
    void a_new_toast_replaces_the_current_one() {
        QFETCH(QString, phase);
        ToastWindow toast(1000, 0, 1000);
        if (phase != QLatin1String("hidden")) {
            toast.bar->show_notif(QStringLiteral("الأولى"), QStringLiteral("danger"), QString(), 5000);
        }
        if (phase == QLatin1String("resting") || phase == QLatin1String("sliding out") ||
            phase == QLatin1String("hidden again")) {
            finish(toast.slide_in());
        }
        if (phase == QLatin1String("sliding out") || phase == QLatin1String("hidden again")) {
            toast.close();
        }
        if (phase == QLatin1String("hidden again")) {
            finish(toast.slide_out());
        }

        // Text, level and duration all differ from the first toast, so anything kept from it would
        // show: 2000 ms against 5000, and the success title against the danger one.
        toast.bar->show_notif(QStringLiteral("الثانية"), QStringLiteral("success"), QString(), 2000);
        QCOMPARE(toast.text("notif_message"), QStringLiteral("الثانية"));
        QCOMPARE(toast.text("notif_title"), QStringLiteral("تم بنجاح"));
        QVERIFY(toast.bar->isVisible());
        QVERIFY(toast.shadow_on());
        // An old slide-out left running would hide the new card when it finished.
        QVERIFY(!running(toast.slide_out()));
        QVERIFY(running(toast.slide_in()));
        // The new card starts from above the area even if the old one was already resting at y =
        // 18.
        QCOMPARE(toast.bar->geometry(), QRect(305, -70, 390, 62));
        QCOMPARE(toast.dwell()->interval(), 2000);

        finish(toast.slide_in());
        QVERIFY(toast.bar->isVisible());
        QCOMPARE(toast.bar->geometry(), QRect(305, 18, 390, 62));
    }

    // "danger" and "error" share a title and a symbol, and an unknown or empty level falls back to
    // those of "info".
    void levels_show_their_title_and_symbol_data() {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        // Qt Test turns a plain literal into a QString from UTF-8 when the column holds QString,
        // which the Arabic titles rely on.
        QTest::newRow("info") << "info"
                              << "معلومة"
                              << "i";
        QTest::newRow("warning") << "warning"
                                 << "تنبيه"
                                 << "!";
        QTest::newRow("danger") << "danger"
                                << "تعذّر التنفيذ"
                                << "!";
        QTest::newRow("success") << "success"
                                 << "تم بنجاح"
                                 << "✓";
        QTest::newRow("error") << "error"
                               << "تعذّر التنفيذ"
                               << "!";
        QTest::newRow("unknown level") << "critical"
                                       << "معلومة"
                                       << "i";
        QTest::newRow("no level name") << ""
                                       << "معلومة"
                                       << "i";
    }
    void levels_show_their_title_and_symbol() {
        QFETCH(QString, level);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        ToastWindow toast(1000, 0, 1000);
        // The third argument has no say in the symbol: the expected one depends on the level
        // alone.
        toast.bar->show_notif(QStringLiteral("رسالة"), level, QStringLiteral("💾"));
        QCOMPARE(toast.text("notif_title"), title);
        QCOMPARE(toast.text("notif_symbol"), symbol);
    }

    void message_is_plain_text() {
        ToastWindow toast(1000, 0, 1000);
        toast.bar->show_notif(QStringLiteral("<img src=\"/etc/x.png\"><b>صنف</b>"));
        const auto* message = toast.bar->findChild<QLabel*>("notif_message");
        // Under QLabel's default automatic format this text would be taken for rich text, with the
        // tags acted on instead of shown.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QStringLiteral("<img src=\"/etc/x.png\"><b>صنف</b>"));
    }

    void reposition_recentres_a_resting_card_only() {
        ToastWindow toast(1000, 0, 1000);
        toast.bar->show_notif(QStringLiteral("رسالة"));
        // ToastWindow has no layout, so window and area are resized by hand; the window gives the
        // centre and the area the limits.
        toast.window->resize(600, 600);
        toast.area->resize(600, 550);
        toast.bar->reposition();
        QCOMPARE(toast.bar->x(), 305);  // sliding in: left alone

        finish(toast.slide_in());
        QCOMPARE(toast.bar->geometry(), QRect(105, 18, 390, 62));  // the slide-in ends at the new centre

        toast.window->resize(800, 600);
        toast.area->resize(800, 550);
        toast.bar->reposition();
        // A resting card moves at once, to (800 - 390) / 2 = 205.
        QCOMPARE(toast.bar->geometry(), QRect(205, 18, 390, 62));
    }

    // Under the window's style sheet and the fonts at hand one message line fills the card's 62 px. A
    // message of two lines makes the card taller and shows both lines whole, right-aligned alike; a
    // longer one is cut after its second line; a short one keeps the card at 62 px.
    void a_second_line_makes_the_card_taller() {
        ToastWindow toast(1000, 0, 1000);
        toast.window->setStyleSheet(GSS());
        toast.window->setLayoutDirection(Qt::RightToLeft);
        auto* message = toast.bar->findChild<QLabel*>("notif_message");

        toast.bar->show_notif(QStringLiteral("تم حفظ الهدف الشهري"), QStringLiteral("success"));
        QCOMPARE(toast.bar->height(), 62);

        const QString two_lines =
            QStringLiteral("أداء ممتاز! متوسط مبيعاتك الأخيرة (8,528,171 د.ع) يتجاوز نقطة التعادل بـ 50%+");
        toast.bar->show_notif(two_lines, QStringLiteral("success"));
        const int line = message->fontMetrics().lineSpacing();
        // Makes sure the text really wraps with the fonts at hand. With a line of 20 px, one line
        // needs about 20 and two about 40, so the limit of 30 tells them apart.
        QVERIFY(message->heightForWidth(message->width()) > line + line / 2);
        QVERIFY(toast.bar->height() > 62);
        // The start follows the card's real height: a card 80 px high would start at -88.
        QCOMPARE(toast.bar->y(), -(toast.bar->height() + 8));
        finish(toast.slide_in());
        QVERIFY(message->height() >= 2 * line);
        QVERIFY(toast.bar->rect().contains(message->geometry()));
        // Each line's ink ends at the same right edge, inside the message.
        const QImage picture = toast.bar->grab().toImage();
        const QRect place = message->geometry();
        // Finds the rightmost dark pixel in rows top to bottom - 1, counting a lightness under 140
        // of 255 as ink; gives -1 if there is none.
        const auto ink_right = [&](int top, int bottom) {
            int right = -1;
            for (int y = top; y < bottom; ++y) {
                for (int x = place.left(); x <= place.right(); ++x) {
                    if (picture.pixelColor(x, y).lightness() < 140) {
                        right = std::max(right, x);
                    }
                }
            }
            return right;
        };
        const int middle = place.top() + place.height() / 2;
        const int first = ink_right(place.top(), middle);
        // Without this, two halves with no ink would both give -1 and pass the comparison below.
        QVERIFY(first > 0);
        QVERIFY2(std::abs(first - ink_right(middle, place.bottom())) <= 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(first).arg(ink_right(middle, place.bottom()))));

        const int two_line_height = toast.bar->height();
        toast.bar->show_notif(two_lines + QLatin1Char(' ') + two_lines + QLatin1Char(' ') + two_lines);
        // Three copies of the text need more than two lines, yet the height stays that of the
        // two-line card.
        QCOMPARE(toast.bar->height(), two_line_height);
    }

    void reposition_leaves_a_hidden_card_alone() {
        ToastWindow toast(1000, 0, 1000);
        const QPoint before = toast.bar->pos();
        toast.bar->reposition();
        QVERIFY(!toast.bar->isVisible());
        // The position must not change at all, since a hidden card has no slide or rest to adjust.
        QCOMPARE(toast.bar->pos(), before);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file, not
// in a header.
QTEST_MAIN(TestNotif)
#include "test_notif.moc"
