#pragma once

#include "soundplayer.h"

#include <memory>

class QTemporaryFile;
struct CanberraLibrary;
struct ca_context;

// Short sounds through libcanberra and the desktop's sound theme: "Glass" is
// the theme's "message-new-instant", or the panel's own chime where the
// theme has none. Without an audio device nothing plays and nothing is
// reported; play() never waits for a sound to end.
class CanberraSound final : public SoundPlayer {
public:
    CanberraSound();
    ~CanberraSound() override;

    CanberraSound(const CanberraSound &) = delete;
    CanberraSound &operator=(const CanberraSound &) = delete;

    void play(const QString &name) override;

private:
    bool open();
    void close();

    const CanberraLibrary *m_ca = nullptr;
    ca_context *m_context = nullptr;
    // The bundled chime, copied to a real file on first need.
    std::unique_ptr<QTemporaryFile> m_chime;
};
