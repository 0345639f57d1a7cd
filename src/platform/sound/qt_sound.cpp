// The sound player on Qt Multimedia, built as a module of its own that the program opens when it first
// plays a sound, so that the start does not load Qt Multimedia and the audio libraries under it.

#include <QSoundEffect>
#include <QUrl>
#include <memory>

#include "platform/platform.h"

namespace {

class QtSound final : public nuvra::platform::SoundPlayer {
public:
    void play_wav(const QString& path) override {
        effect_ = std::make_unique<QSoundEffect>();
        effect_->setSource(QUrl::fromLocalFile(path));
        effect_->play();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace

extern "C" Q_DECL_EXPORT nuvra::platform::SoundPlayer* nuvra_new_sound_player() {
    return new QtSound();
}
