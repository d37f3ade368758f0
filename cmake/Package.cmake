# The Debian package: `cpack -G DEB` in the build folder makes numivex_<version>-<revision>_<arch>.deb from
# the install rules, with its dependencies worked out by dpkg-shlibdeps and the binary stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME numivex)
set(CPACK_PACKAGE_VERSION ${NUMIVEX_VERSION})
set(CPACK_PACKAGE_VENDOR ${NUMIVEX_ORGANIZATION_NAME})
set(CPACK_PACKAGE_CONTACT ${NUMIVEX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "thought reading numerology")
# Debian wants the extended description's lines shorter than 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Close your eyes, think of nine numbers and type them as one nine-digit
number: Numivex adds up the digits, adds three and shows one of 84 readings
of what is on your mind. Its menus and links open the publisher's pages in
the default web browser; the program itself talks to no server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${NUMIVEX_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NUMIVEX_BASE_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, so dpkg-shlibdeps cannot see them; xdg-open opens the pages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
