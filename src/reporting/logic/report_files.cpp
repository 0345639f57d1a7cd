#include "reporting/logic/report_files.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>
#include <stdexcept>

#include "core/files.h"

namespace nuvra {

QByteArray render_report_pdf(const QString& html, ReportPaper paper) {
    const bool landscape = paper == ReportPaper::Landscape;
    const double margin_mm = landscape ? 10 : 12;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(margin_mm, margin_mm, margin_mm, margin_mm), QPageLayout::Millimeter));
        QTextDocument document;
        QTextOption option = document.defaultTextOption();
        option.setTextDirection(Qt::RightToLeft);
        document.setDefaultTextOption(option);
        document.setHtml(html);
        // A4 in points; the document is laid out on pages of this size and scaled onto the paper.
        document.setPageSize(landscape ? QSizeF(841.89, 595.28) : QSizeF(595.28, 841.89));
        document.print(&writer);
    }
    if (buffer.data().isEmpty()) {
        throw std::runtime_error("the PDF could not be drawn");
    }
    return buffer.data();
}

void write_report_file(const QString& path, const QByteArray& bytes, unsigned mode) {
    write_whole_file(path, bytes, mode);
}

QString with_report_ending(const QString& path, bool preview) {
    const QString ending = preview ? QStringLiteral(".html") : QStringLiteral(".pdf");
    return path.endsWith(ending, Qt::CaseInsensitive) ? path : path + ending;
}

QString file_name_part(const QString& text) {
    QString part = text;
    for (QChar& ch : part) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.category() == QChar::Other_Control) {
            ch = QLatin1Char('_');
        }
    }
    return part;
}

QString report_copy_name(const QString& d1) {
    const QStringList parts = d1.split(QLatin1Char('-'));
    if (d1.size() < 7 || parts.size() < 2 || parts.at(1).isEmpty()) {
        return QString();
    }
    return QStringLiteral("report_%1_%2.pdf")
        .arg(parts.at(0), parts.at(1).rightJustified(2, QLatin1Char('0')));
}

bool copy_report(const QString& pdf_path, const QString& folder, const QString& d1) {
    const QString name = report_copy_name(d1);
    if (name.isEmpty() || !QDir().mkpath(folder)) {
        return false;
    }
    const QFileInfo source(pdf_path);
    const QDateTime modified = source.lastModified();
    const QDateTime read = source.lastRead();
    const QString target = QDir(folder).filePath(name);
    // QFile::copy neither replaces a file nor keeps the time stamps.
    if (QFileInfo(target).isFile() && !QFile::remove(target)) {
        return false;
    }
    if (!QFile::copy(pdf_path, target)) {
        return false;
    }
    QFile copy(target);
    if (!copy.open(QIODevice::ReadWrite)) {
        return false;
    }
    return copy.setFileTime(modified, QFileDevice::FileModificationTime) &&
           copy.setFileTime(read, QFileDevice::FileAccessTime);
}

}  // namespace nuvra
