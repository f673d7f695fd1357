# The Debian package of the installed suite (`./kve package`, cpack -G DEB):
# the tree of `cmake --install` under /usr. Its dependencies are the
# run-time packages of the libraries the programs, the editor library and
# the exchange module link (dpkg-shlibdeps, which finds the suite's own
# libraries through their run path, $ORIGIN), and Qt's platform plugins, which Qt loads
# by name and no binary links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kve)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KVE developers <kve@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hydrographic survey export, display and output drivers")
set(CPACK_PACKAGE_DESCRIPTION "Tarnik exports recorded survey databases through generic layouts (ASCII, KML, \
OGP P1/11 and P2/11); Ordune shows a running survey; DrvKelbrin and DrvVastel send and log its data.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
