#pragma once

#include <QByteArray>
#include <QIODevice>

namespace nuvra::testing {

// A sequential writer that takes the first `limit` bytes and fails every write from then on, as a
// full disk or a connection that goes away does: the write that crosses the limit keeps the bytes
// that fit and still reports failure (-1). Opened for writing on construction.
class FailingWriter final : public QIODevice {
public:
    explicit FailingWriter(qint64 limit, QObject* parent = nullptr) : QIODevice(parent), limit_(limit) {
        open(QIODevice::WriteOnly);
    }

    bool isSequential() const override { return true; }
    // The bytes taken before the failure.
    const QByteArray& written() const { return written_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed_) {
            return -1;
        }
        const qint64 room = limit_ - written_.size();
        if (size > room) {
            written_.append(data, room);
            failed_ = true;
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        written_.append(data, size);
        return size;
    }

private:
    qint64 limit_;
    QByteArray written_;
    bool failed_ = false;
};

}  // namespace nuvra::testing
