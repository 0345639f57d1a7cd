#pragma once

#include <QDateTime>
#include <QString>

namespace nuvra {

// The folder of the item pictures: "item_images" beside the database file.
QString item_pictures_dir(const QString& db_path);

// The last extension of a file's name with its dot, in its own letter case ("photo.tar.PNG" gives
// ".PNG"); empty when the name has none. Dots that begin the name do not start an extension.
QString last_extension(const QString& file_name);

// Copies a chosen picture into the picture folder (made when missing) as "item_" followed by the
// Unix seconds of `now` and the source's last extension; when that name is taken (two copies in one
// second) "_1", "_2", ... go before the extension. The copy keeps the source's access and
// modification times. Returns the copy's absolute path; throws std::runtime_error when the picture
// cannot be copied.
QString copy_item_picture(const QString& source, const QString& db_path, const QDateTime& now);

}  // namespace nuvra
