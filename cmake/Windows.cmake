# The Windows build of NumivexApp: a GUI-subsystem executable (no console window) carrying the program icon
# and version as Windows resources, and a target that gathers the program with everything it needs to run
# into one folder, ready for the installer.

set_target_properties(NumivexApp PROPERTIES WIN32_EXECUTABLE ON)

# The .ico is made at build time from the project's own PNG renderings of the icon: the built-in sizes, and
# those Windows draws besides at 125 to 250 % scaling (20, 24, 40) and in Explorer's large views (256, kept as
# PNG, as Windows reads it at that size).
find_program(NUMIVEX_ICOTOOL icotool REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_program(NUMIVEX_RSVG_CONVERT rsvg-convert REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(numivex_windows_dir ${PROJECT_BINARY_DIR}/windows)
set(numivex_ico ${numivex_windows_dir}/numivex.ico)
set(numivex_icon_source ${PROJECT_SOURCE_DIR}/resources/numivex-icon.svg)
set(numivex_ico_pngs ${NUMIVEX_ICON_PNGS})
foreach(size 20 24 40 256)
  set(png ${numivex_windows_dir}/icon-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${numivex_windows_dir}
    COMMAND ${NUMIVEX_RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${numivex_icon_source}
    DEPENDS ${numivex_icon_source}
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  if(size EQUAL 256)
    set(numivex_ico_png_256 ${png})
  else()
    list(APPEND numivex_ico_pngs ${png})
  endif()
endforeach()
add_custom_command(
  OUTPUT ${numivex_ico}
  COMMAND ${NUMIVEX_ICOTOOL} --create --output=${numivex_ico} ${numivex_ico_pngs} --raw=${numivex_ico_png_256}
  DEPENDS ${numivex_ico_pngs} ${numivex_ico_png_256}
  COMMENT "Making the Windows icon"
  VERBATIM)
add_custom_target(numivex_windows_icon DEPENDS ${numivex_ico})

# The copyright line of the licence names the holder in the version details and in the installer.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE NUMIVEX_COPYRIGHT_LINE REGEX "^Copyright " LIMIT_COUNT 1)

# The application manifest: the Windows versions the program is made for, per-monitor DPI awareness (v2, as
# Qt sets it at run time, so that Windows never scales the windows as bitmaps before Qt runs) and the
# common controls of version 6 that the native style draws with.
set(NUMIVEX_ICON_FILE ${numivex_ico})
set(NUMIVEX_MANIFEST_FILE ${numivex_windows_dir}/NumivexApp.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/NumivexApp.manifest.in ${NUMIVEX_MANIFEST_FILE} @ONLY)
set(numivex_rc ${numivex_windows_dir}/NumivexApp.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/NumivexApp.rc.in ${numivex_rc} @ONLY)
target_sources(NumivexApp PRIVATE ${numivex_rc})
set_source_files_properties(${numivex_rc} TARGET_DIRECTORY NumivexApp
                            PROPERTIES OBJECT_DEPENDS "${numivex_ico};${NUMIVEX_MANIFEST_FILE}")
add_dependencies(NumivexApp numivex_windows_icon)

# numivex_windows_folder: the program, the Qt libraries and plugins it loads, the MinGW runtime and the
# licences, stripped, in NUMIVEX_WINDOWS_FOLDER.
set(NUMIVEX_WINDOWS_FOLDER ${PROJECT_BINARY_DIR}/NumivexApp
    CACHE PATH "Where numivex_windows_folder gathers the program and what it needs")
get_filename_component(numivex_qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
# The MinGW runtime DLLs lie beside the compiler's own libraries and in the MinGW sysroot.
set(numivex_runtime_dirs)
foreach(file libgcc.a libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(found_dir "${found}" DIRECTORY)
  get_filename_component(found_dir "${found_dir}" REALPATH)
  list(APPEND numivex_runtime_dirs ${found_dir})
endforeach()
string(REPLACE ";" "$<SEMICOLON>" numivex_runtime_dirs "${numivex_runtime_dirs}")
add_custom_target(numivex_windows_folder
  COMMAND ${CMAKE_COMMAND}
          -DPROGRAM=$<TARGET_FILE:NumivexApp>
          -DQT_PREFIX=${numivex_qt_prefix}
          -DRUNTIME_DIRS=${numivex_runtime_dirs}
          -DOBJDUMP=${CMAKE_OBJDUMP}
          -DSTRIP=${CMAKE_STRIP}
          -DLICENCE=${PROJECT_SOURCE_DIR}/LICENSE
          -DNOTICE=${PROJECT_SOURCE_DIR}/packaging/windows/third-party.txt
          -DFOLDER=${NUMIVEX_WINDOWS_FOLDER}
          -P ${CMAKE_CURRENT_LIST_DIR}/windows/GatherFolder.cmake
  DEPENDS NumivexApp ${CMAKE_CURRENT_LIST_DIR}/windows/GatherFolder.cmake ${PROJECT_SOURCE_DIR}/LICENSE
          ${PROJECT_SOURCE_DIR}/packaging/windows/third-party.txt
  COMMENT "Gathering NumivexApp and what it needs into ${NUMIVEX_WINDOWS_FOLDER}"
  VERBATIM)

# What the installer script (packaging/windows/numivex.nsi) needs to know of this build.
set(NUMIVEX_INSTALLER ${PROJECT_BINARY_DIR}/numivex-${NUMIVEX_VERSION}-setup.exe)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/build.nsh.in ${numivex_windows_dir}/build.nsh @ONLY)
