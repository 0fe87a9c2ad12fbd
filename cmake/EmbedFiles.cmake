# Writes a C++ source that holds files as byte arrays, for a program that must be one file.
# Run as: cmake -DOUTPUT=out.cpp -DBASE=dir -DFILES="a.html;b.js" -P EmbedFiles.cmake
# The generated WebFiles() lists each file under "/" followed by its path below BASE.
set(body "")
set(entries "")
set(index 0)
foreach(name IN LISTS FILES)
  file(READ "${BASE}/${name}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND body "const unsigned char kFile${index}[] = {${bytes}};\n")
  string(APPEND entries
    "        {\"/${name}\", std::string_view(reinterpret_cast<const char*>(kFile${index}), sizeof kFile${index})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from apps/relay/web by cmake/EmbedFiles.cmake; do not edit.
#include \"apps/relay/WebFiles.h\"

namespace relay {

namespace {

${body}
}  // namespace

std::span<const WebFile> WebFiles() {
    static const WebFile files[] = {
${entries}    };
    return files;
}

}  // namespace relay
")
# Only a changed file touches the output, so an unchanged page rebuilds nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
