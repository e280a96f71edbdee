# Lays the built kernel out as an installed kernel: run with cmake -P and
#   SDK      the folder that the setting "ORN_include" names,
#   HEADERS  the folder of the kernel's public headers (orn.h and orn_*.h),
#   HEADER_NAMES_FROM  a folder whose orn.h and orn_*.h name the headers, where HEADERS does not
#            hold them yet (optional; HEADERS by default),
#   LIBRARY  the shared library, SONAME its soname,
#   LINKS    ON to link the headers instead of copying them, and to make every link relative,
#            so that an installed tree can move to another prefix,
#   STAMP    a file to touch when done (optional).
# ORN_include holds the public headers. The designer derives "ORN_lib" as ORN_include, a
# separator and the tool chain's tag, and looks in ORN_lib/<configuration>/ for orn.dll and its
# import library orn.lib; one library serves every tag and configuration, so those are links.

file(MAKE_DIRECTORY ${SDK})

# A symbolic link at path to target: relative to the link's folder with LINKS.
function(link target path)
  if(LINKS)
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH target ${folder} ${target})
  endif()
  file(CREATE_LINK ${target} ${path} SYMBOLIC)
endfunction()

if(NOT HEADER_NAMES_FROM)
  set(HEADER_NAMES_FROM ${HEADERS})
endif()
file(GLOB headers RELATIVE ${HEADER_NAMES_FROM}
     ${HEADER_NAMES_FROM}/orn.h ${HEADER_NAMES_FROM}/orn_*.h)
foreach(name IN LISTS headers)
  set(header ${HEADERS}/${name})
  if(LINKS)
    link(${header} ${SDK}/${name})
  else()
    file(COPY_FILE ${header} ${SDK}/${name} ONLY_IF_DIFFERENT)
  endif()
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
    link(${LIBRARY} ${folder}/orn.dll)
    # Programs record the soname as what they need, so the loader looks for that name too.
    if(NOT SONAME STREQUAL "orn.dll")
      link(${LIBRARY} ${folder}/${SONAME})
    endif()
    write_if_different(${folder}/orn.lib "INPUT(-l:orn.dll)\n")
  endforeach()
endforeach()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
