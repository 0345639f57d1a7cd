/*
 * Gives the program its printer, sound, desktop, restart, title bar and secret facilities on
 * Linux, gathered in one object that make_linux_platform hands out. Printing checks the queue,
 * then sends one raw job through CUPS and cancels it if a step fails. Sound comes from a module
 * opened on first use. Secrets are sealed with a key derived afresh for each call from a random
 * file in the user's configuration folder and the machine's id; protecting may create that file,
 * opening a secret never does. Printing and protecting report failure by exceptions, while opening
 * a secret answers with no value.
 */
#include <cups/cups.h>
#include <sodium.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/errorlog.h"
#include "core/files.h"
#include "core/lazy_library.h"
#include "platform.h"

namespace nuvra::platform {

namespace {

class CupsPrinter final : public RawPrinter {
    // A job sent to a stopped queue waits there unseen, and one sent to a queue that refuses jobs is
    // turned away: both are failures before anything is sent.
    static void refuse_unready_queue(const QByteArray& name) {
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
        if (dest == nullptr) {
            throw std::runtime_error("No printer named " + name.toStdString() + ": " + cupsLastErrorString());
        }
        const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        // The option strings belong to dest, so both answers are worked out before it is freed. An
        // option the queue does not report counts as ready.
        const bool stopped = state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED;
        const bool refusing = accepting != nullptr && std::strcmp(accepting, "false") == 0;
        cupsFreeDests(1, dest);
        if (stopped) {
            throw std::runtime_error("The printer queue " + name.toStdString() + " is stopped");
        }
        if (refusing) {
            throw std::runtime_error("The printer queue " + name.toStdString() + " does not accept jobs");
        }
    }

public:
    QString default_printer() override {
        // A null name asks CUPS for the default destination.
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (dest == nullptr) {
            return {};
        }
        const QString name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return name;
    }

    QStringList printers() override {
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests(&dests);
        QStringList names;
        // With no printers the count is 0, the loop does not run and the list stays empty.
        for (int i = 0; i < count; ++i) {
            names << QString::fromUtf8(dests[i].name);
        }
        cupsFreeDests(count, dests);
        return names;
    }

    void print_raw(const QString& printer, const QString& document, const QByteArray& bytes) override {
        const QString target = printer.isEmpty() ? default_printer() : printer;
        if (target.isEmpty()) {
            throw std::runtime_error("No default printer");
        }
        // Held in a named array because the CUPS calls below take a bare pointer into it; the same
        // goes for the title.
        const QByteArray name = target.toUtf8();
        refuse_unready_queue(name);
        const QByteArray title = document.toUtf8();
        // The job id, or 0 when CUPS could not create the job; in that case there is nothing to
        // cancel.
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
        if (job == 0) {
            throw std::runtime_error(cupsLastErrorString());
        }
        // The chain stops at the first step that fails. Starting and writing succeed with
        // CONTINUE, as the server still expects data, and only finishing yields an IPP status. The
        // raw format keeps print filters from altering the bytes, and the 1 marks this as the
        // job's last document.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE ||
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<size_t>(bytes.size())) !=
                HTTP_STATUS_CONTINUE ||
            cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) {
            // Copied before the cancel, which is a request of its own and can replace the last
            // error. Without the cancel, a half-sent job would stay in the queue.
            const std::string reason = cupsLastErrorString();
            cupsCancelJob(name.constData(), job);
            throw std::runtime_error(reason);
        }
    }
};

