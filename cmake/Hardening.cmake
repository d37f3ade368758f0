# The flags every target of the project builds with, in the INTERFACE library numivex_flags that each of
# them links: warnings on, and the hardening Debian builds its packages with (see `dpkg-buildflags
# --export=sh` with DEB_BUILD_MAINT_OPTIONS=hardening=+all), applied to every build so that the normal build
# folder makes the package: fortified string and memory functions, stack protector, position-independent
# executable and full RELRO with immediate binding.
option(NUMIVEX_HARDENING "Build with Debian's hardening flags" ON)

add_library(numivex_flags INTERFACE)
target_compile_options(numivex_flags INTERFACE -Wall -Wextra -Wpedantic)

if(NUMIVEX_HARDENING AND CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set_property(TARGET numivex_flags PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

  target_compile_options(numivex_flags INTERFACE -fstack-protector-strong -Wformat -Werror=format-security)
  # Fortification needs the optimiser; without it glibc only warns.
  target_compile_definitions(numivex_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(numivex_flags INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
