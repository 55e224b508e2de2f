# Whether a folder holds a release source that was downloaded and checked in
# full: the Gradle build writes the pin it checked (the SHA-256 of the archive
# into ".sha256", or the commit of the tree into ".commit") as the last step of
# unpacking it, so a folder without that record, or with another pin in it, is
# an interrupted or stale download and is not used.
function(crateloft_checked_source folder record expected out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT EXISTS "${folder}/CMakeLists.txt" OR NOT EXISTS "${folder}/${record}")
    return()
  endif()
  file(READ "${folder}/${record}" recorded)
  string(STRIP "${recorded}" recorded)
  string(TOLOWER "${recorded}" recorded)
  string(TOLOWER "${expected}" expected)
  if(recorded STREQUAL expected)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
