# Script mode: gathers NumivexApp.exe with the DLLs and Qt plugins it loads into FOLDER, strips them, and adds
# the licences: the program's own, the Qt licences with where Qt's source comes from, and the copyright
# notices of the MinGW runtime DLLs.
# Inputs: PROGRAM, QT_PREFIX, RUNTIME_DIRS, OBJDUMP, STRIP, LICENCE, NOTICE (what else the folder holds),
# FOLDER.
cmake_minimum_required(VERSION 3.25)

foreach(input PROGRAM QT_PREFIX RUNTIME_DIRS OBJDUMP STRIP LICENCE NOTICE FOLDER)
  if(NOT ${input})
    message(FATAL_ERROR "GatherFolder.cmake needs -D${input}=...")
  endif()
endforeach()

# What Qt loads at run time without linking: the Windows platform, the native style.
set(plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
file(COPY "${PROGRAM}" DESTINATION "${FOLDER}")
set(plugin_files)
foreach(plugin ${plugins})
  get_filename_component(plugin_dir "${plugin}" DIRECTORY)
  file(COPY "${QT_PREFIX}/plugins/${plugin}" DESTINATION "${FOLDER}/${plugin_dir}")
  list(APPEND plugin_files "${QT_PREFIX}/plugins/${plugin}")
endforeach()

# Follows the DLL imports of the program and the plugins. DLL names are case-insensitive on Windows, so they
# are looked up by their lower-case names. Whatever is found neither in Qt nor in the MinGW runtime must be
# part of Windows itself.
foreach(dir "${QT_PREFIX}/bin" ${RUNTIME_DIRS})
  file(GLOB dlls "${dir}/*.dll")
  foreach(dll ${dlls})
    get_filename_component(name "${dll}" NAME)
    string(TOLOWER "${name}" key)
    if(NOT DEFINED available_${key})
      set(available_${key} "${dll}")
    endif()
  endforeach()
endforeach()
set(pending "${PROGRAM}" ${plugin_files})
set(seen)
set(shipped)
while(pending)
  list(POP_FRONT pending binary)
  execute_process(COMMAND "${OBJDUMP}" -p "${binary}" OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" key)
    if(key IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${key}")
    if(DEFINED available_${key})
      list(APPEND shipped "${available_${key}}")
      list(APPEND pending "${available_${key}}")
    elseif(key MATCHES "^(qt6|lib)")
      message(FATAL_ERROR "${name} is needed but was found neither in ${QT_PREFIX}/bin nor in ${RUNTIME_DIRS}")
    endif()
  endforeach()
endwhile()
file(COPY ${shipped} DESTINATION "${FOLDER}")

file(GLOB_RECURSE binaries "${FOLDER}/*.exe" "${FOLDER}/*.dll")
execute_process(COMMAND "${STRIP}" --strip-unneeded ${binaries} COMMAND_ERROR_IS_FATAL ANY)

# Qt looks for its plugins beside the program; say so, whatever prefix Qt was built for.
file(WRITE "${FOLDER}/qt.conf" "[Paths]\nPrefix = .\nPlugins = .\n")

# licence.txt: the program's licence and what else the folder holds, with Windows line ends.
file(READ "${LICENCE}" licence)
file(READ "${NOTICE}" notice)
string(REPLACE "\n" "\r\n" licence "${licence}\n${notice}")
file(WRITE "${FOLDER}/licence.txt" "${licence}")
file(COPY "${QT_PREFIX}/licences/" DESTINATION "${FOLDER}/licences/qt")
foreach(dll ${shipped})
  get_filename_component(name "${dll}" NAME)
  if(NOT name MATCHES "^Qt6")
    get_filename_component(real "${dll}" REALPATH)
    execute_process(COMMAND dpkg-query --search "${real}" OUTPUT_VARIABLE owner COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    configure_file("/usr/share/doc/${package}/copyright" "${FOLDER}/licences/mingw-runtime/${name}.txt"
                   COPYONLY)
  endif()
endforeach()

list(LENGTH shipped count)
message(STATUS "Gathered NumivexApp.exe, ${count} DLLs and ${plugins} into ${FOLDER}")
