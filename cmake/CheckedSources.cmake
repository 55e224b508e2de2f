# Whether a folder holds a release source that was downloaded and checked in
# full: the Gradle build writes the SHA-256 of the archive into ".sha256" as the
# last step of unpacking it, so a folder without that record, or with the sum of
# another archive, is an interrupted or stale download and is not used.
function(crateloft_checked_source folder expected out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${folder}/CMakeLists.txt" OR NOT EXISTS "${folder}/.sha256")
    return()
  endif()
  file(READ "${folder}/.sha256" recorded)
  string(STRIP "${recorded}" recorded)
  string(TOLOWER "${recorded}" recorded)
  string(TOLOWER "${expected}" expected)
  if(recorded STREQUAL expected)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
