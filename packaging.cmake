# The Debian package: `cpack -G DEB` in the build directory gives multiwavelet_<version>_<arch>.deb
# holding what `cmake --install` puts under a prefix, here /usr: the programs and cascadeplot in
# /usr/bin, the manual pages in /usr/share/man/man1, the module in
# /usr/lib/python3.X/dist-packages, which /usr/bin/python3 reads.
set(CPACK_PACKAGE_NAME multiwavelet)
set(CPACK_PACKAGE_VENDOR "multiwavelet")
set(CPACK_PACKAGE_CONTACT "multiwavelet developers <multiwavelet@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cascades of multiwavelets with matrix masks, in 1-D and 2-D")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "gridcasc, gridjet and linecasc evaluate refinable function vectors and their wavelets by the\n"
       "cascade, with every sum in a fixed order (the same bytes on every machine); phiatint finds the\n"
       "values at the integer points and reports sum rules and smoothness; cascadeplot draws runs or\n"
       "masks; the Python module multiwavelet hands the values over as numpy arrays.")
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
include(CPack)
