# cmake -DPYTHON=py -DJAVAC=javac -DAPP=android/app -DHERE=tests/android -DWORK=dir
#       -P compile_host_java.cmake
# Type-checks every Java class of the Android host, as Java 8 with every
# warning an error, against stand-ins for the SDK signatures it uses
# (sdk/stubs.py) and the R class of its own resources (sdk/resources.py, which
# also checks the manifest's names).
file(REMOVE_RECURSE "${WORK}")
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  message("${out}")
  if(NOT code EQUAL 0)
    list(GET ARGN 0 what)
    message(FATAL_ERROR "${what} failed")
  endif()
endfunction()

run(${PYTHON} ${HERE}/sdk/stubs.py ${WORK}/sdk-src)
run(${PYTHON} ${HERE}/sdk/resources.py --app ${APP} --out ${WORK}/r-src)
file(GLOB_RECURSE sdk_sources ${WORK}/sdk-src/*.java)
run(${JAVAC} -encoding UTF-8 --release 8 -nowarn -d ${WORK}/sdk ${sdk_sources})
file(GLOB host_sources ${APP}/src/main/java/org/crateloft/*.java)
run(${JAVAC} -encoding UTF-8 --release 8 -Xlint:all,-options -Werror -cp ${WORK}/sdk
    -d ${WORK}/host ${WORK}/r-src/org/crateloft/R.java ${host_sources})
list(LENGTH host_sources n)
message(STATUS "ok: ${n} host classes type-check")
