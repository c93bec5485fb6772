# ql_header_closure(OUT ROOT...): the project headers the ROOT headers include, directly or
# through others, ROOT headers included. Paths are relative to the project folder, as the
# sources include them ("platform/foundation/NSString.h"), so installing exactly this set keeps
# every include of an installed header resolvable.
function(ql_header_closure out)
  set(closure "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST closure OR NOT EXISTS ${PROJECT_SOURCE_DIR}/${header})
      continue()
    endif()
    list(APPEND closure ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${header} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()
