#pragma once

#include <QByteArray>
#include <QString>

namespace nuvra {

// The success beep as a WAV file: 22050 samples a second, one channel, 16 bits; 880, 1100 and
// 1320 Hz for 0.1, 0.1 and 0.14 s, each from phase 0 and fading from full level toward 30 %.
QByteArray success_beep_wav();

}  // namespace nuvra
