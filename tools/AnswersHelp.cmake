# Runs TOOL WORDS... --help in an empty folder WORK: the tool prints its usage on stdout, ends
# with status 0 and leaves the folder empty (no file or folder named after the option).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${TOOL}" ${WORDS} --help WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} ${WORDS} --help ended with ${status}:\n${out}${err}")
endif()
if(NOT out MATCHES "usage")
  message(FATAL_ERROR "${TOOL} ${WORDS} --help printed no usage on stdout:\n${out}${err}")
endif()
file(GLOB made "${WORK}/*")
if(made)
  message(FATAL_ERROR "${TOOL} ${WORDS} --help made ${made}")
endif()
