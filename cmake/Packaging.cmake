# `cpack -G DEB` in a build folder makes korvane_<version>_<arch>.deb of what `cmake --install`
# puts under /usr. The libraries it needs are read from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Korvane developers <korvane@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for Unreal Tournament 2003/2004 map packages")
# Debian shows the extended description as is: lines of at most 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Korvane lists folders of Unreal Tournament 2003/2004 map packages (*.ut2)\n"
       "with their game version, shows a map's title, author, game type and music,\n"
       "and shows the level screenshots stored inside it as a slideshow.\n"
       "korvane-cli reads, lists and exports the same from the command line, and\n"
       "writes a browsable catalogue of a whole collection.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A tool that reads game files, not a game: nothing is installed under /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libarchive is loaded when the first archive is read, so the programs do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${KORVANE_LIBARCHIVE_PACKAGE})
# The captions are laid out for Arial's metrics, which Liberation Sans shares.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
# CPack adds ldconfig calls for any library under /usr/lib/*/, but the cross-fade library is
# private (the programs find it by their own path), so the scripts are taken out again.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DropLdconfigScripts.cmake)
include(CPack)