// The player of the nuvra_sound module beside the program, opened at the first sound. A module that
// cannot be opened leaves the program silent and says so in the error log.
class ModuleSound final : public SoundPlayer {
public:
    void play_wav(const QString& path) override {
        // Opening is tried once. After a failure failed_ stays set, so later sounds neither try
        // again nor fill the log.
        if (!player_ && !failed_) {
            const QByteArray module = QFile::encodeName(
                QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nuvra_sound.so")));
            try {
                // The factory returns an object made with new, and player_ takes ownership of it.
                player_.reset(lazy_function<SoundPlayer*()>(module.constData(), "nuvra_new_sound_player")());
            } catch (const std::runtime_error& failure) {
                failed_ = true;
                error_log::error(QStringLiteral("Sound is not available"), failure);
            }
        }
        if (player_) {
            player_->play_wav(path);
        }
    }

private:
    std::unique_ptr<SoundPlayer> player_;
    bool failed_ = false;
};

class QtDesktop final : public Desktop {
public:
    bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

class QtProcess final : public Process {
public:
    bool restart() override {
        // The first argument is the program's own path, which startDetached receives separately:
        // "app --x" passes on only "--x". The result tells whether the new process started; this
        // one goes on running until the caller ends it.
        return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                       QCoreApplication::arguments().mid(1));
    }
};

class NoTitleBar final : public TitleBar {
public:
    void set_dark(QWidget*, bool) override {}
};

// Creates `dir` and each missing folder above it readable by the user only; folders already there keep
// the mode they have. False when one cannot be made.
bool make_private_path(const QString& dir) {
    // An absolute path without "." or ".." makes each prefix built below a real folder:
    // /home/u/.config gives /home, /home/u, then /home/u/.config.
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    QString folder;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder += QLatin1Char('/') + part;
        // Another process may create the folder between the check and mkdir, so EEXIST is no
        // failure. If the existing entry is a file instead, the check at the end returns false.
        if (!QFileInfo(folder).isDir() && ::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 &&
            errno != EEXIST) {
            return false;
        }
    }
    return QFileInfo(path).isDir();
}

// libsodium secretbox under a key of this user, kept in a file only the user can read, mixed with
// the machine's identity so that a copied database and key file do not open elsewhere.
class SodiumSecrets final : public SecretStore {
public:
    QString protect(const QString& plain) override {
        // Passing true lets the first use create the key file. If no key can be had this throws,
        // so no unprotected text is ever returned.
        const QByteArray key = user_key(true);
        const QByteArray message = plain.toUtf8();
        // Layout: nonce (24 bytes), authentication tag (16), then the encrypted text. A 10-byte
        // message makes a 50-byte box, 68 characters in base64 and 74 with the prefix.
        QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
        auto* nonce = reinterpret_cast<unsigned char*>(box.data());
        // A fresh nonce for each call, as one must not be used twice under the same key. It is
        // stored in the clear with the box, and protecting the same text twice gives different
        // results.
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(message.constData()),
                              static_cast<unsigned long long>(message.size()), nonce,
                              reinterpret_cast<const unsigned char*>(key.constData()));
        return PREFIX + QString::fromLatin1(box.toBase64());
    }

    std::optional<QString> unprotect(const QString& stored) override {
        if (!is_protected(stored)) {
            return std::nullopt;
        }
        const QByteArray box = QByteArray::fromBase64(stored.mid(PREFIX.size()).toLatin1());
        // Anything shorter than nonce and tag cannot be a box, and would make the sizes computed
        // below negative. Exactly 40 bytes is a box holding an empty text.
        if (box.size() < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
            return std::nullopt;
        }
        QByteArray key;
        try {
            // Passing false, because a newly made key could not open an existing box. A missing or
            // unusable key file therefore means no value.
            key = user_key(false);
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
        const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
        // Counts the tag as well as the text: a 50-byte box leaves 26 here and a plain text of 10.
        const qsizetype cipher_size = box.size() - static_cast<qsizetype>(crypto_secretbox_NONCEBYTES);
        QByteArray plain(cipher_size - static_cast<qsizetype>(crypto_secretbox_MACBYTES), '\0');
        // A nonzero result means that the tag does not match, because the box was altered or
        // sealed under another key. Nothing of the buffer is returned then.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES,
                                       static_cast<unsigned long long>(cipher_size), nonce,
                                       reinterpret_cast<const unsigned char*>(key.constData())) != 0) {
            return std::nullopt;
        }
        return QString::fromUtf8(plain);
    }

    bool is_protected(const QString& stored) const override { return stored.startsWith(PREFIX); }

