/*
 * Replaces the platform services with in-memory objects that record what they were asked to do, or
 * in the case of secrets encode text reversibly. FakePlatform owns one of each and returns it
 * through the platform interface, while a test uses the public member for the same object to set
 * it up or read its record. Only the printer has a lock; the others must not be used from several
 * threads at once.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"

namespace nuvra::testing {

// A printer that records every job and can be told to fail, all jobs or those of one document name.
// Jobs arrive from print threads, so every member is read and changed through its methods.
class RecordingPrinter final : public platform::RawPrinter {
public:
    struct Job {
        QString printer;
        QString document;
        QByteArray bytes;
    };

    QString default_printer() override {
        std::lock_guard lock(mutex_);
        return default_name_;
    }
    QStringList printers() override {
        std::lock_guard lock(mutex_);
        return names_;
    }
    // The call is counted before the failure test, so calls_ includes jobs that throw while jobs_
    // holds only those that printed. With fail_document("A"), printing A and then B gives 2 calls
    // and 1 job.
    void print_raw(const QString& printer, const QString& document, const QByteArray& bytes) override {
        std::lock_guard lock(mutex_);
        ++calls_;
        // A woken waiter cannot test its condition until this method releases the lock. By then
        // the job is stored or the call has failed, so one notification serves both wait methods.
        changed_.notify_all();
        // An empty failing_document_ means that no name is set, so a job with an empty document
        // name is not failed by it.
        if (fail_all_ || (!failing_document_.isEmpty() && document == failing_document_)) {
            throw std::runtime_error(failure_text_.toStdString());
        }
        jobs_.push_back({printer, document, bytes});
    }

    void set_default_printer(const QString& name) {
        std::lock_guard lock(mutex_);
        default_name_ = name;
    }
    void set_printers(const QStringList& names) {
        std::lock_guard lock(mutex_);
        names_ = names;
    }
    // Every job fails with `text`.
    void fail(const QString& text = QStringLiteral("printer offline")) {
        // Nothing resets the flag, so it holds for the rest of the printer's life.
        std::lock_guard lock(mutex_);
        fail_all_ = true;
        failure_text_ = text;
    }
    // Jobs named `document` fail with `text`; the others print.
    void fail_document(const QString& document, const QString& text = QStringLiteral("printer offline")) {
        // Keeps one name: a second call replaces the first. The text is shared with fail(), so the
        // later of the two calls decides it.
        std::lock_guard lock(mutex_);
        failing_document_ = document;
        failure_text_ = text;
    }

    // Returns a copy made under the lock, so the caller can go through it while print threads add
    // more jobs.
    std::vector<Job> jobs() const {
        std::lock_guard lock(mutex_);
        return jobs_;
    }
    QStringList documents() const {
        std::lock_guard lock(mutex_);
        QStringList names;
        for (const Job& job : jobs_) {
            names << job.document;
        }
        return names;
    }
    // Calls of print_raw, failed ones included.
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

    // Waits until `count` jobs have printed, or `calls` calls were made; false when the time ran out.
    bool wait_for_jobs(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        // The condition is tested before waiting, so jobs already printed count. The number is the
        // total since construction, not since this call.
        return changed_.wait_for(lock, limit, [&] { return static_cast<int>(jobs_.size()) >= count; });
    }
    bool wait_for_calls(int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return calls_ >= count; });
    }

private:
    // Mutable because the const readers must lock it too.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    QString default_name_ = QStringLiteral("Thermal");
    QStringList names_ = {QStringLiteral("Thermal")};
    bool fail_all_ = false;
    QString failing_document_;
    QString failure_text_ = QStringLiteral("printer offline");
    std::vector<Job> jobs_;
    int calls_ = 0;
};

class RecordingSound final : public platform::SoundPlayer {
public:
    void play_wav(const QString& path) override { played << path; }
    QStringList played;
};

class RecordingDesktop final : public platform::Desktop {
public:
    // The URL is recorded even when succeed is false, which changes only the answer.
    bool open(const QUrl& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<QUrl> opened;
    bool succeed = true;
};

class RecordingProcess final : public platform::Process {
public:
    bool restart() override {
        // Counts the request only; the test process goes on running.
        ++restarts;
        return succeed;
    }
    int restarts = 0;
    bool succeed = true;
};

class NoTitleBar final : public platform::TitleBar {
public:
    void set_dark(QWidget*, bool dark) override { requests.push_back(dark); }
    std::vector<bool> requests;
};

// A reversible stand-in for the user's secret store.
class FakeSecrets final : public platform::SecretStore {
public:
    QString protect(const QString& plain) override {
        if (fail) {
            throw std::runtime_error(failure_text.toStdString());
        }
        // Base64 over UTF-8 brings any text back unchanged: "abc" becomes "fake-protected:YWJj".
        return PREFIX + QString::fromLatin1(plain.toUtf8().toBase64());
    }
    std::optional<QString> unprotect(const QString& stored) override {
        // Two kinds of input give nullopt: text without the prefix, and the reserved value
        // "fake-protected:broken", with which a test can present a protected secret that cannot be
        // read back.
        if (!is_protected(stored) || stored == PREFIX + QStringLiteral("broken")) {
            return std::nullopt;
        }
        return QString::fromUtf8(QByteArray::fromBase64(stored.mid(PREFIX.size()).toLatin1()));
    }
    bool is_protected(const QString& stored) const override { return stored.startsWith(PREFIX); }

    inline static const QString PREFIX = QStringLiteral("fake-protected:");
    bool fail = false;  // protect() throws
    QString failure_text = QStringLiteral("the secret store is locked");
};

class FakePlatform final : public platform::Platform {
public:
    platform::RawPrinter& printer() override { return printer_; }
    platform::SoundPlayer& sound() override { return sound_; }
    platform::Desktop& desktop() override { return desktop_; }
    platform::Process& process() override { return process_; }
    platform::TitleBar& title_bar() override { return title_bar_; }
    platform::SecretStore& secrets() override { return secrets_; }

    RecordingPrinter printer_;
    RecordingSound sound_;
    RecordingDesktop desktop_;
    RecordingProcess process_;
    NoTitleBar title_bar_;
    FakeSecrets secrets_;
};

}  // namespace nuvra::testing
