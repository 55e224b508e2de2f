# cmake -DWORK=dir -P checked_sources_test.cmake: which unpacked release folders
# the Android build reuses.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/CheckedSources.cmake)
set(sum "ad8fea3da1be64c83c45b1d363a6b4ba8fd60f5bde3b23ec73855709ec5eabf7")
set(other "0000000000000000000000000000000000000000000000000000000000000000")
file(REMOVE_RECURSE "${WORK}")

# name | has CMakeLists.txt | recorded sum ("-" for none) | reused
set(cases
    "complete|yes|${sum}|TRUE"
    "recorded with a newline and in capitals|yes|AD8FEA3DA1BE64C83C45B1D363A6B4BA8FD60F5BDE3B23EC73855709EC5EABF7\n|TRUE"
    "interrupted before the record|yes|-|FALSE"
    "another release's archive|yes|${other}|FALSE"
    "empty record|yes||FALSE"
    "record but no sources|no|${sum}|FALSE")
set(failures 0)
set(n 0)
foreach(row IN LISTS cases)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 lists)
  list(GET fields 2 recorded)
  list(GET fields 3 expected)
  math(EXPR n "${n} + 1")
  set(folder "${WORK}/case${n}")
  file(MAKE_DIRECTORY "${folder}")
  if(lists STREQUAL "yes")
    file(WRITE "${folder}/CMakeLists.txt" "project(x)\n")
  endif()
  if(NOT recorded STREQUAL "-")
    string(REPLACE "\\n" "\n" recorded "${recorded}")
    file(WRITE "${folder}/.sha256" "${recorded}")
  endif()
  crateloft_checked_source("${folder}" .sha256 "${sum}" reused)
  if(reused STREQUAL expected)
    message(STATUS "ok: ${name}")
  else()
    message(SEND_ERROR "${name}: reused is ${reused}, expected ${expected}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
# A folder checked out at a commit keeps that commit in ".commit".
set(commit "b208916aed9250fe434360e6c6a95f0697bb7b01")
file(WRITE "${WORK}/git/CMakeLists.txt" "project(x)\n")
file(WRITE "${WORK}/git/.commit" "${commit}\n")
crateloft_checked_source("${WORK}/git" .commit "${commit}" reused)
crateloft_checked_source("${WORK}/git" .commit "a37e09f85d321a13dfcf0d4432827ee09beeb623" other_reused)
crateloft_checked_source("${WORK}/git" .sha256 "${commit}" wrong_record_reused)
if(reused AND NOT other_reused AND NOT wrong_record_reused)
  message(STATUS "ok: a commit checkout is reused for its own commit only")
else()
  message(SEND_ERROR "commit checkout: ${reused} ${other_reused} ${wrong_record_reused}")
  math(EXPR failures "${failures} + 1")
endif()
file(REMOVE_RECURSE "${WORK}")
if(failures)
  message(FATAL_ERROR "${failures} of ${n} cases wrong")
endif()
