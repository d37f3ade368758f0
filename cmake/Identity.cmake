# The program's one identity. The version is the one in project(); everything else that names the program
# (window captions, --version, the desktop entry, the software centre data and the package) takes these.
set(NUMIVEX_PRODUCT_NAME "${PROJECT_NAME}")
set(NUMIVEX_VERSION "${PROJECT_VERSION}")
# The Windows installer's upgrade checks build an older release from the same tree beside this one
# (scripts/windows/test.sh); nothing else should set this.
set(NUMIVEX_VERSION_OVERRIDE "" CACHE STRING "Another MAJOR.MINOR version to build as, for upgrade checks")
if(NUMIVEX_VERSION_OVERRIDE)
  set(NUMIVEX_VERSION "${NUMIVEX_VERSION_OVERRIDE}")
endif()
if(NOT NUMIVEX_VERSION MATCHES "^([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "The version '${NUMIVEX_VERSION}' is not MAJOR.MINOR")
endif()
set(NUMIVEX_VERSION_MAJOR "${CMAKE_MATCH_1}")
set(NUMIVEX_VERSION_MINOR "${CMAKE_MATCH_2}")
set(NUMIVEX_ORGANIZATION_NAME "Vellumor Softwares")
set(NUMIVEX_ORGANIZATION_DOMAIN "vellumorsoftwares.com")
# Reverse-DNS name of the publisher's site plus the product: the desktop entry's, the icon's and the
# software centre's name for the program, and its Wayland app id.
set(NUMIVEX_APPLICATION_ID "com.vellumorsoftwares.${NUMIVEX_PRODUCT_NAME}")
# The lower-case command that launchers and the manual page use; the executable itself keeps its name,
# because the per-user settings file is named after it.
set(NUMIVEX_COMMAND "numivex")

configure_file(${CMAKE_CURRENT_LIST_DIR}/ApplicationIdentity.h.in
               ${PROJECT_BINARY_DIR}/generated/identity/ApplicationIdentity.h @ONLY)

# Any layer may link this to read the identity: #include "identity/ApplicationIdentity.h"
add_library(numivex_identity INTERFACE)
target_include_directories(numivex_identity INTERFACE ${PROJECT_BINARY_DIR}/generated)
