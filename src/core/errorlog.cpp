#include "errorlog.h"

#include <cxxabi.h>
#include <QByteArray>
#include <QFile>
#include <cstdio>
#include <memory>
#include <mutex>
#include <typeinfo>

#include "clock.h"

namespace nuvra::error_log {

namespace {

struct Log {
    std::mutex mutex;
    std::FILE* file = nullptr;
    const Clock* clock = nullptr;
};

Log& log() {
    static Log instance;
    return instance;
}

QString demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type.name());
}

// The source file as the program's tree names it ("src/pos/logic/sale.cpp"), or its bare name when
// it lies outside src/: never the folder it was built in.
QString source_name(const char* file_name) {
    const QString path = QString::fromUtf8(file_name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QStringLiteral("src/"))) {
        return path;
    }
    const qsizetype tree = path.lastIndexOf(QStringLiteral("/src/"));
    if (tree >= 0) {
        return path.mid(tree + 1);
    }
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

}  // namespace

bool open(const QString& path) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    if (l.file != nullptr) {
        std::fclose(l.file);
    }
    // "a" opens with O_APPEND: every write lands at the end, also beside another process. "e" closes
    // it on exec, so that a restarted program does not inherit it.
    l.file = std::fopen(QFile::encodeName(path).constData(), "ae");
    return l.file != nullptr;
}

void close() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    if (l.file != nullptr) {
        std::fclose(l.file);
        l.file = nullptr;
    }
}

bool is_open() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    return l.file != nullptr;
}

void set_clock(const Clock* clock) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.clock = clock;
}

void error(const QString& message, const QString& trace) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    if (l.file == nullptr) {
        return;
    }
    const Clock& clock = l.clock != nullptr ? *l.clock : system_clock();
    QString record =
        clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" ERROR ") + message;
    if (!trace.isEmpty()) {
        record += QLatin1Char('\n') + trace;
    }
    record += QLatin1Char('\n');
    const QByteArray bytes = record.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), l.file);
    std::fflush(l.file);
}

QString trace_of(const std::exception& failure, std::source_location where) {
    return QStringLiteral("%1: %2\n  at %3:%4 in %5")
        .arg(demangled(typeid(failure)), QString::fromUtf8(failure.what()), source_name(where.file_name()),
             QString::number(where.line()), QString::fromUtf8(where.function_name()));
}

void error(const QString& message, const std::exception& failure, std::source_location where) {
    error(message, trace_of(failure, where));
}

}  // namespace nuvra::error_log
