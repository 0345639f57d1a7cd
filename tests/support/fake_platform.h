#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <stdexcept>
#include <vector>

#include "platform/platform.h"

namespace nuvra::testing {

// A printer that records every job and can be told to fail.
class RecordingPrinter final : public platform::RawPrinter {
public:
    struct Job {
        QString printer;
        QString document;
        QByteArray bytes;
    };

    QString default_printer() override { return default_name; }
    QStringList printers() override { return names; }
    void print_raw(const QString& printer, const QString& document, const QByteArray& bytes) override {
        if (fail) {
            throw std::runtime_error(failure_text.toStdString());
        }
        jobs.push_back({printer, document, bytes});
    }

    QString default_name = QStringLiteral("Thermal");
    QStringList names = {QStringLiteral("Thermal")};
    bool fail = false;
    QString failure_text = QStringLiteral("printer offline");
    std::vector<Job> jobs;
};

class RecordingSound final : public platform::SoundPlayer {
public:
    void play_wav(const QString& path) override { played << path; }
    QStringList played;
};

class RecordingDesktop final : public platform::Desktop {
public:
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
        return PREFIX + QString::fromLatin1(plain.toUtf8().toBase64());
    }
    std::optional<QString> unprotect(const QString& stored) override {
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
