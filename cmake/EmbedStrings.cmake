# Turns <STRINGS_DIR>/<lang>.tsv into a C++ source that holds their bytes, as
# functions Table_<lang>() in namespace NAMESPACE (quorvane::strings_data when
# not given).
if(NOT NAMESPACE)
  set(NAMESPACE quorvane::strings_data)
endif()
set(out "// Generated from ${STRINGS_DIR}. Do not edit.\n#include <string_view>\nnamespace ${NAMESPACE} {\n")
foreach(lang en fr es it)
  file(READ ${STRINGS_DIR}/${lang}.tsv hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR bytes "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," body "${hex}")
  string(APPEND out "static const char k_${lang}[] = {${body} 0};\n")
  string(APPEND out "std::string_view Table_${lang}() { return std::string_view(k_${lang}, ${bytes}); }\n")
endforeach()
string(APPEND out "}\n")
file(WRITE ${OUTPUT}.tmp "${out}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
