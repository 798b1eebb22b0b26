# Compiles files into a target as named resources that the graphics finds with
# EmbeddedResources::Find (platform/graphics/EmbeddedResources.h), e.g.
#
#   vorsint_embed_resources(TARGET vorsint
#     FILES ${CMAKE_BINARY_DIR}/resources/img/knob.png
#     NAMES resources/img/knob.png)
#
# Each file becomes a generated source that registers its bytes when the library is
# loaded; the bytes are read at build time, so files made by the build itself work. Use it
# on the shared library or executable itself, or on an OBJECT library that each of them
# links (add_library(x OBJECT), then target_link_libraries(prog PRIVATE x)); never on a
# static library, whose linker would drop the registering objects. A file made by another
# target needs add_dependencies on that target as well.
#
# Called as a script (cmake -P) it writes one such source; that is how the function's
# build step runs.

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: VORSINT_EMBED_INPUT, VORSINT_EMBED_NAME, VORSINT_EMBED_OUTPUT.
  file(READ "${VORSINT_EMBED_INPUT}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  if(size EQUAL 0)
    set(bytes "0")
  else()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Eight bytes a line keeps the source readable for tools.
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],)(0x[0-9a-f][0-9a-f],))" "\\1\n" bytes "${bytes}")
  endif()
  string(REPLACE "\\" "\\\\" cname "${VORSINT_EMBED_NAME}")
  string(REPLACE "\"" "\\\"" cname "${cname}")
  file(WRITE "${VORSINT_EMBED_OUTPUT}.tmp"
"// Generated from ${VORSINT_EMBED_INPUT}; do not edit.
#include <cstddef>

#include \"platform/graphics/EmbeddedResources.h\"

namespace {

const unsigned char kData[] = {
${bytes}
};

struct Registration
{
  Registration() { EmbeddedResources::Register(\"${cname}\", kData, ${size}); }
} registration;

} // namespace
")
  file(RENAME "${VORSINT_EMBED_OUTPUT}.tmp" "${VORSINT_EMBED_OUTPUT}")
  return()
endif()

set(VORSINT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(vorsint_embed_resources)
  cmake_parse_arguments(EMBED "" "TARGET" "FILES;NAMES" ${ARGN})
  if(NOT EMBED_TARGET)
    message(FATAL_ERROR "vorsint_embed_resources: TARGET is required")
  endif()
  list(LENGTH EMBED_FILES file_count)
  list(LENGTH EMBED_NAMES name_count)
  if(NOT file_count EQUAL name_count)
    message(FATAL_ERROR "vorsint_embed_resources: ${file_count} FILES but ${name_count} NAMES")
  endif()
  if(file_count EQUAL 0)
    return()
  endif()

  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded_${EMBED_TARGET})
  file(MAKE_DIRECTORY ${out_dir})
  math(EXPR last "${file_count} - 1")
  set(sources)
  foreach(i RANGE ${last})
    list(GET EMBED_FILES ${i} input)
    list(GET EMBED_NAMES ${i} name)
    string(MAKE_C_IDENTIFIER "${name}" stem)
    set(output ${out_dir}/${stem}.cpp)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DVORSINT_EMBED_INPUT=${input} -DVORSINT_EMBED_NAME=${name}
              -DVORSINT_EMBED_OUTPUT=${output} -P ${VORSINT_EMBED_SCRIPT}
      DEPENDS ${input} ${VORSINT_EMBED_SCRIPT}
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources ${output})
  endforeach()
  target_sources(${EMBED_TARGET} PRIVATE ${sources})
  target_include_directories(${EMBED_TARGET} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
