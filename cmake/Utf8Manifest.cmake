# velmora_add_utf8_manifest(TARGET): embeds resources/win32/utf8.manifest in
# the Windows program TARGET. It makes UTF-8 the program's ANSI code page, so
# that the narrow calls (...A), the C library's file calls and the command
# line carry every name a user can make, in the UTF-8 the core works in.
# Where Windows does not honour it (before Windows 10 1903) the program keeps
# the system's ANSI code page as before. It also declares the program aware
# of paths longer than MAX_PATH, which Windows honours where its long-path
# policy is on. The manifest asks for nothing else: no execution level, no
# common-controls version.
include_guard(GLOBAL)
enable_language(RC)
function(velmora_add_utf8_manifest target)
  set(rc ${CMAKE_BINARY_DIR}/utf8-manifest.rc)
  if(NOT EXISTS ${rc})
    file(WRITE ${rc} "1 24 \"${PROJECT_SOURCE_DIR}/resources/win32/utf8.manifest\"\n")
  endif()
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/resources/win32/utf8.manifest)
  target_sources(${target} PRIVATE ${rc})
endfunction()
