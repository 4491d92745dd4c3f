# The layer check: every folder that defines a library or a program may
# include only from itself and from the folders of the libraries it links,
# directly or through them. The links are the ones CMake already knows (the
# DEPS of velmora_core_library, target_link_libraries), so a new folder takes
# part as soon as it declares its libraries; nothing else is listed here.
#
# velmora_write_layer_map() runs once every folder has been read. It writes
# layers.cmake in the build folder (for each folder: the folders it may
# include from) and adds the test LayerIncludes, which runs
# cmake/CheckLayers.cmake over the sources. Tests, benchmarks and fuzz
# targets are left out: they reach into the layers they exercise.

set(VELMORA_LAYER_EXEMPT_ROOTS tests bench fuzz)

function(_velmora_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _velmora_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folder (relative to the project root) that defines target, or "" for a
# target from outside the project.
function(_velmora_target_folder target out)
  set(folder "")
  if(TARGET ${target})
    get_target_property(imported ${target} IMPORTED)
    get_target_property(source_dir ${target} SOURCE_DIR)
    if(NOT imported AND source_dir)
      file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
      # A library built from sources outside the tree (GoogleTest in a
      # cross build) is not one of ours.
      if(folder MATCHES "^\\.\\./")
        set(folder "")
      endif()
    endif()
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The project targets that target links, directly or through others.
function(_velmora_link_closure target out)
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(velmora_write_layer_map)
  _velmora_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(folders)
  foreach(target ${targets})
    _velmora_target_folder(${target} folder)
    if(folder STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" root "${folder}")
    if(root IN_LIST VELMORA_LAYER_EXEMPT_ROOTS)
      continue()
    endif()
    # Custom targets (staging, generated files) compile nothing.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    list(APPEND folders ${folder})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    _velmora_link_closure(${target} closure)
    foreach(dep ${closure})
      _velmora_target_folder(${dep} dep_folder)
      if(NOT dep_folder STREQUAL "")
        list(APPEND allowed_${key} ${dep_folder})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  set(text "# Written by cmake/VelmoraLayers.cmake: the folders each folder may include from.\n")
  string(APPEND text "set(LAYER_FOLDERS \"${folders}\")\n")
  foreach(folder ${folders})
    string(MAKE_C_IDENTIFIER "${folder}" key)
    list(REMOVE_DUPLICATES allowed_${key})
    list(SORT allowed_${key})
    string(APPEND text "set(LAYER_ALLOWED_${key} \"${allowed_${key}}\")\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layers.cmake.new "${text}")
  file(COPY_FILE ${CMAKE_BINARY_DIR}/layers.cmake.new ${CMAKE_BINARY_DIR}/layers.cmake ONLY_IF_DIFFERENT)
  file(REMOVE ${CMAKE_BINARY_DIR}/layers.cmake.new)

  if(VELMORA_TESTS)
    add_test(NAME LayerIncludes
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DMAP=${CMAKE_BINARY_DIR}/layers.cmake
              "-DEXEMPT=${VELMORA_LAYER_EXEMPT_ROOTS}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake)
  endif()
endfunction()
