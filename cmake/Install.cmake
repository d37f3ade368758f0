# What `cmake --install` and the package put in place, under the usual GNU folders: the program with its
# lower-case command, the desktop entry, the software centre data, the icons, the manual page and the
# licence. The program draws its own icons from its resources, so it runs the same uninstalled.
include(GNUInstallDirs)

set(numivex_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(numivex_staged ${PROJECT_BINARY_DIR}/packaging)
set(NUMIVEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/numivex)
# An amusement program: Debian puts games and their commands in their own folder, which is on every user's
# PATH, and their manual pages in section 6.
set(NUMIVEX_PROGRAM_DIR games CACHE STRING "Folder under the prefix that the program is installed into")

find_program(NUMIVEX_GZIP gzip REQUIRED)
find_program(NUMIVEX_RSVG_CONVERT rsvg-convert REQUIRED)

# The licence text feeds the package's copyright file; its first copyright line gives the year.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE numivex_license)
if(NOT numivex_license MATCHES "Copyright \\(c\\) ([0-9]+) ")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) YEAR\" line")
endif()
set(NUMIVEX_COPYRIGHT_YEAR "${CMAKE_MATCH_1}")
string(FIND "${numivex_license}" "Permission is hereby granted" numivex_grant)
string(SUBSTRING "${numivex_license}" ${numivex_grant} -1 numivex_grant_text)
string(STRIP "${numivex_grant_text}" numivex_grant_text)
# A copyright file's licence paragraph: every line indented, blank lines written as " ."
string(REPLACE "\n\n" "\n.\n" numivex_grant_text "${numivex_grant_text}")
string(REPLACE "\n" "\n " NUMIVEX_LICENSE_PARAGRAPH " ${numivex_grant_text}")

# The desktop entry starts the command by its full path, as Debian's games do, so that it starts wherever
# PATH points (root's PATH has no games folder). That path is known only when installing (cpack installs
# under /usr, `cmake --install` under its prefix): configuring leaves @NUMIVEX_INSTALLED_COMMAND@ in place,
# and the install step fills it in.
set(NUMIVEX_INSTALLED_COMMAND "@NUMIVEX_INSTALLED_COMMAND@")
configure_file(${numivex_linux}/${NUMIVEX_APPLICATION_ID}.desktop.in
               ${numivex_staged}/${NUMIVEX_APPLICATION_ID}.desktop.in @ONLY)
configure_file(${numivex_linux}/${NUMIVEX_APPLICATION_ID}.metainfo.xml.in
               ${numivex_staged}/${NUMIVEX_APPLICATION_ID}.metainfo.xml @ONLY)
configure_file(${numivex_linux}/numivex.6.in ${numivex_staged}/${NUMIVEX_COMMAND}.6 @ONLY)
configure_file(${numivex_linux}/copyright.in ${numivex_staged}/copyright @ONLY)

# Links for the lower-case command and for the executable's own manual page.
file(CREATE_LINK NumivexApp ${numivex_staged}/${NUMIVEX_COMMAND} SYMBOLIC)
file(CREATE_LINK ${NUMIVEX_COMMAND}.6.gz ${numivex_staged}/NumivexApp.6.gz SYMBOLIC)

# Compressed without a name or a time stamp, as Debian wants manual pages and changelogs.
function(numivex_gzip source output)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${NUMIVEX_GZIP} -9nc ${source} > ${output}
                     DEPENDS ${source}
                     COMMENT "Compressing ${output}")
endfunction()
numivex_gzip(${numivex_staged}/${NUMIVEX_COMMAND}.6 ${numivex_staged}/${NUMIVEX_COMMAND}.6.gz)
numivex_gzip(${NUMIVEX_CHANGELOG} ${numivex_staged}/changelog.Debian.gz)

# The icon theme's sizes, rendered from the one SVG.
set(NUMIVEX_ICON_SIZES 16 24 32 48 64 128 256)
set(numivex_icon_source ${PROJECT_SOURCE_DIR}/resources/numivex-icon.svg)
set(numivex_icons)
foreach(size IN LISTS NUMIVEX_ICON_SIZES)
  set(icon ${numivex_staged}/icons/${size}x${size}/${NUMIVEX_APPLICATION_ID}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${numivex_staged}/icons/${size}x${size}
                     COMMAND ${NUMIVEX_RSVG_CONVERT} --width=${size} --height=${size} --output=${icon}
                             ${numivex_icon_source}
                     DEPENDS ${numivex_icon_source}
                     COMMENT "Rendering the ${size}x${size} icon")
  list(APPEND numivex_icons ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(numivex_desktop_files ALL
                  DEPENDS ${numivex_icons} ${numivex_staged}/${NUMIVEX_COMMAND}.6.gz
                          ${numivex_staged}/changelog.Debian.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS NumivexApp RUNTIME DESTINATION ${NUMIVEX_PROGRAM_DIR})
# A stripped program also loses the compiler's version notes, as Debian's own packages do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${NUMIVEX_PROGRAM_DIR}/NumivexApp\"
                  COMMAND_ERROR_IS_FATAL ANY)
endif()")
install(FILES ${numivex_staged}/${NUMIVEX_COMMAND} DESTINATION ${NUMIVEX_PROGRAM_DIR})
install(CODE "set(NUMIVEX_INSTALLED_COMMAND \"${NUMIVEX_PROGRAM_DIR}/${NUMIVEX_COMMAND}\")
cmake_path(ABSOLUTE_PATH NUMIVEX_INSTALLED_COMMAND BASE_DIRECTORY \"\${CMAKE_INSTALL_PREFIX}\" NORMALIZE)
configure_file(\"${numivex_staged}/${NUMIVEX_APPLICATION_ID}.desktop.in\"
               \"${numivex_staged}/installed/${NUMIVEX_APPLICATION_ID}.desktop\" @ONLY)
file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
     FILES \"${numivex_staged}/installed/${NUMIVEX_APPLICATION_ID}.desktop\")")
install(FILES ${numivex_staged}/${NUMIVEX_APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${numivex_icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${NUMIVEX_APPLICATION_ID}.svg)
install(FILES ${numivex_staged}/${NUMIVEX_COMMAND}.6.gz ${numivex_staged}/NumivexApp.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${numivex_staged}/copyright ${numivex_staged}/changelog.Debian.gz DESTINATION ${NUMIVEX_DOC_DIR})
