# `cpack` in a native build tree makes the Debian package of the program, its XScreenSaver
# description, manual page, copyright file and changelogs. Library dependencies come from
# dpkg-shlibdeps; OpenGL and EGL are loaded at run time by SDL2 and libepoxy, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarnvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SKV_DEB_REVISION})
set(CPACK_PACKAGE_VENDOR "${SKV_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${SKV_DEB_MAINTAINER}")
# The synopsis does not repeat the package name, and no description line passes 80 columns; CPack
# puts the synopsis above the long description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D screen saver of an orc army marching out of a volcanic canyon")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "In a canyon lit by fire and lava, two great gates swing open and an army of
orcs marches out over a bridge while the camera flies along its paths and
cuts to close-ups, with music and an optional clock. It runs in a window of
its own, full screen, or as an XScreenSaver hack with a settings page in
xscreensaver-settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver, libgl1-mesa-dri")
include(CPack)
