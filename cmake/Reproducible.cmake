# Two builds of the same commit give the same bytes, wherever, whenever and by whomever they are made.

# No folder names in the objects (debug information, __FILE__): the linker's build id is a hash of the whole
# program, its debug information included, so the name of the folder would change even the stripped program.
# Paths in the build folder map to "build", all others in the source folder to ".".
# (For C++ only: the Windows resource compiler takes no such option.)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.>"
                      "$<$<COMPILE_LANGUAGE:CXX>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
endif()

# The tools that the build's own commands run take the release's time in place of the time of the build or
# of a file's modification: Qt's resource compiler would otherwise stamp each built-in file with the time its
# copy was checked out, and MinGW's strip, run when the Windows program folder is gathered, would write the
# time of gathering into the header of the program and of every DLL.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
                             "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${NUMIVEX_SOURCE_DATE_EPOCH}")

# cpack, too, dates every member of the package's archives (and leaves the time out of their gzip headers)
# by SOURCE_DATE_EPOCH, where it would otherwise take the time of packing. It reads the variable from its
# environment, which this file, read by cpack before it packs, sets. (It must be set before include(CPack).)
set(numivex_cpack_settings ${PROJECT_BINARY_DIR}/CPackReproducible.cmake)
file(WRITE ${numivex_cpack_settings} "set(ENV{SOURCE_DATE_EPOCH} ${NUMIVEX_SOURCE_DATE_EPOCH})\n")
set(CPACK_PROJECT_CONFIG_FILE ${numivex_cpack_settings})
