#pragma once

#include <QString>

namespace nuvra {

// The answer with its Markdown marks turned into plain-text ones: headings of three, two and one "#",
// bold, italics, inline code, bullets and numbered items 1 to 9, in that order, on every line.
QString _md_to_plain(const QString& text);

}  // namespace nuvra
