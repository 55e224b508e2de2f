# cmake -DREPO=dir -DWORK=dir -P dependencies_test.cmake
# The Android build's dependency step over android/dependencies.properties as
# it stands, with release folders that Gradle would have checked: each is used
# as it is when its pin is recorded, and one without its record is not.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${REPO}/android/dependencies.properties" lines REGEX "^[a-z0-9_]+\\.[a-z0-9]+=")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([a-z0-9_]+)\\.([a-z0-9]+)=(.*)$" matched "${line}")
  set(${CMAKE_MATCH_1}_${CMAKE_MATCH_2} "${CMAKE_MATCH_3}")
endforeach()

file(REMOVE_RECURSE "${WORK}")
set(third "${WORK}/third-party")
set(folders "")
foreach(d sdl2 sdl2_image sdl2_ttf sdl2_mixer)
  set(folder "${${d}_folder}")
  list(APPEND folders "${folder}")
  file(WRITE "${third}/${folder}/CMakeLists.txt" "message(STATUS \"using ${folder}\")\n")
  if(${d}_commit)
    file(WRITE "${third}/${folder}/.commit" "${${d}_commit}")
  else()
    file(WRITE "${third}/${folder}/.sha256" "${${d}_sha256}")
  endif()
endforeach()

function(configure name out result)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/dependencies -B ${WORK}/${name}
            -DREPO=${REPO} -DCRATELOFT_THIRD_PARTY_DIR=${third}
            -DFETCHCONTENT_FULLY_DISCONNECTED=ON
    RESULT_VARIABLE code OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out} "${text}" PARENT_SCOPE)
  set(${result} "${code}" PARENT_SCOPE)
endfunction()

configure(all-checked out code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "every folder checked, yet the configure failed:\n${out}")
endif()
foreach(folder IN LISTS folders)
  if(NOT out MATCHES "using ${folder}")
    message(FATAL_ERROR "${folder} was checked but not used:\n${out}")
  endif()
endforeach()
message(STATUS "ok: every checked folder is used (${folders})")

list(GET folders 3 mixer)
file(GLOB records "${third}/${mixer}/.sha256" "${third}/${mixer}/.commit")
file(REMOVE ${records})
configure(mixer-unchecked out code)
if(out MATCHES "using ${mixer}" OR NOT out MATCHES "${mixer}: no complete checked copy")
  message(FATAL_ERROR "${mixer} without its record was used:\n${out}")
endif()
message(STATUS "ok: ${mixer} without its record is not used")
file(REMOVE_RECURSE "${WORK}")
