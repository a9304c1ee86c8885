# `cpack -G DEB` in a build folder makes korvane_<version>_<arch>.deb of what `cmake --install`
# puts under /usr. The libraries it needs are read from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "Korvane")
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <korvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for Unreal Tournament 2003/2004 map packages")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Korvane lists folders of Unreal Tournament 2003/2004 map packages (*.ut2) with their\n"
       "game version, shows a map's title, author, game type and music, and shows the level\n"
       "screenshots stored inside it as a slideshow. korvane-cli reads, lists and exports the\n"
       "same from the command line.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The captions are laid out for Arial's metrics, which Liberation Sans shares.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
include(CPack)
