# make package: the install as one Debian package (cpack -G DEB), installed below /usr. Its
# dependencies are the run-time packages of what we build on: Qt 6 for the window (with the
# platform plugins a desktop needs) and g++ for the models that our msbuild builds. Areas that
# need more append to ORN_DEBIAN_DEPENDS before this file is included.
list(APPEND ORN_DEBIAN_DEPENDS
  "libc6" "libstdc++6" "libqt6core6 (>= 6.4)" "libqt6gui6 (>= 6.4)" "libqt6widgets6 (>= 6.4)"
  "libqt6printsupport6 (>= 6.4)" "qt6-qpa-plugins" "g++ (>= 4:12)")
list(JOIN ORN_DEBIAN_DEPENDS ", " depends)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orn-designer)
set(CPACK_PACKAGE_VENDOR Quenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Visual design environment for discrete-event simulation models in C++")
set(CPACK_PACKAGE_DESCRIPTION
    "ORN Designer draws simulation models as modules of ports, wires, instances and handlers, \
keeps their C++ code in step with the drawing, builds them against the simulation kernel orn \
and runs their test modules. The package holds the designer, its build tool, the kernel \
(liborn.so with its headers, CMake package and pkg-config file) and the desktop entry.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ORN Designer maintainers <orn-designer@localhost>")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
# The desktop's opener and its type query, behind Show Log File and Open in IDE.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
