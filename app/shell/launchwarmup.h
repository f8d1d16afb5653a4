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

private:
    std::future<void> m_fontsAndModules;
    std::future<void> m_bus;
};
