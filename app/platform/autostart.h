#pragma once

// Whether the desktop opens the panel when the user logs in. The desktop's
// own record of it is the truth; the panel keeps no copy.
class Autostart {
public:
    virtual ~Autostart() = default;

    virtual bool enabled() const = 0;
    // False when the desktop's record could not be changed; then nothing is.
    virtual bool setEnabled(bool on) = 0;
};
