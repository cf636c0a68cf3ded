# Two Debian packages of what `cmake --install` puts under the prefix (scripts/package):
# diffaro (the program, its manual page, desktop entry, icons and metainfo) and diffaro-data
# (the content pack, the same on every architecture).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME diffaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quelvar")
set(CPACK_PACKAGE_CONTACT "Diffaro developers <diffaro@quelvar.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game data)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME diffaro)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME diffaro-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)

set(diffaro_description "A picture is shown twice with five differences drawn into the left
copy; find them before the time gauge runs out. Four kinds of game:
Classic, Two-player, Time attack and online Multi.")
set(CPACK_COMPONENT_GAME_DESCRIPTION "spot-the-differences picture puzzle
${diffaro_description}")
set(CPACK_COMPONENT_DATA_DESCRIPTION "spot-the-differences picture puzzle (content pack)
${diffaro_description}
.
This package holds the pictures, sounds and texts of the game.")

# The runtime libraries come from the program's own links; the faces it draws its texts
# with (Latin, Cyrillic, Thai, Devanagari in Noto Sans; Korean, Japanese and Chinese in
# Noto Sans CJK) are named.
set(CPACK_DEBIAN_GAME_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "diffaro-data (= ${PROJECT_VERSION}), fonts-noto-core, fonts-noto-cjk")
set(CPACK_DEBIAN_DATA_PACKAGE_DEPENDS "")
# Emoji in player names.
set(CPACK_DEBIAN_GAME_PACKAGE_SUGGESTS "fonts-symbola")
include(CPack)
