# A Debian package of what `cmake --install` puts under the prefix (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME diffaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quelvar")
set(CPACK_PACKAGE_CONTACT "Diffaro developers <diffaro@quelvar.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Spot-the-differences picture puzzle")
set(CPACK_PACKAGE_DESCRIPTION "A picture is shown twice with five differences drawn into the left copy; find them before the time gauge runs out. Classic, Two-player, Time attack and online Multi.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The runtime libraries come from the program's own links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core | fonts-dejavu-core")
# Korean, Japanese and Chinese texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
include(CPack)