private:
    // Tells sealed values from plain ones. With a different prefix, values already stored would no
    // longer be recognised and _load_ai_key would return them as they are.
    inline static const QString PREFIX = QStringLiteral("nvsb1:");

    // Moves an unreadable key file out of the way under a name of its own, so that what it held is
    // not lost, and logs where it went.
    static void keep_aside(const QString& path) {
        const QString stem = path + QStringLiteral(".unreadable-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = stem;
        // exists() follows links and is false for a dangling one, so links are tested separately;
        // rename would replace whatever has the name. A second file within the same second gets
        // "-2".
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
            aside = stem + QStringLiteral("-%1").arg(n);
        }
        // Throwing here stops user_key before it writes a new key over the old file.
        if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
            throw std::runtime_error(QStringLiteral("cannot move the unreadable key file %1 aside: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                         .toStdString());
        }
        error_log::error(
            QStringLiteral("Advisor key file %1 could not be read; kept as %2, a new key was made")
                .arg(path, QFileInfo(aside).fileName()));
    }

    // Derives the sealing key from the stored random secret and the machine's id. Only the secret
    // is on disk; the derived key is never written. Throws when there is no usable secret and
    // `create` is false, or when a new one cannot be stored.
    static QByteArray user_key(bool create) {
        // Has to come before the other libsodium calls. Later calls return 1 for "already
        // initialised", so only a negative result is a failure.
        if (sodium_init() < 0) {
            throw std::runtime_error("libsodium is not available");
        }
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const QString path = QDir(dir).filePath(QStringLiteral("secret.key"));
        const bool present = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
        QByteArray secret;
        QFile file(path);
        if (present && file.open(QIODevice::ReadOnly)) {
            // Reads one byte more than a key has, so that a file that is too long shows up as 33
            // bytes instead of passing as 32.
            secret = file.read(crypto_secretbox_KEYBYTES + 1);
        }
        // One test covers a missing file, one that cannot be opened and one of the wrong length.
        if (secret.size() != crypto_secretbox_KEYBYTES) {
            if (!create) {
                throw std::runtime_error("no key");
            }
            if (present) {
                keep_aside(path);
            }
            secret.resize(crypto_secretbox_KEYBYTES);
            randombytes_buf(secret.data(), crypto_secretbox_KEYBYTES);
            if (!make_private_path(dir)) {
                throw std::runtime_error(QStringLiteral("cannot create %1").arg(dir).toStdString());
            }
            write_whole_file(path, secret, 0600);
        }
        QFile machine(QStringLiteral("/etc/machine-id"));
        const QByteArray machine_id =
            machine.open(QIODevice::ReadOnly) ? machine.readAll().trimmed() : QByteArray();
        QByteArray key(crypto_secretbox_KEYBYTES, '\0');
        // A keyed hash: the machine's id is the message and the secret is the key, so a change in
        // either gives a different result. The output has exactly the length secretbox needs.
        crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), crypto_secretbox_KEYBYTES,
                           reinterpret_cast<const unsigned char*>(machine_id.constData()),
                           static_cast<unsigned long long>(machine_id.size()),
                           reinterpret_cast<const unsigned char*>(secret.constData()),
                           static_cast<size_t>(secret.size()));
        return key;
    }
};

class LinuxPlatform final : public Platform {
public:
    RawPrinter& printer() override { return printer_; }
    SoundPlayer& sound() override { return sound_; }
    Desktop& desktop() override { return desktop_; }
    Process& process() override { return process_; }
    TitleBar& title_bar() override { return title_bar_; }
    SecretStore& secrets() override { return secrets_; }

private:
    // Held by value, so the references handed out last as long as the platform object. Building
    // them opens neither CUPS, libsodium nor the sound module.
    CupsPrinter printer_;
    ModuleSound sound_;
    QtDesktop desktop_;
    QtProcess process_;
    NoTitleBar title_bar_;
    SodiumSecrets secrets_;
};

}  // namespace

std::unique_ptr<Platform> make_linux_platform() {
    return std::make_unique<LinuxPlatform>();
}

}  // namespace nuvra::platform
