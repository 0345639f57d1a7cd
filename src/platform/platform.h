#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QWidget;

namespace nuvra::platform {

// Raw print jobs to a named printer, or to the system's default one when the name is empty.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;
    // The default printer's name; empty when there is none.
    virtual QString default_printer() = 0;
    virtual QStringList printers() = 0;
    // Sends the bytes unchanged as one job named `document`. Throws std::runtime_error on failure.
    virtual void print_raw(const QString& printer, const QString& document, const QByteArray& bytes) = 0;
};

// Plays a WAV file without waiting for it.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual void play_wav(const QString& path) = 0;
};

// Opens a folder, a file or an address in the desktop's own handler.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool open(const QUrl& url) = 0;
    bool open_path(const QString& path) { return open(QUrl::fromLocalFile(path)); }
};

// Starts the program again with the same arguments.
class Process {
public:
    virtual ~Process() = default;
    virtual bool restart() = 0;
};

// Asks the window manager for a light or dark title bar; does nothing where that is not offered.
class TitleBar {
public:
    virtual ~TitleBar() = default;
    virtual void set_dark(QWidget* window, bool dark) = 0;
};

// Protects a secret at rest for the signed-in user of this machine.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The protected form to store. Throws std::runtime_error when the secret cannot be protected.
    virtual QString protect(const QString& plain) = 0;
    // The plain secret, or no value when the stored form is not one this user can open.
    virtual std::optional<QString> unprotect(const QString& stored) = 0;
    // True when the text has the shape of a protected form.
    virtual bool is_protected(const QString& stored) const = 0;
};

// The facilities of the machine the program runs on.
class Platform {
public:
    virtual ~Platform() = default;
    virtual RawPrinter& printer() = 0;
    virtual SoundPlayer& sound() = 0;
    virtual Desktop& desktop() = 0;
    virtual Process& process() = 0;
    virtual TitleBar& title_bar() = 0;
    virtual SecretStore& secrets() = 0;
};

// The facilities of this Linux desktop: CUPS, Qt Multimedia, the desktop's URL handlers, libsodium.
std::unique_ptr<Platform> make_linux_platform();

}  // namespace nuvra::platform
