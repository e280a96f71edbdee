# Lays the built kernel out as an installed kernel: run with cmake -P and
#   SDK      the folder that the setting "ORN_include" names,
#   KERNEL   the kernel's source folder (its public headers are orn.h and orn_*.h),
#   LIBRARY  the built shared library, SONAME its soname.
# ORN_include holds the public headers. The designer derives "ORN_lib" as ORN_include, a
# separator and the tool chain's tag, and looks in ORN_lib/<configuration>/ for orn.dll and its
# import library orn.lib; one library serves every tag and configuration, so those are links.

file(MAKE_DIRECTORY ${SDK})
file(GLOB headers ${KERNEL}/orn.h ${KERNEL}/orn_*.h)
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME)
  file(COPY_FILE ${header} ${SDK}/${name} ONLY_IF_DIFFERENT)
endforeach()

function(write_if_different path text)
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

foreach(tag VC8 VC9 VC10 VC10x64 CB9)
  foreach(configuration Debug DebugDll Release ReleaseDll)
    set(folder ${SDK}/${tag}/${configuration})
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${LIBRARY} ${folder}/orn.dll SYMBOLIC)
    # Programs record the soname as what they need, so the loader looks for that name too.
    if(NOT SONAME STREQUAL "orn.dll")
      file(CREATE_LINK ${LIBRARY} ${folder}/${SONAME} SYMBOLIC)
    endif()
    write_if_different(${folder}/orn.lib "INPUT(-l:orn.dll)\n")
  endforeach()
endforeach()
file(TOUCH ${SDK}/layout.stamp)
