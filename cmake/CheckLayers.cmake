cmake_minimum_required(VERSION 3.25)
# cmake -DROOT=<project root> -DMAP=<build>/layers.cmake -DEXEMPT=<roots> -P CheckLayers.cmake
#
# Reads every quoted #include of every source file in each library folder of
# the map and fails on an include from a project folder that the including
# folder does not link (see cmake/VelmoraLayers.cmake). A file belongs to the
# nearest enclosing folder of the map. An include is looked up beside the
# including file first, then from the project root; a name found in neither
# (a system or generated header) is not the layers' business.

include(${MAP})

# The library folder that holds the project-relative path, or "".
function(owning_folder path out)
  set(best "")
  foreach(folder ${LAYER_FOLDERS})
    string(LENGTH "${folder}" length)
    string(LENGTH "${best}" best_length)
    if(length GREATER best_length)
      string(FIND "${path}/" "${folder}/" at)
      if(at EQUAL 0)
        set(best "${folder}")
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults)
set(checked 0)
foreach(folder ${LAYER_FOLDERS})
  string(MAKE_C_IDENTIFIER "${folder}" key)
  set(allowed ${LAYER_ALLOWED_${key}} ${folder})
  file(GLOB_RECURSE files RELATIVE ${ROOT}
       ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.c)
  foreach(file ${files})
    owning_folder("${file}" owner)
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    get_filename_component(file_dir ${file} DIRECTORY)
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(EXISTS ${ROOT}/${file_dir}/${name})
        get_filename_component(target_path ${ROOT}/${file_dir}/${name} ABSOLUTE)
      elseif(EXISTS ${ROOT}/${name})
        get_filename_component(target_path ${ROOT}/${name} ABSOLUTE)
      else()
        continue()
      endif()
      file(RELATIVE_PATH included ${ROOT} ${target_path})
      owning_folder("${included}" included_folder)
      if(included_folder STREQUAL "")
        string(REGEX REPLACE "/.*" "" included_root "${included}")
        list(APPEND faults "${file}: includes \"${name}\", from ${included_root}/, which is no library of this build")
      elseif(NOT included_folder IN_LIST allowed)
        string(REPLACE ";" ", " allowed_text "${LAYER_ALLOWED_${key}}")
        list(APPEND faults
             "${file}: includes \"${name}\" from ${included_folder}/, which ${folder}/ does not link (it may include from: ${allowed_text})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "No source files found under ${ROOT} for the folders ${LAYER_FOLDERS}")
endif()
if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} include(s) outside the declared dependencies:\n  ${text}\n"
                      "Either include from a folder the library links, or declare the dependency (DEPS) in its CMakeLists.txt "
                      "if the layers in CONTRIBUTING.md allow it.")
endif()
message(STATUS "${checked} files include only from the folders their libraries link.")
