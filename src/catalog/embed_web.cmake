# Writes a C++ source that holds the page's files as byte arrays, so that the installed
# program carries them. Called with -DOUTPUT=<file> -DFILES=<file;file;...>.
set(body "")
set(table "")
set(index 0)
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char kFile${index}[] = {${bytes}};\n")
  string(APPEND table "    {\"${name}\", {kFile${index}, ${length}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new
     "// Generated from src/catalog/web by embed_web.cmake.\n"
     "#include \"catalog/web_page.h\"\n\n"
     "namespace korvane::catalog {\n\nnamespace {\n\n${body}\n"
     "const WebFile kFiles[] = {\n${table}};\n\n}  // namespace\n\n"
     "std::span<const WebFile> WebPageFiles() { return kFiles; }\n\n"
     "}  // namespace korvane::catalog\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
