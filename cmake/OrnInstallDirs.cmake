# Where the installed system keeps what is not on PATH, below the install prefix (GNU layout), and
# how the designer finds it: relative to its own folder, as installed and as in the build tree, so
# that the same program runs from the build tree and from any prefix.
set(ORN_PRIVATE_NAME orn-designer)
# What names no component of its own belongs to the designer's package; the kernel's install rules
# name theirs (cmake/OrnInstall.cmake).
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME designer)
set(ORN_INSTALL_TOOLS_DIR ${CMAKE_INSTALL_LIBEXECDIR}/${ORN_PRIVATE_NAME})
set(ORN_INSTALL_SDK_DIR ${CMAKE_INSTALL_LIBDIR}/${ORN_PRIVATE_NAME}/sdk)
set(ORN_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/${ORN_PRIVATE_NAME})

# Relative to the program's folder; the install's bin/ is prefix-free, so these are too.
set(bin_dir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH ORN_INSTALLED_TOOLS ${bin_dir} ${CMAKE_INSTALL_PREFIX}/${ORN_INSTALL_TOOLS_DIR})
file(RELATIVE_PATH ORN_INSTALLED_SDK ${bin_dir} ${CMAKE_INSTALL_PREFIX}/${ORN_INSTALL_SDK_DIR})
file(RELATIVE_PATH ORN_INSTALLED_DATA ${bin_dir} ${CMAKE_INSTALL_PREFIX}/${ORN_INSTALL_DATA_DIR})
# In the build tree the designer lies in designer/ui, our msbuild in tools/msbuild, the kernel's
# layout in orn_sdk (tools/msbuild/CMakeLists.txt).
set(program_dir ${PROJECT_BINARY_DIR}/designer/ui)
file(RELATIVE_PATH ORN_BUILT_TOOLS ${program_dir} ${PROJECT_BINARY_DIR}/tools/msbuild)
file(RELATIVE_PATH ORN_BUILT_SDK ${program_dir} ${PROJECT_BINARY_DIR}/orn_sdk)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orn_install_dirs.h.in
               ${PROJECT_BINARY_DIR}/generated/orn_install_dirs.h @ONLY)
