# make package: the install as three Debian packages (cpack -G DEB), one per install component,
# installed below /usr, as Debian splits a library from its users:
#   liborn2      the kernel's shared library, named after its soname (component runtime);
#   liborn-dev   its headers, the link for linking, the CMake and pkg-config files (dev), at the
#                kernel's exact version;
#   orn-designer the programs, msbuild, the tracer, the kernel's layout for the written project
#                files, help, desktop files and manual pages (designer). Its layout links the
#                headers and the library, so it needs both kernel packages at its own version.
# Dependencies on libraries follow what the programs and the kernel link: dpkg-shlibdeps reads
# them from the binaries, so a library a program starts to link is never missing from the list.
# Named here is only what nothing links: the platform plugins a desktop needs (Qt loads them) and
# g++ for the models that our msbuild builds. Areas that need more append to ORN_DEBIAN_DEPENDS
# before this file is included.
list(APPEND ORN_DEBIAN_DEPENDS "qt6-qpa-plugins" "g++ (>= 4:12)")
list(JOIN ORN_DEBIAN_DEPENDS ", " depends)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev designer)
set(CPACK_PACKAGE_NAME orn-designer)
set(CPACK_PACKAGE_VENDOR Quenor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "ORN Designer maintainers <orn-designer@localhost>")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A component's dependencies on the others are at the exact version built with it.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# Each package's description: the first line its summary, then lines of at most 79 characters, as
# the control file wants them.
set(kernel_text
    "orn keeps simulated time in integer ticks, schedules actions with zero delay,
by simulated time and by real time, runs fibers, threads and a worker pool,
and writes a binary trace file and a text log. Models drawn in ORN Designer
are built on it.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${ORN_PACKAGE_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "discrete-event simulation kernel for C++ (shared library)
${kernel_text}
.
This package holds the shared library.")
# The library's users learn which package provides its soname (shlibs), and the linker's cache is
# rebuilt when the package comes and goes (the trigger). CPack would write maintainer scripts that
# call ldconfig for a library in /usr/lib whenever it reads the package's binaries, for
# dpkg-shlibdeps as for its own shlibs; so the kernel's dependencies come from dpkg-shlibdeps run
# by the project's CPack file below, and the shlibs file is ours.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS OFF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/install/debian/shlibs.in
               ${PROJECT_BINARY_DIR}/install/debian/shlibs @ONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/install/debian/triggers
                                               ${PROJECT_BINARY_DIR}/install/debian/shlibs)
set(shlibdeps_dir ${PROJECT_BINARY_DIR}/install/debian/shlibdeps)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/install/debian/cpack_project.cmake CONTENT "
# Read by cpack: the kernel package's dependencies, as dpkg-shlibdeps finds them in the kernel.
if(CPACK_GENERATOR STREQUAL \"DEB\")
  file(WRITE ${shlibdeps_dir}/debian/control \"\")
  execute_process(COMMAND dpkg-shlibdeps -O --ignore-missing-info $<TARGET_FILE:orn>
                  WORKING_DIRECTORY ${shlibdeps_dir} OUTPUT_VARIABLE found
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE \"^shlibs:Depends=\" \"\" CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS \"\${found}\")
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/install/debian/cpack_project.cmake)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${ORN_PACKAGE_dev})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEV_DEPENDS runtime)
set(CPACK_DEBIAN_DEV_DESCRIPTION "discrete-event simulation kernel for C++ (development files)
${kernel_text}
.
This package holds the headers, the library's link for linking, the CMake
package (find_package(orn), target orn::orn) and the pkg-config file.")

set(CPACK_DEBIAN_DESIGNER_PACKAGE_NAME ${ORN_PACKAGE_designer})
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_SHLIBDEPS ON)
set(CPACK_COMPONENT_DESIGNER_DEPENDS runtime dev)
set(CPACK_DEBIAN_DESIGNER_PACKAGE_DEPENDS "${depends}")
# The desktop's opener and its type query, behind Show Log File and Open in IDE.
set(CPACK_DEBIAN_DESIGNER_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_DESIGNER_DESCRIPTION
    "visual design environment for discrete-event simulation models in C++
ORN Designer draws simulation models as modules of ports, wires, instances
and handlers, keeps their C++ code in step with the drawing, builds them
against the simulation kernel orn and runs their test modules. The package
holds the designer, its build tool, the trace viewer tracer, the desktop
entries and the manual pages.")
include(CPack)
