# The Debian package: `cpack -G DEB` in the build directory gives multiwavelet_<version>_<arch>.deb
# holding what `cmake --install` puts under a prefix, here /usr: the programs and cascadeplot in
# /usr/bin, the manual pages in /usr/share/man/man1, the module in
# /usr/lib/python3/dist-packages, which /usr/bin/python3 reads; the copyright file, the
# changelog and the example masks in /usr/share/doc/multiwavelet. The binaries are stripped.
# lintian accepts it without errors (tests/install/install_test.sh runs it where installed).
set(MW_MAINTAINER "multiwavelet maintainers <maintainers@users.noreply.c-seed-128aeae1.example>" CACHE STRING
    "Maintainer of the Debian package: name <address>")
set(CPACK_PACKAGE_NAME multiwavelet)
set(CPACK_PACKAGE_VENDOR "multiwavelet")
set(CPACK_PACKAGE_CONTACT "${MW_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MW_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cascades of multiwavelets with matrix masks, in 1-D and 2-D")
# Lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "gridcasc, gridjet and linecasc evaluate refinable function vectors and their\n"
       "wavelets by the cascade, with every sum in a fixed order (the same bytes on\n"
       "every machine); phiatint finds the values at the integer points and reports\n"
       "sum rules and smoothness; cascadeplot draws runs or masks; the Python module\n"
       "multiwavelet hands the values over as numpy arrays.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries the programs and the module link: with their least versions from dpkg-shlibdeps
# where it is installed (dpkg-dev), by name otherwise; then the interpreter and the packages
# the plot command and the module import.
find_program(MW_DPKG_SHLIBDEPS dpkg-shlibdeps)
set(mw_depends "")
if(MW_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(mw_depends libc6 libgcc-s1 libgomp1 libstdc++6)
endif()
if(TARGET _core)
  # The extension is built for one minor version of Python 3.
  math(EXPR mw_python_next "${MW_PYTHON_MINOR} + 1")
  list(APPEND mw_depends "python3 (>= 3.${MW_PYTHON_MINOR})" "python3 (<< 3.${mw_python_next})")
else()
  list(APPEND mw_depends python3)
endif()
list(APPEND mw_depends python3-numpy python3-matplotlib)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${mw_depends}")
set(CPACK_GENERATOR DEB)
# The package's documents: the copyright file, the changelog of a native package (gzipped, as
# Debian wants it) and the example masks the manual pages name.
set(mw_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/multiwavelet)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${mw_docdir})
install(DIRECTORY examples/1d examples/2d DESTINATION ${mw_docdir}/examples FILES_MATCHING PATTERN "*.txt")
include(CPack)
