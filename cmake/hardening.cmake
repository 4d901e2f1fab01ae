# Debian's hardening for the optimised builds (Release, RelWithDebInfo,
# MinSizeRel): the flags that `DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags` gives on Debian 12, without its -g -O2, which would
# override the build type's own. They are written here rather than asked of
# dpkg-buildflags so that `make run` (whose packages leave dpkg-dev out)
# builds the same program as `make package`. A Debug build leaves them off:
# _FORTIFY_SOURCE needs optimisation and warns at -O0. The sanitizer build
# does not include this file.
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
add_compile_options("$<${optimised}:-Wdate-time;-D_FORTIFY_SOURCE=2>"
                    "$<${optimised}:-fstack-protector-strong;-Wformat;-Werror=format-security>")
add_link_options("$<${optimised}:-Wl,-z,relro;-Wl,-z,now>")
# Position-independent executables: Debian's GCC makes them by default, and
# this says so to any other.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
unset(optimised)
