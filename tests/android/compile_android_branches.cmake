# Compiles sources the way the Android library's are compiled as far as their
# Android branches go: __ANDROID__ defined, one API level, the NDK's gating of
# what that level declares (ndk/), the Android log header. Syntax and types
# only; nothing is linked.
#
#   cmake -DCOMPILER=c++ -DAPI=23 -DSTUBS=dir -DINCLUDES="a;b" -DDEFINES="X=1;Y"
#         -DSOURCES="f.cpp;g.cpp" -P compile_android_branches.cmake
foreach(required COMPILER API STUBS SOURCES)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Werror -D__ANDROID__ -D__ANDROID_API__=${API}
          -isystem ${STUBS})
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
foreach(definition IN LISTS DEFINES)
  list(APPEND flags -D${definition})
endforeach()

set(failed "")
foreach(source IN LISTS SOURCES)
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(result EQUAL 0)
    message(STATUS "ok at API ${API}: ${source}")
  else()
    message("${out}")
    list(APPEND failed "${source}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " listed)
  message(FATAL_ERROR "does not compile for Android API ${API}:\n  ${listed}")
endif()
