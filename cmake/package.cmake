# The Debian package of the panel, made by cpack (scripts/package). It holds
# the install component "panel" only: the local city server, the tests and
# the benchmarks never land in it.
set(TAVRIN_PACKAGE_MAINTAINER "Tavrin panel maintainers <maintainers@tavrin.example>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavrin-panel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TAVRIN_PACKAGE_MAINTAINER}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};panel;/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The build keeps its debug information; the package does not need it.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TAVRIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Business panel for a city's online ordering platform
The desktop panel with which the owner or the staff of a café, shop or
restaurant works against their city's online ordering server: it announces
every new order and counts down its reply deadline, answers orders, pages
through the history, edits the menu and the stock, shows sales reports in the
Persian calendar and changes the place's settings. Persian, right to left.")
# The libraries the panel links come from dpkg-shlibdeps; what it loads at
# run time does not show there: the QML modules the screens import, the
# windowing plugins (qt6-wayland: native on a Wayland desktop), Qt's own
# texts in Persian for its dialogs, and libcanberra, opened at the first sound.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcanberra0, qml6-module-qt-labs-folderlistmodel, qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-dialogs, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, qml6-module-qtquick-window, qt6-qpa-plugins, qt6-translations-l10n, qt6-wayland")
# The new-order sound through PulseAudio or PipeWire, and its sound theme;
# the platform themes through which Qt opens the desktop's own file chooser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libcanberra-pulse, qt6-gtk-platformtheme, qt6-xdgdesktopportal-platformtheme, sound-theme-freedesktop")

include(CPack)
