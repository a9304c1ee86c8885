# Writes a C++ source holding the base names of a list file (one a line, "#" comments) as a
# table of texts, returned by the function FUNCTION of stock_packages.h.
# Called with -DOUTPUT=<file> -DLIST=<file> -DFUNCTION=<name>.
file(STRINGS ${LIST} lines)
set(table "")
foreach(line ${lines})
  string(STRIP "${line}" name)
  if(name STREQUAL "" OR name MATCHES "^#")
    continue()
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9_.-]+$")
    message(FATAL_ERROR "unexpected name '${name}' in ${LIST}")
  endif()
  string(APPEND table "    \"${name}\",\n")
endforeach()
get_filename_component(list_name ${LIST} NAME)
file(WRITE ${OUTPUT}.new
     "// Generated from ${list_name} by embed_names.cmake.\n"
     "#include \"collection/stock_packages.h\"\n\n"
     "namespace korvane::collection {\n\nnamespace {\n\n"
     "constexpr std::string_view kNames[] = {\n${table}};\n\n}  // namespace\n\n"
     "std::span<const std::string_view> ${FUNCTION}() { return kNames; }\n\n"
     "}  // namespace korvane::collection\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
