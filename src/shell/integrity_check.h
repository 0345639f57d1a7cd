#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QThread;
class QWidget;

namespace nuvra {

// Looks for damage in the database file (SQLite's quick check) on a thread and a read-only connection
// of its own, so that nothing waits for it. A damaged file is reported once, over `window`, with the
// database error box and a log record.
class IntegrityCheck : public QObject {
    Q_OBJECT

public:
    IntegrityCheck(const QString& db_path, QWidget* window);
    // Stops a check still running and waits for its thread.
    ~IntegrityCheck() override;

    void start();
    // Whether the check has finished and what it found: "ok" for a sound file.
    bool done() const { return done_; }
    const QString& verdict() const { return verdict_; }

private:
    struct Shared;
    void report(const QString& verdict);

    QString db_path_;
    QWidget* window_;
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;
    bool done_ = false;
    QString verdict_;
};

}  // namespace nuvra
