/*
 * Synthesises three short tones in memory and wraps them in a WAV container. The samples are
 * computed first because the header written ahead of them carries their byte count.
 */
#include "pos/logic/beep_wav.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace nuvra {

namespace {

constexpr int RATE = 22050;

struct Tone {
    double frequency;
    double seconds;
};

std::vector<qint16> beep_samples() {
    std::vector<qint16> samples;
    for (const Tone tone : {Tone{880, 0.1}, Tone{1100, 0.1}, Tone{1320, 0.14}}) {
        // This gives 2205, 2205 and 3087 samples, 7497 in all.
        const int n = static_cast<int>(RATE * tone.seconds);
        for (int i = 0; i < n; ++i) {
            const double level =
                std::sin(2 * std::numbers::pi * tone.frequency * i / RATE) * 16000 * (1 - 0.7 * i / n);
            samples.push_back(static_cast<qint16>(std::clamp(std::trunc(level), -32768.0, 32767.0)));
        }
    }
    return samples;
}

}  // namespace

QByteArray success_beep_wav() {
    const std::vector<qint16> samples = beep_samples();
    const auto data_size = static_cast<quint32>(samples.size() * 2);
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 14994 data bytes give 15030.
    out << quint32(36 + data_size);
    out.writeRawData("WAVE", 4);
    out.writeRawData("fmt ", 4);
    // PCM format chunk: its length, format, channels, sample rate, bytes per second, bytes per
    // frame, bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(RATE) << quint32(RATE * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data_size;
    for (const qint16 sample : samples) {
        out << sample;
    }
    return wav;
}

}  // namespace nuvra
