#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// The success beep as a WAV file: 22050 samples a second, one channel, 16 bits; 880, 1100 and
// 1320 Hz for 0.1, 0.1 and 0.14 s, each from phase 0 and fading from full level toward 30 %.
QByteArray success_beep_wav();

// Writes the bytes as a new file beside `path` and renames it over `path`, so that a file or link
// already standing at that name is replaced, never written through. Throws std::runtime_error.
void replace_file(const QString& path, const QByteArray& bytes);

}  // namespace nuvra
