/*
 * Pins down the shell's rules for page keys, page access, clock texts and the user line of the
 * launch screen. Apart from the reading of rights, these are functions called with plain values,
 * so no window is needed and the program runs without a GUI application. One test uses a temporary
 * database to read the rights that the access rule takes as input. The tables hold the edge cases,
 * one to a row.
 */
#include <QTest>

#include "core/database.h"
#include "fixtures.h"
#include "shell/shell.h"
#include "shell/shell_rules.h"

using namespace nuvra;

class TestShellRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void page_keys() {
        // The position in the list is the page index. An empty text marks a page without a key,
        // and pages may share one: 8 and 9 both give settings, 13 and 14 both give pos. A new page
        // needs an entry at its own index, since at() must not be asked for one past the end.
        const QStringList expected = {"dash",     "entry",    "emp", "", "inv", "",    "",    "notes",
                                      "settings", "settings", "ai",  "", "",    "pos", "pos", "items"};
        for (int idx = 0; idx < PAGE_COUNT; ++idx) {
            QCOMPARE(page_key(idx), expected.at(idx));
        }
    }

    void blocking_rule_data() {
        QTest::addColumn<bool>("has_row");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("blocked");
        // The admin role passes whatever its list says: pos isn't listed here, yet it is open.
        QTest::newRow("admin with a list") << true << "admin"
                                           << "dash"
                                           << "pos" << false;
        // An empty list means no restriction, not that no page is allowed.
        QTest::newRow("cashier without a list") << true << "cashier"
                                                << ""
                                                << "dash" << false;
        QTest::newRow("cashier listed key") << true << "cashier"
                                            << "pos,entry"
                                            << "entry" << false;
        QTest::newRow("cashier other key") << true << "cashier"
                                           << "pos,entry"
                                           << "dash" << true;
        // Items aren't trimmed. Split at the comma, the list holds "pos" and " entry" with its
        // leading space, which doesn't equal "entry".
        QTest::newRow("items kept as written") << true << "cashier"
                                               << "pos, entry"
                                               << "entry" << true;
        QTest::newRow("case counts") << true << "cashier"
                                     << "POS"
                                     << "pos" << true;
        // "Admin" isn't "admin", so the list applies, and dash isn't in it.
        QTest::newRow("role is exact") << true << "Admin"
                                       << "pos"
                                       << "dash" << true;
        // A page without a key is blocked for a cashier who has a list, as no item equals the
        // empty key.
        QTest::newRow("empty key against a list") << true << "cashier"
                                                  << "pos"
                                                  << "" << true;
        // No row at all means blocked, unlike a row with an empty list, which opens the pages.
        QTest::newRow("user without a row") << false << ""
                                            << ""
                                            << "pos" << true;
    }
    void blocking_rule() {
        QFETCH(bool, has_row);
        QFETCH(QString, role);
        QFETCH(QString, allowed);
        QFETCH(QString, key);
        QFETCH(bool, blocked);
        // std::optional is spelled out because UserRights and std::nullopt have no common type for
        // the conditional operator. Without a row the role and list columns are ignored.
        const std::optional<UserRights> rights =
            has_row ? std::optional(UserRights{role, allowed}) : std::nullopt;
        QCOMPARE(is_blocked(rights, key), blocked);
    }

    void rights_are_read_by_login_name() {
        // Declared before `db`, so the database is let go before its folder is removed.
        nuvra::testing::TempProgramDir dir;
        auto db = dir.open_db();
        db->upsert_user("sara", "سارة", std::nullopt, sha256("1"), "cashier");
        // The call above passes no page list, so the column is filled by SQL.
        db->exec(QStringLiteral("UPDATE users SET allowed_pages = 'pos' WHERE username = 'sara'"));
        const std::optional<UserRights> rights = read_rights(*db, "sara");
        QVERIFY(rights.has_value());
        QCOMPARE(rights->role, QStringLiteral("cashier"));
        QCOMPARE(rights->allowed_pages, QStringLiteral("pos"));
        // An unknown login gives no value, which is the input that is_blocked answers with true.
        QVERIFY(!read_rights(*db, "gone").has_value());
    }

    void clock_texts_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("topbar_day");
        QTest::addColumn<QString>("launch");
        // Hour 0 is shown as 12 with the morning mark. Monday has two spellings that must be kept
        // apart: the top bar writes it with a hamza under the alef, the launch clock without.
        QTest::newRow("after midnight, monday") << QDateTime(QDate(2026, 3, 2), QTime(0, 30)) << "12:30 ص"
                                                << "2026/03/02"
                                                << "الإثنين"
                                                << "الاثنين  2026/03/02\n12:30 ص";
        // Noon stays 12 and already takes the afternoon mark. Taking 12 off every hour from noon
        // on would show 0:00.
        QTest::newRow("noon") << QDateTime(QDate(2026, 3, 7), QTime(12, 0)) << "12:00 م"
                              << "2026/03/07"
                              << "السبت"
                              << "السبت  2026/03/07\n12:00 م";
        // 13:07 becomes 1:07: the hour isn't padded, the minutes are.
        QTest::newRow("afternoon") << QDateTime(QDate(2026, 3, 8), QTime(13, 7)) << "1:07 م"
                                   << "2026/03/08"
                                   << "الأحد"
                                   << "الأحد  2026/03/08\n1:07 م";
        QTest::newRow("morning") << QDateTime(QDate(2026, 12, 31), QTime(9, 5)) << "9:05 ص"
                                 << "2026/12/31"
                                 << "الخميس"
                                 << "الخميس  2026/12/31\n9:05 ص";
    }
    void clock_texts() {
        QFETCH(QDateTime, now);
        QFETCH(QString, time);
        QFETCH(QString, date);
        QFETCH(QString, topbar_day);
        QFETCH(QString, launch);
        QCOMPARE(clock_time_text(now.time()), time);
        QCOMPARE(clock_date_text(now.date()), date);
        QCOMPARE(topbar_weekday(now.date()), topbar_day);
        QCOMPARE(launch_clock_text(now), launch);
    }

    void launch_user_line_falls_back() {
        // The display name comes first, then the login name, then a general word for a user, so
        // the line still names someone when both are empty.
        QCOMPARE(launch_user_line("أحمد", "admin"), QStringLiteral("أحمد · نظام نوفرا الإداري v1.0.0"));
        QCOMPARE(launch_user_line("", "admin"), QStringLiteral("admin · نظام نوفرا الإداري v1.0.0"));
        QCOMPARE(launch_user_line("", ""), QStringLiteral("المستخدم · نظام نوفرا الإداري v1.0.0"));
    }
};

QTEST_GUILESS_MAIN(TestShellRules)
#include "test_shell_rules.moc"
