# The hardening Debian builds its packages with (see `dpkg-buildflags --export=sh` with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all), applied to every build so that the normal build folder makes the
# package: fortified string and memory functions, stack protector, position-independent executable and
# full RELRO with immediate binding.
option(NUMIVEX_HARDENING "Build with Debian's hardening flags" ON)

if(NUMIVEX_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortification needs the optimiser; without it glibc only warns.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
