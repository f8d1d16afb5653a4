#pragma once

#include <future>

// Starts on other threads what the launch needs a moment later, so that it
// is ready when the main thread gets there: the font faces, the session bus
// connection the desktop services use, and the shared libraries of the QML
// modules the window imports. Create it once the application object exists;
// its end waits for the work.
class LaunchWarmUp {
public:
    LaunchWarmUp();
    ~LaunchWarmUp();

    LaunchWarmUp(const LaunchWarmUp &) = delete;
    LaunchWarmUp &operator=(const LaunchWarmUp &) = delete;

    // Maps the libraries of Qt Quick Controls, which every screen but the
    // server screen imports: right away when the window opens on such a
    // screen, otherwise once the first frame is out, so that they do not
    // compete with it. Only the first call does anything.
    void loadControls();

private:
    std::future<void> m_fontsAndLayouts;
    std::future<void> m_bus;
    std::future<void> m_controls;
};
