#pragma once

// Recording stand-ins for the seam's components: each takes its registry slot while it lives and
// records what the window and the other subsystems ask of it.

#include <QElapsedTimer>
#include <QLatin1Char>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "shell/api/advisor.h"
#include "shell/api/ledger.h"
#include "shell/api/pos.h"
#include "shell/api/reporting.h"
#include "shell/registry.h"

namespace nuvra::testing {

// The refresh hub: counts its runs, runs a test's step inside each, and notes the period the top bar
// holds on every dashboard refresh.
class RecordingRefresh : public QObject, public RefreshComponent {
public:
    RecordingRefresh(Shell& shell, QObject* parent)
        : QObject(parent), shell_(shell), registration_(shell.registry().refresh, this) {
        since_start.start();
    }
    bool _refresh_all() override {
        ++runs;
        if (during_run) {
            during_run();
        }
        return succeeds;
    }
    void _pop_combos() override {}
    std::vector<DayRecord> _get_filtered() override { return {}; }
    void _refresh_dashboard() override {
        periods << shell_.period().from() + QLatin1Char('|') + shell_.period().to();
        if (figures) {
            PeriodSummary summary = *figures;
            summary.d1 = shell_.period().from();
            summary.d2 = shell_.period().to();
            shell_.fields()._last_summary = summary;
        }
    }
    void _reset_filters() override {}
    void _filter_this_month() override {
        ++filtered;
        filtered_after_ms = since_start.elapsed();
    }

    // The window runs the hub once as it is built.
    int runs = 0;
    // What _refresh_all() answers: false as after a step that met a failure.
    bool succeeds = true;
    std::function<void()> during_run;
    // "from|to" of each dashboard refresh.
    QStringList periods;
    // When set, every dashboard refresh stores these figures for the period the top bar holds.
    std::optional<PeriodSummary> figures;
    int filtered = 0;
    qint64 filtered_after_ms = -1;
    QElapsedTimer since_start;

private:
    Shell& shell_;
    Registration<RefreshComponent> registration_;
};

// The midnight controller: notes the days it is asked to relay (or fails them, as a full disk did) and
// the reminders at close, which run `at_close` when a test gives one.
class RecordingMidnight : public QObject, public MidnightComponent {
public:
    RecordingMidnight(Shell& shell, QObject* parent)
        : QObject(parent), registration_(shell.registry().midnight, this) {}
    void _start_midnight_timer() override {}
    void _check_auto_relay_card() override {}
    void _do_auto_relay(const QString& date) override {
        if (fails) {
            throw std::runtime_error("the disk is full");
        }
        relayed << date;
    }
    void _relay_reminder_at_close() override {
        ++reminders_at_close;
        if (at_close) {
            at_close();
        }
    }

    QStringList relayed;
    bool fails = false;
    int reminders_at_close = 0;
    std::function<void()> at_close;

private:
    Registration<MidnightComponent> registration_;
};

// Records each receipt and beep; can be told to throw, as a request with unreadable print settings did.
class RecordingPrint : public QObject, public PrintComponent {
public:
    RecordingPrint(Shell& shell, QObject* parent)
        : QObject(parent), registration_(shell.registry().printing, this) {}
    void _print_receipt(const ReceiptRequest& request) override {
        if (fail) {
            throw std::invalid_argument("print_copies is not a number");
        }
        receipts.push_back(request);
    }
    void _play_success_beep() override { ++beeps; }
    void _print_daily_report(const QString&, const std::function<void()>&) override {}

    std::vector<ReceiptRequest> receipts;
    int beeps = 0;
    bool fail = false;

private:
    Registration<PrintComponent> registration_;
};

// The reports: notes each period dialog asked for and writes no report.
class RecordingReports : public QObject, public ReportsComponent {
public:
    RecordingReports(Shell& shell, QObject* parent)
        : QObject(parent), registration_(shell.registry().reports, this) {}
    void _open_report_period_dialog(const QString& report_type) override { opened << report_type; }
    bool _run_report_request(const QString&, const ReportPeriod&, const QString&, bool) override {
        return false;
    }
    bool _export_pdf(const QString&, bool) override { return false; }

    QStringList opened;

private:
    Registration<ReportsComponent> registration_;
};

// The advisor page, the refresh hub's last step: counts its refreshes and runs a test's step inside each.
class RecordingAdvisor : public QObject, public AdvisorComponent {
public:
    RecordingAdvisor(Shell& shell, QObject* parent)
        : QObject(parent), registration_(shell.registry().advisor, this) {}
    void _ai_state() override {
        ++refreshes;
        if (during_refresh) {
            during_refresh();
        }
    }

    int refreshes = 0;
    std::function<void()> during_refresh;

private:
    Registration<AdvisorComponent> registration_;
};

}  // namespace nuvra::testing
