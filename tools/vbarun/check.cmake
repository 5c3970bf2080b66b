# Runs vbarun on one example and checks its exit status, standard output and standard error
# against the files beside the example (NAME.out, NAME.err; a missing file means empty).
execute_process(COMMAND "${VBARUN}" "${NAME}.bas" WORKING_DIRECTORY "${DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "${EXPECTED_RC}")
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECTED_RC}\nstdout: ${out}\nstderr: ${err}")
endif()
foreach(stream out err)
  set(expected "")
  if(EXISTS "${DIR}/${NAME}.${stream}")
    file(READ "${DIR}/${NAME}.${stream}" expected)
  endif()
  if(NOT "${${stream}}" STREQUAL "${expected}")
    message(FATAL_ERROR "std${stream} differs:\n[${${stream}}]\nexpected:\n[${expected}]")
  endif()
endforeach()
