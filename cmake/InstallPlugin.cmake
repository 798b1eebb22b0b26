# The install step of Vorsint.so, run by cmake --install with VORSINT_PLUGIN_FILE,
# VORSINT_VST_DIR and VORSINT_STRIP set. The folder is the configured one, or else ~/.vst of
# whoever installs, read now. The copy is stripped: hosts need none of the debug information,
# which is most of the file. DESTDIR is honoured as cmake's own install rules do.

if(VORSINT_VST_DIR)
  set(dir "${VORSINT_VST_DIR}")
elseif(DEFINED ENV{HOME} AND NOT "$ENV{HOME}" STREQUAL "")
  set(dir "$ENV{HOME}/.vst")
else()
  message(FATAL_ERROR "No HOME to install into: configure with -DVST_INSTALL_DIR=<folder>")
endif()
set(dir "$ENV{DESTDIR}${dir}")

file(INSTALL "${VORSINT_PLUGIN_FILE}" DESTINATION "${dir}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
  WORLD_EXECUTE)
get_filename_component(name "${VORSINT_PLUGIN_FILE}" NAME)
if(VORSINT_STRIP)
  execute_process(COMMAND "${VORSINT_STRIP}" --strip-unneeded "${dir}/${name}"
    RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "Could not strip ${dir}/${name}")
  endif()
else()
  message(WARNING "No strip program found: ${dir}/${name} keeps its debug information")
endif()
