# The Win32 resources of velmora and velsetup, for a Windows build.
#
# velmora-win-resources (resources/win32) runs on the build machine and
# writes velmora.rc, velsetup.rc and the icon and bitmap files they name into
# VELMORA_WIN_RESOURCE_DIR; target velmora_win_resource_files makes them.
# Give VELMORA_WIN_RESOURCE_TOOL to use a tool already built (the Linux
# build's bin/velmora-win-resources); otherwise it is built here with the
# build machine's compiler.
include_guard(GLOBAL)
include(ExternalProject)
include(${CMAKE_CURRENT_LIST_DIR}/Utf8Manifest.cmake)
enable_language(RC)

set(VELMORA_WIN_RESOURCE_TOOL "" CACHE FILEPATH
    "velmora-win-resources built for the build machine (empty: build it here)")
set(VELMORA_WIN_RESOURCE_DIR ${CMAKE_BINARY_DIR}/win-resources)

if(VELMORA_WIN_RESOURCE_TOOL)
  set(tool ${VELMORA_WIN_RESOURCE_TOOL})
  set(tool_target)
else()
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(tool ${host_dir}/velmora-win-resources)
  set(tool_target velmora_host_resource_tool)
  ExternalProject_Add(velmora_host_resource_tool
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources/win32
    BINARY_DIR ${host_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${host_dir}
               -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${tool})
endif()

set(VELMORA_WIN_RESOURCE_FILES)
foreach(name velmora.rc velsetup.rc velmora.ico velsetup.ico start-picture.bmp list-banner.bmp
             about-background.bmp setup-picture.bmp)
  list(APPEND VELMORA_WIN_RESOURCE_FILES ${VELMORA_WIN_RESOURCE_DIR}/${name})
endforeach()
file(GLOB images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/images/*.png)

add_custom_command(OUTPUT ${VELMORA_WIN_RESOURCE_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_WIN_RESOURCE_DIR}
  COMMAND ${tool} ${PROJECT_SOURCE_DIR}/resources/images ${VELMORA_WIN_RESOURCE_DIR}
  DEPENDS ${tool} ${tool_target} ${images}
  COMMENT "Writing the Win32 resource scripts and pictures"
  VERBATIM)
add_custom_target(velmora_win_resource_files DEPENDS ${VELMORA_WIN_RESOURCE_FILES})

# velmora_add_win_resources(TARGET SCRIPT): compiles VELMORA_WIN_RESOURCE_DIR/SCRIPT
# with windres into TARGET; it is compiled again when a picture changes. The
# program gets the UTF-8 manifest too.
function(velmora_add_win_resources target script)
  set(rc ${VELMORA_WIN_RESOURCE_DIR}/${script})
  set_source_files_properties(${rc} PROPERTIES GENERATED TRUE OBJECT_DEPENDS "${VELMORA_WIN_RESOURCE_FILES}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} velmora_win_resource_files)
  velmora_add_utf8_manifest(${target})
endfunction()
