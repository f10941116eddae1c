# `cpack` in a native build tree makes the Debian package of the program and its XScreenSaver
# description. Library dependencies come from dpkg-shlibdeps; OpenGL and EGL are loaded at run
# time by SDL, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skarnvale)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Skarnvale 3D")
set(CPACK_PACKAGE_CONTACT "Skarnvale 3D <skarnvale@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Skarnvale 3D: an orc army marching out of a volcanic canyon (screen saver)")
set(CPACK_PACKAGE_DESCRIPTION "A real-time 3D screen saver: in a canyon lit by fire and lava, gates open and an\narmy marches over a bridge while the camera flies, with music and a clock. Runs on\nits own (skarnvale) or as an XScreenSaver hack.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver, libgl1-mesa-dri")
include(CPack)
