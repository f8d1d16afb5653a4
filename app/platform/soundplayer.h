#pragma once

#include <QString>

// Plays one of the desktop's short sounds by name ("Glass" for a new order).
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    virtual void play(const QString &name) = 0;
};
