# make package: the install as one Debian package (cpack -G DEB), installed below /usr. Its
# dependencies on libraries follow what the programs and the kernel link: dpkg-shlibdeps reads
# them from the binaries, so a library a program starts to link is never missing from the list.
# Named here is only what nothing links: the platform plugins a desktop needs (Qt loads them) and
# g++ for the models that our msbuild builds. Areas that need more append to ORN_DEBIAN_DEPENDS
# before this file is included.
list(APPEND ORN_DEBIAN_DEPENDS "qt6-qpa-plugins" "g++ (>= 4:12)")
list(JOIN ORN_DEBIAN_DEPENDS ", " depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orn-designer)
set(CPACK_PACKAGE_VENDOR Quenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Visual design environment for discrete-event simulation models in C++")
# Lines of at most 79 characters, as the package's control file wants them.
set(CPACK_PACKAGE_DESCRIPTION
    "ORN Designer draws simulation models as modules of ports, wires, instances
and handlers, keeps their C++ code in step with the drawing, builds them
against the simulation kernel orn and runs their test modules. The package
holds the designer, its build tool, the kernel (liborn.so with its headers,
CMake package and pkg-config file), the trace viewer tracer, the desktop
entries and the manual pages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ORN Designer maintainers <orn-designer@localhost>")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The kernel is a shared library in the linker's folders: the package says which package provides
# its soname (shlibs) and has the linker's cache rebuilt when it comes and goes (the trigger; CPack's
# own shlibs would add maintainer scripts that call ldconfig, which the trigger replaces).
configure_file(${CMAKE_CURRENT_LIST_DIR}/install/debian/shlibs.in
               ${PROJECT_BINARY_DIR}/install/debian/shlibs @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/install/debian/triggers
                                       ${PROJECT_BINARY_DIR}/install/debian/shlibs)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The desktop's opener and its type query, behind Show Log File and Open in IDE.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
